#pragma once

// OrderBloc: the state holder of the sale being built at the till. Every cart edit enters as
// an OrderEvent and runs through its handler under the event kind's run mode; guarded kinds
// first pass the edit guard (paid order, issued invoice) and have the cashier-facing refusals
// their handler raises turned into refusal states. Line-discount edits are counted from the
// moment they are added until their handler ends, so that finishing a discount entry can wait
// for them; customer changes and reprice undos run one after another on one chain.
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
class AppDatabase;
class DeviceRoleState;
class LogSink;
}  // namespace brelo

namespace brelo::db {
class WatchHandle;
}

namespace brelo::ordering {

class AddProductionMessageUseCase;
class ApplyCustomerPricingUseCase;
class CalculateDiscountUseCase;
class CustomerDisplayCart;
class DynamicDiscountAllocationsDataProvider;
class DynamicDiscountApplicationsDataProvider;
class GetTrashTableIdUseCase;
class IncludeInventoryItemsProvider;
class InvoicesDaoContract;
class OrderRepository;
class OrderToasts;
class SaleLifecycle;
class SalePricingCustomer;
struct OrderUseCases;
struct ParkOrderUseCases;
namespace order_lines {
class OrderableRepository;
}

// Where a sale's table occupancy is kept. Table service supplies it; until then nothing is
// marked.
class TableOccupancy {
public:
    virtual ~TableOccupancy() = default;
    // Marks the table occupied by the order.
    virtual QCoro::Task<void> occupy(std::string /*orderId*/, std::string /*tableId*/) { co_return; }
    // Frees the table when no order other than `excludeOrderId` is open on it.
    virtual QCoro::Task<void> reconcile(std::string /*tableId*/, std::string /*excludeOrderId*/) { co_return; }
};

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

    struct Collaborators {
        std::shared_ptr<OrderUseCases> useCases;
        std::shared_ptr<ParkOrderUseCases> parkUseCases;
        std::shared_ptr<CalculateDiscountUseCase> calculateDiscount;
        std::shared_ptr<OrderRepository> orders;
        std::shared_ptr<order_lines::OrderableRepository> orderables;
        std::shared_ptr<AddProductionMessageUseCase> addProductionMessage;
        std::shared_ptr<DynamicDiscountApplicationsDataProvider> discountApplications;
        std::shared_ptr<DynamicDiscountAllocationsDataProvider> discountAllocations;
        std::shared_ptr<SalePricingCustomer> salePricingCustomer;
        std::shared_ptr<SaleLifecycle> saleLifecycle;
        std::shared_ptr<CustomerDisplayCart> customerDisplayCart;
        // Beside the eleven: where the guard reads invoices (a new access object per check),
        // the till's identity, storage, the log, the trash table, table occupancy, toasts and
        // whether order reads carry stock.
        std::function<std::shared_ptr<InvoicesDaoContract>()> invoices;
        std::shared_ptr<DeviceRoleState> device;
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<LogSink> log;
        std::shared_ptr<GetTrashTableIdUseCase> trashTable;
        std::shared_ptr<TableOccupancy> tables;
        std::shared_ptr<OrderToasts> toasts;
        std::shared_ptr<IncludeInventoryItemsProvider> includeInventoryItems;
    };

    explicit OrderBloc(Collaborators collaborators);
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

    // Installs the body of an event kind handled outside this class (later features, tests),
    // under the kind's own run mode, guard and wrappers. Throws when the kind has a handler.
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

    // ---- refusals
    QCoro::Task<bool> isTrashTable();
    bool denyIfTrashTable(Emitter& emit, const std::string& message);
    bool isLockedReturnLine(const std::string& orderableId) const;
    bool denyIfLockedReturnLine(Emitter& emit, const std::string& orderableId);
    QCoro::Task<std::shared_ptr<const OrderWithDetails>> savedOrderOr(std::string orderId);

    // ---- discounts
    QCoro::Task<std::optional<CashierDiscountAllowed>> passDiscountLimit(
        OrderEvent event, std::optional<DiscountAttribution> attribution, CashierDiscountChange change,
        Emitter& emit, bool holdUntilFinished = false);
    QCoro::Task<void> recordApproval(const CashierDiscountAllowed& decision);
    void showLimitSplitNotice(const LimitSplitResult& result);

