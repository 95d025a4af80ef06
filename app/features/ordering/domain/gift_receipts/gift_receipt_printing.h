#pragma once

// What a gift receipt prints: the ticket's content, the printer it goes to, the print job
// that carries both, and the two outlets a ticket leaves the till through (the print queue and
// the on-screen preview). The outlets are interfaces so the print queue and the receipt layouts
// can plug in their own; until then the till's registry holds the stand-ins below.

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class LogSink;
}

namespace brelo::ordering {

// A receipt template as far as a gift receipt names it.
struct GiftReceiptTemplate {
    std::string id;
    std::string name;
    bool operator==(const GiftReceiptTemplate&) const = default;
};

// The printer a gift receipt prints on: a stored, active printer.
struct PrinterDetailsDto {
    std::string printerId;
    std::string name;
    std::optional<std::string> receiptTemplateId;

    // None for a printer without an id or one switched off (it cannot be printed to).
    static std::optional<PrinterDetailsDto> tryFromPrinter(std::string id, std::string name, bool isActive,
                                                           std::optional<std::string> receiptTemplateId,
                                                           bool isDeleted);
    nlohmann::ordered_json toJson() const;
    bool operator==(const PrinterDetailsDto&) const = default;
};

// One printed gift receipt. Times are µs since the epoch (UTC); JSON writes them as ISO-8601.
struct PrintGiftReceiptDto {
    std::string code;
    std::string productTitle;
    std::optional<std::string> variantOptions;
    std::vector<std::string> partTitles;
    std::vector<std::string> addonTitles;
    std::vector<std::string> feeTitles;
    std::optional<std::string> orderNo;
    std::string orderId;
    std::optional<std::string> giftReceiptMessage;
    std::optional<std::int64_t> expiresAt;
    std::optional<std::int64_t> reprintedAt;
    std::optional<GiftReceiptTemplate> receiptTemplate;

    nlohmann::ordered_json toJson() const;
    bool operator==(const PrintGiftReceiptDto&) const = default;
};

struct PrintGiftReceiptJobPayload {
    PrintGiftReceiptDto data;
    PrinterDetailsDto printer;

    nlohmann::ordered_json toJson() const;
    // "printGiftReceipt:" and the MD5 of the JSON text.
    std::string deduplicationKey() const;
    bool operator==(const PrintGiftReceiptJobPayload&) const = default;
};

// The print queue's gift-receipt jobs. A payload whose deduplication key is already queued is
// not queued again. Fails when the job cannot be queued.
class GiftReceiptPrintJobs {
public:
    virtual ~GiftReceiptPrintJobs() = default;
    virtual QCoro::Task<void> queue(PrintGiftReceiptJobPayload payload) = 0;
};

// Shows tickets on screen as they would print, one under the other with a cut mark between
// two; completes when the preview closes.
class GiftReceiptTicketsPreview {
public:
    virtual ~GiftReceiptTicketsPreview() = default;
    virtual QCoro::Task<void> show(std::vector<PrintGiftReceiptDto> tickets) = 0;
};

// Until the print queue exists: every job is refused, so nothing is reported as printed that
// was not (the issued receipts stay reprintable).
class UnavailableGiftReceiptPrintJobs final : public GiftReceiptPrintJobs {
public:
    static constexpr const char* kMessage = "No print queue is available on this till.";
    QCoro::Task<void> queue(PrintGiftReceiptJobPayload payload) override;
};

// Until the receipt layouts exist: the preview writes each ticket's JSON to the log.
class LoggedGiftReceiptTicketsPreview final : public GiftReceiptTicketsPreview {
public:
    explicit LoggedGiftReceiptTicketsPreview(std::shared_ptr<LogSink> log) : _log(std::move(log)) {}
    QCoro::Task<void> show(std::vector<PrintGiftReceiptDto> tickets) override;

private:
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo::ordering
