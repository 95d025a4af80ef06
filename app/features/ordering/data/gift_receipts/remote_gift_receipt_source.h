#pragma once

// Gift receipts as the back office holds them, for an order that is not stored on this till:
// counted and listed from one shared listing of the order, issued against the counts of a
// fresh listing taken at the start of each issuing run (the rows are stored on this till), and
// printed again from a fresh listing.

#include "app/features/ordering/domain/gift_receipts/gift_receipt_source.h"

#include <memory>

namespace brelo {
class Clock;
class LogSink;
}  // namespace brelo
namespace brelo::db {
class Database;
}

namespace brelo::ordering {

class GiftReceiptApiRepository;
class GiftReceiptTicketFactory;
struct GiftReceiptLookupDto;

// Prints gift receipts of an order again from what the back office lists; changes nothing.
class ReprintRemoteGiftReceiptsUseCase {
public:
    ReprintRemoteGiftReceiptsUseCase(std::shared_ptr<GiftReceiptApiRepository> api,
                                     std::shared_ptr<GiftReceiptTicketFactory> tickets,
                                     std::shared_ptr<GiftReceiptPrintJobs> printJobs, std::shared_ptr<const Clock> clock,
                                     std::shared_ptr<LogSink> log);

    // The tickets reprinted, in the back office's order.
    QCoro::Task<std::vector<PrintGiftReceiptDto>> call(std::string orderId, std::optional<std::string> orderNo,
                                                       GiftReceiptReprintRequest request);

private:
    std::shared_ptr<GiftReceiptApiRepository> _api;
    std::shared_ptr<GiftReceiptTicketFactory> _tickets;
    std::shared_ptr<GiftReceiptPrintJobs> _printJobs;
    std::shared_ptr<const Clock> _clock;
    std::shared_ptr<LogSink> _log;
};

class RemoteGiftReceiptSource final : public GiftReceiptSource {
public:
    static constexpr const char* kNoRunMessage =
        "RemoteGiftReceiptSource.guardedIssue called without beginIssuanceRun — the line would be minted against no "
        "count.";

    RemoteGiftReceiptSource(std::shared_ptr<GiftReceiptApiRepository> api,
                            std::shared_ptr<ReprintRemoteGiftReceiptsUseCase> reprints,
                            std::shared_ptr<db::Database> database);
    ~RemoteGiftReceiptSource() override;

    QCoro::Task<std::map<std::string, std::int64_t>> issuedCountsFor(const OrderWithDetails& order,
                                                                     std::vector<std::string> lineIds) override;
    QCoro::Task<std::vector<GiftReceiptReprintEntry>> reprintableFor(const OrderWithDetails& order) override;
    QCoro::Task<void> beginIssuanceRun(const OrderWithDetails& order) override;
    QCoro::Task<std::vector<PrintGiftReceiptDto>> guardedIssue(std::string lineId, LineWork work) override;
    QCoro::Task<std::vector<PrintGiftReceiptDto>> reprint(const OrderWithDetails& order,
                                                          GiftReceiptReprintRequest request) override;

    struct Listing;

private:
    // The order's receipts from the one listing this source shares between its questions.
    QCoro::Task<std::vector<GiftReceiptLookupDto>> cachedListing(std::string orderId);

    std::shared_ptr<GiftReceiptApiRepository> _api;
    std::shared_ptr<ReprintRemoteGiftReceiptsUseCase> _reprints;
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<Listing> _listing;
    // Per line, the receipts that are not voided, as the last issuing run found them.
    std::optional<std::map<std::string, std::int64_t>> _runCounts;
};

}  // namespace brelo::ordering