    // ---- handlers
    QCoro::Task<void> onOrderUpdated(const OrderBlocUpdated& event, Emitter& emit);
    QCoro::Task<void> onOrderPaid(const OrderPaid& event, Emitter& emit);
    QCoro::Task<void> onCreateEmptyOrder(const CreateEmptyOrder& event, Emitter& emit);
    QCoro::Task<void> onUpdateTableId(const UpdateTableId& event, Emitter& emit);
    QCoro::Task<void> onOrderWatch(const OrderWatch& event, Emitter& emit);
    QCoro::Task<void> onOrderStreamUpdated(const OrderStreamUpdated& event, Emitter& emit);
    QCoro::Task<void> onSyncOrder(const SyncOrder& event, Emitter& emit);
    QCoro::Task<void> onChangedOrderableDiscount(const OrderChangedOrderableDiscount& event, Emitter& emit);
    QCoro::Task<void> onFinishDiscountEntry(const OrderFinishDiscountEntry& event, Emitter& emit);
    QCoro::Task<void> onDeclineDiscountApproval(const OrderDeclineDiscountApproval& event, Emitter& emit);

    // ---- line edits (order_bloc_line_edits.cpp)
    void registerLineEditHandlers();
    bool denyIfPastOrderRefundLine(Emitter& emit, const std::string& orderableId);
    bool denyIfPastOrderRefundChild(Emitter& emit, const std::string& orderableId);
    bool denyIfChangedPackQuantity(Emitter& emit, const std::string& orderableId, std::int64_t newQuantity);
    QCoro::Task<void> onChangedOrderableQuantity(const OrderChangedOrderableQuantity& event, Emitter& emit);
    QCoro::Task<void> onDeleteOrderable(const OrderDeleteOrderable& event, Emitter& emit);
    QCoro::Task<void> onUpdateOrderableNote(const UpdateOrderableNote& event, Emitter& emit);
    QCoro::Task<void> onChangedPackParts(const OrderChangedPackParts& event, Emitter& emit);
    QCoro::Task<void> onAddProductionMessage(const OrderAddProductionMessage& event, Emitter& emit);
    QCoro::Task<void> onMoveOrderableToCourse(const MoveOrderableToCourse& event, Emitter& emit);
    QCoro::Task<void> onAddCourse(const AddCourse& event, Emitter& emit);
    QCoro::Task<void> onUpdateSelectedCourse(const UpdateSelectedCourse& event, Emitter& emit);
    QCoro::Task<void> onTransferOrderable(const TransferOrderable& event, Emitter& emit);
    QCoro::Task<void> onUpdateOrderableToProcessed(const UpdateOrderableToProcessed& event, Emitter& emit);
    QCoro::Task<void> onUpdateOrderablesFiredAt(const UpdateOrderablesFiredAt& event, Emitter& emit);
    // ---- line additions
    void registerAdditionHandlers();
    QCoro::Task<void> onOrderAddMenuItem(const OrderAddMenuItem& event, Emitter& emit);
    QCoro::Task<void> onOrderAddProductVariant(const OrderAddProductVariant& event, Emitter& emit);
    // Deletes the line a new one replaces, unless it is a locked return line, gone or already
    // sent to production.
    QCoro::Task<void> removeReplacedLine(std::optional<std::string> replacedId, Emitter& emit);
    QCoro::Task<void> onRemoveProcessedMenuItemRequested(const RemoveProcessedMenuItemRequested& event, Emitter& emit);
    QCoro::Task<void> onOrderAddRefundFee(const OrderAddRefundFee& event, Emitter& emit);
    QCoro::Task<void> handleAddTipToOrder(const OrderAddTipToOrder& event, Emitter& emit);
    // ---- split and merge (order_bloc_split_merge.cpp)
    void registerSplitMergeHandlers();
    QCoro::Task<void> onSplitOrder(const SplitOrder& event, Emitter& emit);
    QCoro::Task<void> onMergeOrder(const MergeOrder& event, Emitter& emit);

