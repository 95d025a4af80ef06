#include "app/features/ordering/presentation/invoice_status/linked_invoice_status.h"

#include "app/data/database_module.h"

#include <utility>

namespace brelo::ordering {

InvoiceStatus invoiceStatusFromWire(const std::optional<std::string>& wire) {
    if (!wire) return InvoiceStatus::draft;
    if (*wire == "SENT") return InvoiceStatus::sent;
    if (*wire == "PAID") return InvoiceStatus::paid;
    if (*wire == "VOID") return InvoiceStatus::voided;
    if (*wire == "OVER_DUE" || *wire == "OVERDUE") return InvoiceStatus::overDue;
    return InvoiceStatus::draft;
}

std::string toString(InvoiceStatus status) {
    switch (status) {
    case InvoiceStatus::draft: return "InvoiceStatus.draft";
    case InvoiceStatus::sent: return "InvoiceStatus.sent";
    case InvoiceStatus::paid: return "InvoiceStatus.paid";
    case InvoiceStatus::voided: return "InvoiceStatus.voided";
    case InvoiceStatus::overDue: return "InvoiceStatus.overDue";
    }
    return "InvoiceStatus.draft";
}

WatchLinkedInvoiceStatusUseCase::WatchLinkedInvoiceStatusUseCase(std::shared_ptr<AppDatabase> database)
    : _database(std::move(database)) {}

std::unique_ptr<db::WatchHandle> WatchLinkedInvoiceStatusUseCase::call(std::string orderId, OnStatus onStatus,
                                                                       OnError onError) {
    using Status = std::optional<InvoiceStatus>;
    auto query = [orderId = std::move(orderId)](db::Executor& executor) -> Status {
        const db::Rows rows = executor.runSelect(
            "SELECT i.status FROM orders AS o JOIN invoices AS i ON i.id = o.invoice_id "
            "WHERE o.id = ? AND i.deleted_at IS NULL LIMIT 1",
            {orderId});
        if (rows.size() == 0) return std::nullopt;
        const auto& value = db::RowView(rows, 0).at(0);
        return invoiceStatusFromWire(db::isNull(value) ? std::nullopt : std::optional(db::readText(value)));
    };
    return _database->watch<Status>({"orders", "invoices"}, std::move(query), std::move(onStatus), std::move(onError));
}

std::string LinkedInvoiceStatusState::toString() const {
    return "LinkedInvoiceStatusState.watching(status: " + (status ? ordering::toString(*status) : std::string("null")) +
           ")";
}

std::string LinkedInvoiceWatchStarted::toString() const {
    return "LinkedInvoiceStatusEvent.watchStarted(orderId: " + orderId + ")";
}

void LinkedInvoiceStatusBloc::Feed::push(std::optional<InvoiceStatus> value) {
    if (ended) return;
    values.push_back(value);
    if (auto handle = std::exchange(waiter, {})) handle.resume();
}

void LinkedInvoiceStatusBloc::Feed::end() {
    ended = true;
    if (auto handle = std::exchange(waiter, {})) handle.resume();
}

LinkedInvoiceStatusBloc::LinkedInvoiceStatusBloc(std::shared_ptr<WatchLinkedInvoiceStatusUseCase> watch)
    : Bloc(LinkedInvoiceStatusState{}), _watch(std::move(watch)) {
    on<LinkedInvoiceWatchStarted>(
        [this](const LinkedInvoiceWatchStarted& event, Emitter& emit) -> QCoro::Task<void> {
            // Only the latest order is watched.
            _handle.reset();
            if (_feed) _feed->end();
            auto feed = std::make_shared<Feed>();
            _feed = feed;
            emit(LinkedInvoiceStatusState{});
            // A failing watch keeps the last known status.
            _handle = _watch->call(
                event.orderId, [feed](const std::optional<InvoiceStatus>& status) { feed->push(status); },
                [this, feed](std::exception_ptr) {
                    if (!feed->ended) feed->push(state().status);
                });
            while (true) {
                NextStatus next{feed.get()};
                co_await next;
                if (feed->ended || emit.isDone()) break;
                const auto status = feed->values.front();
                feed->values.pop_front();
                emit(LinkedInvoiceStatusState{status});
            }
        },
        RunMode::Restartable);
}

LinkedInvoiceStatusBloc::~LinkedInvoiceStatusBloc() = default;

void LinkedInvoiceStatusBloc::close() {
    _handle.reset();
    if (_feed) _feed->end();
    _feed.reset();
    Bloc::close();
}

}  // namespace brelo::ordering
