#include "app/features/ordering/data/gift_receipts/remote_gift_receipt_source.h"

#include "app/database/database.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_api_repository.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_ticket_factory.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

constexpr const char* kRemoteReprintLog = "ReprintRemoteGiftReceiptsUseCase :: ";

// Per source line, the receipts that are not voided; with `only`, among those lines alone.
std::map<std::string, std::int64_t> remoteIssuedCounts(const std::vector<GiftReceiptLookupDto>& receipts,
                                                       const std::set<std::string>* only = nullptr) {
    std::map<std::string, std::int64_t> counts;
    for (const auto& receipt : receipts) {
        if (receipt.state == GiftReceiptStateEnum::voided) continue;
        if (only && !only->contains(receipt.sourceOrderableId)) continue;
        ++counts[receipt.sourceOrderableId];
    }
    return counts;
}

}  // namespace

ReprintRemoteGiftReceiptsUseCase::ReprintRemoteGiftReceiptsUseCase(std::shared_ptr<GiftReceiptApiRepository> api,
                                                                   std::shared_ptr<GiftReceiptTicketFactory> tickets,
                                                                   std::shared_ptr<GiftReceiptPrintJobs> printJobs,
                                                                   std::shared_ptr<const Clock> clock,
                                                                   std::shared_ptr<LogSink> log)
    : _api(std::move(api)),
      _tickets(std::move(tickets)),
      _printJobs(std::move(printJobs)),
      _clock(std::move(clock)),
      _log(std::move(log)) {}

QCoro::Task<std::vector<PrintGiftReceiptDto>> ReprintRemoteGiftReceiptsUseCase::call(std::string orderId,
                                                                                     std::optional<std::string> orderNo,
                                                                                     GiftReceiptReprintRequest request) {
    std::vector<PrintGiftReceiptDto> printed;
    if (request.receiptIds.empty()) co_return printed;
    auto listing = _api->listByOrder(orderId);
    auto receipts = co_await std::move(listing);
    std::vector<GiftReceiptLookupDto> kept;
    for (auto& receipt : receipts) {
        if (receipt.state != GiftReceiptStateEnum::issued) continue;
        if (std::find(request.receiptIds.begin(), request.receiptIds.end(), receipt.id) == request.receiptIds.end()) {
            continue;
        }
        kept.push_back(std::move(receipt));
    }
    const auto asked = request.receiptIds.size();
    if (kept.size() < asked) {
        _log->warning(std::string(kRemoteReprintLog) + std::to_string(asked - kept.size()) + " of " +
                      std::to_string(asked) + " selected gift receipts on order " + orderId +
                      " are no longer reprintable (returned, voided or deleted since the modal opened) and were "
                      "skipped.");
    }
    const std::int64_t reprintedAt = _clock->nowMicros();
    for (const auto& receipt : kept) {
        if (!receipt.sourceTitle || receipt.sourceTitle->empty()) {
            _log->warning(std::string(kRemoteReprintLog) + "gift receipt " + receipt.code +
                          " has no nameable source line on order " + orderId +
                          " — nothing to print as the item, skipped.");
            continue;
        }
        auto ticket = _tickets->fromLookup(request.message, orderNo, *receipt.sourceTitle, receipt,
                                           request.receiptTemplate, reprintedAt);
        if (!request.printPreview) {
            try {
                auto queueTask = _printJobs->queue(PrintGiftReceiptJobPayload{ticket, request.printer});
                co_await std::move(queueTask);
            } catch (...) {
                _log->error(std::string(kRemoteReprintLog) + "failed to queue the reprint of gift receipt " +
                                receipt.code + " — the other selected receipts still print.",
                            std::current_exception());
                continue;
            }
        }
        printed.push_back(std::move(ticket));
    }
    co_return printed;
}

// One listing request of an order, shared by the questions asked while it runs and after.
struct RemoteGiftReceiptSource::Listing {
    explicit Listing(std::string order) : orderId(std::move(order)) { done.start(); }
    void finish() {
        if (finished) return;
        finished = true;
        done.finish();
    }

    std::string orderId;
    QPromise<void> done;
    bool finished = false;
    std::optional<std::vector<GiftReceiptLookupDto>> receipts;
    std::exception_ptr failure;
};

