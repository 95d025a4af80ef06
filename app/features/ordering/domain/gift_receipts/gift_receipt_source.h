#pragma once

// Where the gift receipts of one order are counted, listed, issued against and printed again:
// this till's database or the back office. A source is made for one flow and one order.

#include "app/features/ordering/domain/gift_receipts/gift_receipt_printing.h"
#include "app/features/ordering/domain/models/gift_receipt_records.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

struct OrderWithDetails;

// What a reprint asks for.
struct GiftReceiptReprintRequest {
    std::optional<std::string> message;
    bool printPreview = false;
    PrinterDetailsDto printer;
    std::vector<std::string> receiptIds;
    std::optional<GiftReceiptTemplate> receiptTemplate;
};

class GiftReceiptSource {
public:
    // The work of one line: runs inside the transaction of the gift-receipt table with the
    // number of the line's receipts that are not voided, and gives the tickets it issued.
    using LineWork = std::function<std::vector<PrintGiftReceiptDto>(db::Executor&, std::int64_t issued)>;

    virtual ~GiftReceiptSource() = default;

    // Line id to the number of its receipts that are not voided; lines without any have no key.
    virtual QCoro::Task<std::map<std::string, std::int64_t>> issuedCountsFor(const OrderWithDetails& order,
                                                                             std::vector<std::string> lineIds) = 0;
    virtual QCoro::Task<std::vector<GiftReceiptReprintEntry>> reprintableFor(const OrderWithDetails& order) = 0;
    virtual QCoro::Task<void> beginIssuanceRun(const OrderWithDetails& order) = 0;
    // Runs `work` for the line in one transaction; nothing of it stays written when it fails.
    virtual QCoro::Task<std::vector<PrintGiftReceiptDto>> guardedIssue(std::string lineId, LineWork work) = 0;
    virtual QCoro::Task<std::vector<PrintGiftReceiptDto>> reprint(const OrderWithDetails& order,
                                                                  GiftReceiptReprintRequest request) = 0;
};

}  // namespace brelo::ordering
