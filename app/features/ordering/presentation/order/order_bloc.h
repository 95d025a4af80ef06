#pragma once

// OrderBloc: the state holder of the sale being built at the till. Every cart edit enters as
// an OrderEvent and runs through its handler under the event kind's run mode; guarded kinds
// first pass the edit guard (paid order, issued invoice) and have the cashier-facing refusals
// their handler raises turned into refusal states. Line-discount edits are counted from the
// moment they are added until their handler ends, so that finishing a discount entry can wait
// for them; customer changes and reprice undos run one after another on one chain.
//
// The holder keeps the state, the run modes and wrappers, the watch of the order row and what
// its handlers share (the guard's refusals, the discount limit, publishing the sale, the
// automatic-discount reconciliation). The handlers themselves live in a few handler classes by
// topic, each built with exactly the collaborators it uses; each plugs its handlers in when the
// holder is made, so every event has its handler.
//
// The registry makes a new OrderBloc per request; whoever asked owns it and closes it.

#include "app/features/ordering/domain/collaborators/cashier_discount_gate.h"
#include "app/features/ordering/presentation/order/order_event.h"
#include "app/features/ordering/presentation/order/order_state.h"
#include "app/utils/bloc.h"

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace brelo {
class DeviceRoleState;
class LogSink;
}  // namespace brelo

namespace brelo::db {
class WatchHandle;
}

