#pragma once

// The status of the invoice linked to an order, watched while the cart shows that order, so
// its invoice actions follow the invoice as it is drafted, issued, voided or deleted.

#include "app/utils/bloc.h"

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace brelo {
class AppDatabase;
}
namespace brelo::db {
class WatchHandle;
}

namespace brelo::ordering {

enum class InvoiceStatus { draft, sent, paid, voided, overDue };
// "DRAFT", "SENT", "PAID", "VOID", "OVER_DUE"/"OVERDUE"; any other text and none give `draft`.
InvoiceStatus invoiceStatusFromWire(const std::optional<std::string>& wire);
// "InvoiceStatus.draft" ...
std::string toString(InvoiceStatus status);

// Watches the invoice row linked to an order: its status, none while no live invoice is
// linked; an unchanged status is not given twice.
class WatchLinkedInvoiceStatusUseCase {
public:
    using OnStatus = std::function<void(const std::optional<InvoiceStatus>&)>;
    using OnError = std::function<void(std::exception_ptr)>;

    explicit WatchLinkedInvoiceStatusUseCase(std::shared_ptr<AppDatabase> database);
    virtual ~WatchLinkedInvoiceStatusUseCase() = default;

    // The watch runs until the handle is dropped.
    virtual std::unique_ptr<db::WatchHandle> call(std::string orderId, OnStatus onStatus, OnError onError);

protected:
    WatchLinkedInvoiceStatusUseCase() = default;

private:
    std::shared_ptr<AppDatabase> _database;
};

struct LinkedInvoiceStatusState {
    std::optional<InvoiceStatus> status;
    // "LinkedInvoiceStatusState.watching(status: InvoiceStatus.voided)".
    std::string toString() const;
    bool operator==(const LinkedInvoiceStatusState&) const = default;
};

struct LinkedInvoiceWatchStarted {
    std::string orderId;
    // "LinkedInvoiceStatusEvent.watchStarted(orderId: o-1)".
    std::string toString() const;
    bool operator==(const LinkedInvoiceWatchStarted&) const = default;
};
using LinkedInvoiceStatusEvent = std::variant<LinkedInvoiceWatchStarted>;

class LinkedInvoiceStatusBloc : public Bloc<LinkedInvoiceStatusEvent, LinkedInvoiceStatusState> {
public:
    explicit LinkedInvoiceStatusBloc(std::shared_ptr<WatchLinkedInvoiceStatusUseCase> watch);
    ~LinkedInvoiceStatusBloc() override;

    // Ends the running watch, then closes the holder.
    void close();

private:
    // The statuses of one watch, handed from the database's callback to the waiting handler.
    struct Feed {
        std::deque<std::optional<InvoiceStatus>> values;
        bool ended = false;
        std::coroutine_handle<> waiter;
        void push(std::optional<InvoiceStatus> value);
        void end();
    };
    // Resumes once the feed has a value or has ended.
    struct NextStatus {
        Feed* feed;
        bool await_ready() const noexcept { return feed->ended || !feed->values.empty(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { feed->waiter = handle; }
        void await_resume() const noexcept {}
    };

    std::shared_ptr<WatchLinkedInvoiceStatusUseCase> _watch;
    std::shared_ptr<Feed> _feed;
    std::unique_ptr<db::WatchHandle> _handle;
};

}  // namespace brelo::ordering