RemoteGiftReceiptSource::RemoteGiftReceiptSource(std::shared_ptr<GiftReceiptApiRepository> api,
                                                 std::shared_ptr<ReprintRemoteGiftReceiptsUseCase> reprints,
                                                 std::shared_ptr<db::Database> database)
    : _api(std::move(api)), _reprints(std::move(reprints)), _database(std::move(database)) {}

RemoteGiftReceiptSource::~RemoteGiftReceiptSource() = default;

QCoro::Task<std::vector<GiftReceiptLookupDto>> RemoteGiftReceiptSource::cachedListing(std::string orderId) {
    // A failed listing is not kept: the next question asks again.
    if (_listing && (_listing->orderId != orderId || (_listing->finished && !_listing->receipts))) _listing.reset();
    if (auto shared = _listing) {
        if (!shared->finished) {
            QFuture<void> settled = shared->done.future();
            co_await settled;
        }
        if (shared->failure) std::rethrow_exception(shared->failure);
        if (!shared->receipts) throw std::runtime_error("The gift-receipt listing of order " + orderId + " was abandoned.");
        // A copy: the shared listing stays whole for the next question.
        std::vector<GiftReceiptLookupDto> receipts = *shared->receipts;
        co_return receipts;
    }
    auto listing = std::make_shared<Listing>(orderId);
    _listing = listing;
    // Whoever waits on this listing is released even when this request is torn down midway.
    struct Release {
        std::shared_ptr<Listing> listing;
        ~Release() { listing->finish(); }
    } release{listing};
    try {
        auto request = _api->listByOrder(orderId);
        listing->receipts = co_await std::move(request);
    } catch (...) {
        listing->failure = std::current_exception();
    }
    listing->finish();
    if (listing->failure) {
        if (_listing == listing) _listing.reset();
        std::rethrow_exception(listing->failure);
    }
    std::vector<GiftReceiptLookupDto> receipts = *listing->receipts;
    co_return receipts;
}

QCoro::Task<std::map<std::string, std::int64_t>> RemoteGiftReceiptSource::issuedCountsFor(
    const OrderWithDetails& order, std::vector<std::string> lineIds) {
    const std::set<std::string> wanted(lineIds.begin(), lineIds.end());
    auto listing = cachedListing(order.id());
    const auto receipts = co_await std::move(listing);
    co_return remoteIssuedCounts(receipts, &wanted);
}

QCoro::Task<std::vector<GiftReceiptReprintEntry>> RemoteGiftReceiptSource::reprintableFor(const OrderWithDetails& order) {
    auto listing = cachedListing(order.id());
    const auto receipts = co_await std::move(listing);
    std::vector<GiftReceiptReprintEntry> entries;
    for (const auto& receipt : receipts) {
        if (receipt.state != GiftReceiptStateEnum::issued) continue;
        if (auto entry = GiftReceiptReprintEntry::fromLookup(receipt)) entries.push_back(std::move(*entry));
    }
    co_return entries;
}

QCoro::Task<void> RemoteGiftReceiptSource::beginIssuanceRun(const OrderWithDetails& order) {
    // Counts of an earlier run never stand in for a run whose listing failed.
    _runCounts.reset();
    auto listing = _api->listByOrder(order.id());
    const auto receipts = co_await std::move(listing);
    _runCounts = remoteIssuedCounts(receipts);
}

QCoro::Task<std::vector<PrintGiftReceiptDto>> RemoteGiftReceiptSource::guardedIssue(std::string lineId, LineWork work) {
    if (!_runCounts) throw std::logic_error(kNoRunMessage);
    const auto found = _runCounts->find(lineId);
    const std::int64_t issued = found == _runCounts->end() ? 0 : found->second;
    auto job = _database->transaction(
        {}, [](db::Executor& executor, std::int64_t count, const LineWork& run) { return run(executor, count); },
        issued, std::move(work));
    co_return co_await std::move(job);
}

QCoro::Task<std::vector<PrintGiftReceiptDto>> RemoteGiftReceiptSource::reprint(const OrderWithDetails& order,
                                                                               GiftReceiptReprintRequest request) {
    auto task = _reprints->call(order.id(), order.order.orderNo, std::move(request));
    co_return co_await std::move(task);
}

}  // namespace brelo::ordering
