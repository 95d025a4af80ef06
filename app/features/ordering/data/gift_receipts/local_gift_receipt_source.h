#pragma once

// Gift receipts as this till's database holds them: counted, listed for reprint, issued inside
// one transaction per line, and printed again.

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

class GiftReceiptTicketFactory;

// Prints stored gift receipts of an order again; changes no stored row.
class ReprintGiftReceiptsUseCase {
public:
    ReprintGiftReceiptsUseCase(std::shared_ptr<db::Database> database, std::shared_ptr<GiftReceiptTicketFactory> tickets,
                               std::shared_ptr<GiftReceiptPrintJobs> printJobs, std::shared_ptr<const Clock> clock,
                               std::shared_ptr<LogSink> log);

    QCoro::Task<std::vector<PrintGiftReceiptDto>> call(const OrderWithDetails& order, GiftReceiptReprintRequest request);

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<GiftReceiptTicketFactory> _tickets;
    std::shared_ptr<GiftReceiptPrintJobs> _printJobs;
    std::shared_ptr<const Clock> _clock;
    std::shared_ptr<LogSink> _log;
};

class LocalGiftReceiptSource final : public GiftReceiptSource {
public:
    LocalGiftReceiptSource(std::shared_ptr<db::Database> database, std::shared_ptr<ReprintGiftReceiptsUseCase> reprints);

    QCoro::Task<std::map<std::string, std::int64_t>> issuedCountsFor(const OrderWithDetails& order,
                                                                     std::vector<std::string> lineIds) override;
    QCoro::Task<std::vector<GiftReceiptReprintEntry>> reprintableFor(const OrderWithDetails& order) override;
    QCoro::Task<void> beginIssuanceRun(const OrderWithDetails& order) override;
    QCoro::Task<std::vector<PrintGiftReceiptDto>> guardedIssue(std::string lineId, LineWork work) override;
    QCoro::Task<std::vector<PrintGiftReceiptDto>> reprint(const OrderWithDetails& order,
                                                          GiftReceiptReprintRequest request) override;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<ReprintGiftReceiptsUseCase> _reprints;
};

}  // namespace brelo::ordering
