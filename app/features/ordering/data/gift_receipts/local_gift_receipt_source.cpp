#include "app/features/ordering/data/gift_receipts/local_gift_receipt_source.h"

#include "app/database/database.h"
#include "app/features/ordering/data/refunds/gift_receipts_dao.h"
#include <utility>
#include "app/features/ordering/domain/gift_receipts/gift_receipt_ticket_factory.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

namespace brelo::ordering {

namespace {

constexpr const char* kReprintLog = "ReprintGiftReceiptsUseCase :: ";

std::optional<OrderableWithDetailsDto> undeletedLine(const OrderWithDetails& order, const std::string& lineId) {
    for (const auto& line : order.undeletedOrderItems()) {
        if (line.id() == lineId) return line;
    }
    return std::nullopt;
}

}  // namespace

ReprintGiftReceiptsUseCase::ReprintGiftReceiptsUseCase(std::shared_ptr<db::Database> database,
                                                       std::shared_ptr<GiftReceiptTicketFactory> tickets,
                                                       std::shared_ptr<GiftReceiptPrintJobs> printJobs,
                                                       std::shared_ptr<const Clock> clock, std::shared_ptr<LogSink> log)
    : _database(std::move(database)),
      _tickets(std::move(tickets)),
      _printJobs(std::move(printJobs)),
      _clock(std::move(clock)),
      _log(std::move(log)) {}

QCoro::Task<std::vector<PrintGiftReceiptDto>> ReprintGiftReceiptsUseCase::call(const OrderWithDetails& order,
                                                                               GiftReceiptReprintRequest request) {
    std::vector<PrintGiftReceiptDto> printed;
    if (request.receiptIds.empty()) co_return printed;
    const std::string orderId = order.id();
    auto rows = co_await _database->read(
        static_cast<std::vector<db::GiftReceipt> (*)(db::Executor&, const std::string&)>(&GiftReceiptsDao::getReprintableByOrderId),
        orderId);
    std::vector<db::GiftReceipt> kept;
    for (auto& row : rows) {
        if (std::find(request.receiptIds.begin(), request.receiptIds.end(), row.id) != request.receiptIds.end()) {
            kept.push_back(std::move(row));
        }
    }
    const auto asked = request.receiptIds.size();
    if (kept.size() < asked) {
        _log->warning(std::string(kReprintLog) + std::to_string(asked - kept.size()) + " of " + std::to_string(asked) +
                      " selected gift receipts on order " + orderId +
                      " are no longer reprintable (returned, voided or deleted since the modal opened) and were "
                      "skipped.");
    }
    const std::int64_t reprintedAt = _clock->nowMicros();
    for (const auto& row : kept) {
        const auto line = undeletedLine(order, row.sourceOrderableId);
        if (!line) {
            _log->warning(std::string(kReprintLog) + "gift receipt " + row.code + " points at orderable " +
                          row.sourceOrderableId + ", which is no longer on order " + orderId +
                          " — nothing to name on the ticket, skipped.");
            continue;
        }
        auto ticket = _tickets->call(row.code, row.expiresAt, request.message, *line, order, request.receiptTemplate,
                                     reprintedAt);
        if (!request.printPreview) {
            try {
                auto queueTask = _printJobs->queue(PrintGiftReceiptJobPayload{ticket, request.printer});
                co_await std::move(queueTask);
            } catch (...) {
                _log->error(std::string(kReprintLog) + "failed to queue the reprint of gift receipt " + row.code +
                                " — the other selected receipts still print.",
                            std::current_exception());
                continue;
            }
        }
        printed.push_back(std::move(ticket));
    }
    co_return printed;
}

LocalGiftReceiptSource::LocalGiftReceiptSource(std::shared_ptr<db::Database> database,
                                               std::shared_ptr<ReprintGiftReceiptsUseCase> reprints)
    : _database(std::move(database)), _reprints(std::move(reprints)) {}

QCoro::Task<std::map<std::string, std::int64_t>> LocalGiftReceiptSource::issuedCountsFor(
    const OrderWithDetails&, std::vector<std::string> lineIds) {
    using Counts = std::map<std::string, std::int64_t> (*)(db::Executor&, const std::vector<std::string>&);
    co_return co_await _database->read(static_cast<Counts>(&GiftReceiptsDao::countsBySourceOrderableIds), std::move(lineIds));
}

QCoro::Task<std::vector<GiftReceiptReprintEntry>> LocalGiftReceiptSource::reprintableFor(const OrderWithDetails& order) {
    const auto rows = co_await _database->read(
        static_cast<std::vector<db::GiftReceipt> (*)(db::Executor&, const std::string&)>(&GiftReceiptsDao::getReprintableByOrderId),
        order.id());
    std::vector<GiftReceiptReprintEntry> entries;
    for (const auto& row : rows) {
        const auto line = undeletedLine(order, row.sourceOrderableId);
        if (!line) continue;
        entries.push_back(GiftReceiptReprintEntry{row.id, row.code, line->title(), line->variantOptionsLabel(),
                                                  row.issuedAt, row.expiresAt});
    }
    co_return entries;
}

QCoro::Task<void> LocalGiftReceiptSource::beginIssuanceRun(const OrderWithDetails&) { co_return; }

QCoro::Task<std::vector<PrintGiftReceiptDto>> LocalGiftReceiptSource::guardedIssue(std::string lineId, LineWork work) {
    auto job = _database->transaction(
        {},
        [](db::Executor& executor, const std::string& line, const LineWork& run) {
            return run(executor, GiftReceiptsDao::countBySourceOrderableId(executor, line));
        },
        std::move(lineId), std::move(work));
    co_return co_await std::move(job);
}

QCoro::Task<std::vector<PrintGiftReceiptDto>> LocalGiftReceiptSource::reprint(const OrderWithDetails& order,
                                                                              GiftReceiptReprintRequest request) {
    auto task = _reprints->call(order, std::move(request));
    co_return co_await std::move(task);
}

}  // namespace brelo::ordering