    // ---- the order's lifecycle (order_bloc_lifecycle.cpp)
    void registerLifecycleHandlers();
    // The order read for this till, or none when it is not stored.
    QCoro::Task<std::shared_ptr<const OrderWithDetails>> reloadOrder(std::string orderId);
    // The current model holding `order`, its selected course kept.
    OrderBlocModel modelWith(std::shared_ptr<const OrderWithDetails> order) const;
    QCoro::Task<void> onOrderReplace(const OrderReplace& event, Emitter& emit);
    QCoro::Task<void> onReplaceOrderForPayment(const ReplaceOrderForPayment& event, Emitter& emit);
    QCoro::Task<void> onRetrieveOrderByTableId(const RetrieveOrderByTableId& event, Emitter& emit);
    QCoro::Task<void> onPrepareOrderRef(const PrepareOrderRef& event, Emitter& emit);
    QCoro::Task<void> onOpenOrderByRef(const OpenOrderByRef& event, Emitter& emit);
    QCoro::Task<void> onSwitchToOrderByRef(const SwitchToOrderByRef& event, Emitter& emit);
    QCoro::Task<void> onUpdateNote(const UpdateNote& event, Emitter& emit);
    QCoro::Task<void> onUpdateCovers(const UpdateCovers& event, Emitter& emit);
    QCoro::Task<void> onUpdatePickupTime(const UpdatePickupTime& event, Emitter& emit);
    QCoro::Task<void> onUpdateDeliveryTypeId(const UpdateDeliveryTypeId& event, Emitter& emit);
    QCoro::Task<void> onUpdateVatNumber(const UpdateVatNumber& event, Emitter& emit);
    QCoro::Task<void> onUpdateOrderStatus(const UpdateOrderStatus& event, Emitter& emit);
    QCoro::Task<void> onUpdateOrderFulfilmentStatus(const UpdateOrderFulfilmentStatus& event, Emitter& emit);
    QCoro::Task<void> onPreBillPrinted(const PreBillPrinted& event, Emitter& emit);
    QCoro::Task<void> onOrderPaymentCompleted(const OrderPaymentCompleted& event, Emitter& emit);
    QCoro::Task<void> onOrderDiscard(const OnOrderDiscard& event, Emitter& emit);
    // ---- customer change and reprice undo (order_bloc_customer.cpp)
    void registerCustomerHandlers();
    std::shared_ptr<ApplyCustomerPricingUseCase> customerPricing();
    QCoro::Task<void> onUpdateCustomer(const UpdateCustomer& event, Emitter& emit);
    QCoro::Task<void> onUndoReprice(const UndoReprice& event, Emitter& emit);
    void showRepriceNotice(const RepriceResult& result);

    // ---- order discounts (order_bloc_order_discounts.cpp)
    void registerOrderDiscountHandlers();
    bool isOnOpenBill(const std::string& orderableId, const std::string& orderId) const;
    QCoro::Task<OrderBlocModel> reloadedModel(std::string orderId);
    QCoro::Task<void> onOrderAddDiscount(const OrderAddDiscount& event, Emitter& emit);
    QCoro::Task<void> onApplyCustomOrderDiscount(const OrderApplyCustomDiscount& event, Emitter& emit);
    QCoro::Task<void> onRemoveCustomOrderDiscount(const OrderRemoveCustomDiscount& event, Emitter& emit);
    QCoro::Task<void> onRemoveAutomaticDiscount(const OrderRemoveAutomaticDiscount& event, Emitter& emit);
    QCoro::Task<void> onRestoreAutomaticDiscount(const OrderRestoreAutomaticDiscount& event, Emitter& emit);
    QCoro::Task<void> writeOrderDiscount(Emitter& emit, std::string orderId, std::optional<std::int64_t> addedDiscountId,
                                         std::function<QCoro::Task<void>()> write);
    QCoro::Task<void> changeAutomaticDiscount(Emitter& emit, OrderStateKind busy, OrderStateKind done,
                                              std::function<QCoro::Task<void>(std::string)> change);

    // ---- refunds and scale receipts (order_bloc_refunds.cpp)
    void registerRefundHandlers();
    bool isFiscalReceiptEnabled() const;
    QCoro::Task<void> onAddRefundFromPastOrder(const OrderAddRefundFromPastOrder& event, Emitter& emit);
    QCoro::Task<void> onAddRefundFromGiftReceipt(const OrderAddRefundFromGiftReceipt& event, Emitter& emit);
    QCoro::Task<void> onOrderAddDigiReceipt(const OrderAddDigiReceipt& event, Emitter& emit);

    // ---- watching the order row
    void openOrderStreamListener(const std::string& orderId);
    void closeOrderStreamListener();

    // The current order's location.
    std::int64_t locationId() const;
    // Publishes the pricing customer and the order of each new state.
    void onStateChange(const OrderState& next);

    Collaborators _c;
    std::unique_ptr<db::WatchHandle> _orderStreamSubscription;
    std::optional<std::string> _watchedOrderId;
    std::optional<OrderModel> _lastWatchedRow;
    std::vector<HeldApproval> _heldApprovals;  // in the order they were held
    int _pendingDiscountEdits = 0;
    std::shared_ptr<OrderBlocGate> _settleSignal;
    std::shared_ptr<OrderBlocGate> _pricingChainTail;
    std::shared_ptr<const OrderWithDetails> _lastDisplayedOrder;
    Subscription _selfSubscription;
};

}  // namespace brelo::ordering