namespace brelo::ordering {

class AutomaticDiscountReconciler;
class CustomerDisplayCart;
class CustomerHandlers;
class GetTrashTableIdUseCase;
class IncludeInventoryItemsProvider;
class InvoicesDaoContract;
class LineAdditionHandlers;
class LineEditHandlers;
class OpenOrderHandlers;
class OrderDiscountHandlers;
class OrderEndHandlers;
class OrderHeaderHandlers;
class OrderRepository;
class OrderToasts;
class ProductionHandlers;
class RefundHandlers;
class SyncOrderPayloadReader;
class SalePricingCustomer;
class SplitMergeHandlers;

// A one-shot signal coroutines can wait for; waiters resume on a later turn of the event loop.
class OrderBlocGate {
public:
    bool isOpen() const { return _open; }
    void open();
    auto wait() {
        struct Awaiter {
            OrderBlocGate& gate;
            bool await_ready() const noexcept { return gate._open; }
            void await_suspend(std::coroutine_handle<> waiter) { gate._waiters.push_back(waiter); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    bool _open = false;
    std::vector<std::coroutine_handle<>> _waiters;
};

// How the events of one kind run, and whether they pass the edit guard.
template <typename E>
constexpr RunMode orderEventRunMode() {
    if constexpr (std::is_same_v<E, OrderStreamUpdated>) {
        return RunMode::Restartable;
    } else if constexpr (std::is_same_v<E, OrderChangedPackParts> || std::is_same_v<E, PrepareOrderRef> ||
                         std::is_same_v<E, OpenOrderByRef> || std::is_same_v<E, SwitchToOrderByRef>) {
        return RunMode::Droppable;
    } else if constexpr (std::is_same_v<E, OrderAddProductVariant> || std::is_same_v<E, OrderAddMenuItem> ||
                         std::is_same_v<E, OrderAddRefundFromGiftReceipt> ||
                         std::is_same_v<E, OrderAddRefundFromPastOrder> || std::is_same_v<E, OrderAddDigiReceipt> ||
                         std::is_same_v<E, OrderAddDiscount> || std::is_same_v<E, OrderApplyCustomDiscount> ||
                         std::is_same_v<E, OrderRemoveCustomDiscount> ||
                         std::is_same_v<E, OrderRemoveAutomaticDiscount> ||
                         std::is_same_v<E, OrderRestoreAutomaticDiscount> || std::is_same_v<E, OrderAddRefundFee> ||
                         std::is_same_v<E, OrderAddTipToOrder> || std::is_same_v<E, OrderDeleteOrderable> ||
                         std::is_same_v<E, OrderChangedOrderableQuantity> ||
                         std::is_same_v<E, OrderChangedOrderableDiscount> || std::is_same_v<E, SplitOrder> ||
                         std::is_same_v<E, MoveOrderableToCourse> || std::is_same_v<E, OrderAddProductionMessage> ||
                         std::is_same_v<E, UpdateCustomer> || std::is_same_v<E, UndoReprice>) {
        return RunMode::Sequential;
    } else {
        return RunMode::Concurrent;
    }
}

template <typename E>
constexpr bool orderEventIsGuarded() {
    return std::is_same_v<E, OrderChangedPackParts> ||
           (orderEventRunMode<E>() == RunMode::Sequential && !std::is_same_v<E, UpdateCustomer> &&
            !std::is_same_v<E, UndoReprice>);
}

class OrderBloc : public Bloc<OrderEvent, OrderState> {
public:
    using Body = std::function<QCoro::Task<void>()>;

    // What the holder itself uses; every member is required.
    struct Collaborators {
        // Reading and watching the order, for this till's location.
        std::shared_ptr<OrderRepository> orders;
        std::shared_ptr<IncludeInventoryItemsProvider> includeInventoryItems;
        std::shared_ptr<DeviceRoleState> device;
        // The edit guard's invoices, the trash table and the cashier discount limit.
        std::shared_ptr<InvoicesDaoContract> invoices;
        std::shared_ptr<GetTrashTableIdUseCase> trashTable;
        std::shared_ptr<CashierDiscountGate> discountGate;
        // Publishing the sale to the other tills, read in one job.
        std::shared_ptr<SyncOrderPayloadReader> payloads;
        // The automatic-discount reconciliation after an edit, as one job.
        std::shared_ptr<AutomaticDiscountReconciler> reconciliation;
        // What every new state feeds, the cashier's notices and the log.
        std::shared_ptr<SalePricingCustomer> salePricingCustomer;
        std::shared_ptr<CustomerDisplayCart> customerDisplayCart;
        std::shared_ptr<OrderToasts> toasts;
        std::shared_ptr<LogSink> log;
    };

    // The handler classes, one per topic; every member is required, and together they handle
    // every event the holder does not handle itself.
    struct Handlers {
        std::shared_ptr<LineAdditionHandlers> lineAdditions;
        std::shared_ptr<LineEditHandlers> lineEdits;
        std::shared_ptr<ProductionHandlers> production;
        std::shared_ptr<OrderDiscountHandlers> orderDiscounts;
        std::shared_ptr<OpenOrderHandlers> openOrder;
        std::shared_ptr<OrderHeaderHandlers> header;
        std::shared_ptr<OrderEndHandlers> orderEnd;
        std::shared_ptr<RefundHandlers> refunds;
        std::shared_ptr<SplitMergeHandlers> splitMerge;
        std::shared_ptr<CustomerHandlers> customer;
    };

    // Throws std::invalid_argument naming the first collaborator or handler class missing.
    OrderBloc(Collaborators collaborators, Handlers handlers);
    ~OrderBloc() override;

    // Takes an event; a line-discount edit is counted as pending from this moment.
    void add(OrderEvent event);
    // Stops watching the order row, then closes the holder.
    void close();

    // Publishes the saved order to the other tills (an `updated` event carrying it); nothing
    // when the order row or its lines cannot be read.
    QCoro::Task<void> sendToMaster(std::string orderId);

    // The automatic-discount reconciliation after an edit: price-list limits, offers,
    // membership, unsatisfied manual discounts, in this order; nothing for a missing or empty
    // id. A failing step goes to the error hook and the next step still runs.
    QCoro::Task<void> reconcileAutomaticDiscounts(std::optional<std::string> orderId);

    // Line-discount edits added and not finished yet.
    int pendingDiscountEdits() const { return _pendingDiscountEdits; }
    // Whether a line of the open bill has a discount approval held until its entry is finished.
    bool hasHeldDiscountApproval() const;
    const std::optional<std::string>& watchedOrderId() const { return _watchedOrderId; }

    // Installs the body of an event kind, under the kind's own run mode, guard and wrappers
    // (the handler classes plug theirs in when the holder is made). Throws when the kind has a
    // handler.
    template <typename E>
    void plug(std::function<QCoro::Task<void>(const E&, Emitter&)> body) {
        on<E>(
            [this, body = std::move(body)](const E& event, Emitter& emit) -> QCoro::Task<void> {
                Body run = [body, &event, &emit] { return body(event, emit); };
                if constexpr (orderEventIsGuarded<E>()) {
                    run = [this, inner = std::move(run), &emit] { return guarded(inner, emit); };
                }
                run = [this, inner = std::move(run), &emit] { return notLeftBusy(inner, emit); };
                if constexpr (std::is_same_v<E, OrderChangedOrderableDiscount>) {
                    return settled(std::move(run));
                } else if constexpr (std::is_same_v<E, UpdateCustomer> || std::is_same_v<E, UndoReprice>) {
                    return inPricingChain(std::move(run));
                } else {
                    return runBody(std::move(run));
                }
            },
            orderEventRunMode<E>());
    }

    // ---- what the handler classes share
    using Bloc::reportError;
    // The current order's location.
    std::int64_t locationId() const;
    // Whether the held sale is on the location's trash table.
    QCoro::Task<bool> isTrashTable();
    // Refuses an edit of a sale on the trash table with `message`.
    void refuseOnTrashTable(Emitter& emit, const std::string& message);
    // Whether the line is a returned gift-receipt line, which stays as it is.
    bool isLockedReturnLine(const std::string& orderableId) const;
    // Refuses an edit of such a line; true when it did.
    bool denyIfLockedReturnLine(Emitter& emit, const std::string& orderableId);
    // The order as stored, read for this till; throws when it is not stored.
    QCoro::Task<OrderWithDetails> readOrder(std::string orderId);
    // The order read for this till, or none when it is not stored.
    QCoro::Task<std::shared_ptr<const OrderWithDetails>> reloadOrder(std::string orderId);
    // The order read again, or the held one (the failure logged) when it cannot be read.
    QCoro::Task<std::shared_ptr<const OrderWithDetails>> savedOrderOr(std::string orderId);
    // The current model holding `order`, its selected course kept.
    OrderBlocModel modelWith(std::shared_ptr<const OrderWithDetails> order) const;
    // Stops watching the order row (the order is about to go).
    void stopWatchingOrder();

    // The cashier discount limit of an edit carrying `attribution`: what the edit may go ahead
    // with, or none when it may not (a manager's approval is asked, or held until the entry is
    // finished, or the limit could not be checked).
    QCoro::Task<std::optional<CashierDiscountAllowed>> passDiscountLimit(
        OrderEvent event, std::optional<DiscountAttribution> attribution, CashierDiscountChange change,
        Emitter& emit, bool holdUntilFinished = false);
    // Stores the approval a decision carries, once its edit is written.
    QCoro::Task<void> recordApproval(const CashierDiscountAllowed& decision);
    // Drops the approval held for a line whose new edit passed the limit.
    void dropHeldApproval(const std::string& orderableId);
    // Tells the cashier what the price-list limits did.
    void showLimitSplitNotice(const LimitSplitResult& result);

private:
    struct HeldApproval {
        std::string orderableId;
        std::string orderId;
        DiscountApprovalRequest request;
    };

    void registerHandlers();

    // ---- wrappers
    // Keeps the body (and what its coroutine captured) alive until it has finished.
    static QCoro::Task<void> runBody(Body body);
    // A body that fails while the state says its work is under way puts back the state it
    // started from (with the model as it is now), then lets the failure go on to the error
    // hook: a failed edit never leaves the holder busy.
    QCoro::Task<void> notLeftBusy(Body body, Emitter& emit);
    QCoro::Task<void> guarded(Body body, Emitter& emit);
    QCoro::Task<void> settled(Body body);
    QCoro::Task<void> inPricingChain(Body body);
    void settleOne();

    // ---- the holder's own handlers
    QCoro::Task<void> onOrderUpdated(const OrderBlocUpdated& event, Emitter& emit);
    QCoro::Task<void> onSyncOrder(const SyncOrder& event, Emitter& emit);
    QCoro::Task<void> onOrderWatch(const OrderWatch& event, Emitter& emit);
    QCoro::Task<void> onOrderStreamUpdated(const OrderStreamUpdated& event, Emitter& emit);
    QCoro::Task<void> onFinishDiscountEntry(const OrderFinishDiscountEntry& event, Emitter& emit);
    QCoro::Task<void> onDeclineDiscountApproval(const OrderDeclineDiscountApproval& event, Emitter& emit);
    bool isOnOpenBill(const std::string& orderableId, const std::string& orderId) const;

    // ---- watching the order row
    void openOrderStreamListener(const std::string& orderId);
    void closeOrderStreamListener();

    // Publishes the pricing customer and the order of each new state.
    void onStateChange(const OrderState& next);

    Collaborators _c;
    Handlers _handlers;
    std::unique_ptr<db::WatchHandle> _orderStreamSubscription;
    std::optional<std::string> _watchedOrderId;
    std::optional<OrderModel> _lastWatchedRow;
    std::vector<HeldApproval> _heldApprovals;  // in the order they were held
    int _pendingDiscountEdits = 0;
    std::shared_ptr<OrderBlocGate> _settleSignal;
    std::shared_ptr<OrderBlocGate> _pricingChainTail;
    Subscription _selfSubscription;
};

}  // namespace brelo::ordering
