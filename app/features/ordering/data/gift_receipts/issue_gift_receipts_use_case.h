#pragma once

// Issues new gift receipts: one per chosen unit of a line, each with its exact share of what
// the line was paid, an expiry from the settings, a new code, a stored row and a print job
// (or, with print preview on, only the ticket). Each line is issued in one transaction of its
// own, in which the line's existing receipts are counted again, so no line ever gets more
// receipts than units; a line that fails is rolled back whole and the others still issue.

#include "app/features/ordering/domain/gift_receipts/gift_receipt_printing.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
class LogSink;
}  // namespace brelo

namespace brelo::ordering {

class GiftReceiptSource;
class GiftReceiptTicketFactory;

// An amount split into `parts` whole-cent parts that add up to it and differ by at most one
// cent, the larger first; part `index` of them (0 when there are no parts).
std::int64_t giftReceiptUnitShare(std::int64_t amount, std::int64_t parts, std::int64_t index);

// How long gift receipts are valid.
struct GiftReceiptExpirySettings {
    std::function<bool()> enabled;                                                  // off when not given
    std::function<std::int64_t(const std::optional<std::string>& variantId)> variantMonths;  // the default when not given
    std::function<std::int64_t()> defaultMonths;                                    // 12 when not given
};

class IssueGiftReceiptsUseCase {
public:
    static constexpr std::int64_t kPerLineAndRun = 200;

    struct Collaborators {
        // A new code no stored gift receipt holds.
        std::function<QCoro::Task<std::string>()> nextCode;
        std::shared_ptr<GiftReceiptTicketFactory> tickets;
        std::shared_ptr<GiftReceiptPrintJobs> printJobs;
        std::function<std::optional<std::int64_t>()> posDeviceId;
        GiftReceiptExpirySettings expiry;
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<LogSink> log;
    };

    struct Request {
        std::optional<std::string> message;
        OrderWithDetailsPtr order;
        bool printPreview = false;
        PrinterDetailsDto printer;
        std::optional<GiftReceiptTemplate> receiptTemplate;
        std::map<std::string, std::int64_t> mintQuantities;
        std::shared_ptr<GiftReceiptSource> source;
        std::optional<std::string> staffId;
    };

    explicit IssueGiftReceiptsUseCase(Collaborators collaborators);

    // The issued tickets in issue order.
    QCoro::Task<std::vector<PrintGiftReceiptDto>> call(Request request);

private:
    std::optional<std::int64_t> expiryFor(const OrderableWithDetailsDto& line, std::int64_t baseMicros) const;

    Collaborators _c;
};

}  // namespace brelo::ordering
