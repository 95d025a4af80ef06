#include "app/features/ordering/presentation/order_listener/order_listener.h"

#include "app/features/ordering/domain/models/order_tree_node.h"
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/presentation/ordering_content/ordering_content_bloc.h"
#include "app/utils/log_sink.h"
#include "app/utils/spawn.h"

#include <QtCore/QTimer>

#include <stdexcept>

namespace brelo::ordering {

namespace {

using K = OrderStateKind;
namespace X = OrderStateX;

const OrderModel* orderOf(const OrderState& state) {
    return state.model.order ? &state.model.order->order : nullptr;
}

std::optional<std::string> tableIdOf(const OrderState& state) {
    const auto* order = orderOf(state);
    return order ? order->tableId : std::nullopt;
}

std::optional<std::string> orderIdOf(const OrderState& state) {
    const auto* order = orderOf(state);
    return order ? order->id : std::nullopt;
}

std::optional<std::string> userIdOf(const OrderState& state) {
    const auto* order = orderOf(state);
    return order ? order->userId : std::nullopt;
}

std::optional<std::string> assignedCustomerOf(const OrderState& state) {
    return state.model.order ? state.model.order->assignedCustomerId() : std::nullopt;
}

bool isClosed(const OrderModel& order) {
    return order.deletedAt.has_value() || order.status == db::OrderStatusEnum::cancelled;
}

bool kindIn(const OrderState& state, std::initializer_list<OrderStateKind> kinds) {
    for (const auto kind : kinds) {
        if (state.kind == kind) return true;
    }
    return false;
}

}  // namespace

OrderBlocAccess accessOf(const std::shared_ptr<OrderBloc>& bloc, std::shared_ptr<LogSink> log) {
    std::weak_ptr<OrderBloc> weak = bloc;
    OrderBlocAccess access;
    access.currentState = [weak] {
        auto held = weak.lock();
        return held ? held->state() : OrderState{};
    };
    access.add = [weak, log](OrderEvent event) {
        auto held = weak.lock();
        if (!held || held->isClosed()) return;
        try {
            held->add(std::move(event));
        } catch (const std::logic_error&) {
            // A state machine without that handler yet.
            if (log) log->error("The sale state machine cannot take this event yet", std::current_exception());
        }
    };
    access.sendToMaster = [weak](std::string orderId) -> QCoro::Task<void> {
        auto held = weak.lock();
        if (!held) co_return;
        auto sending = held->sendToMaster(std::move(orderId));
        co_await std::move(sending);
    };
    return access;
}

// ---- the closed-invoice listener

void ClosedInvoiceOrderListener::onState(const OrderState& previous, const OrderState& current) {
    if (!X::invoiceOrderClosedSince(current, previous)) return;
    // A payment being taken is never interrupted; a later fetch of the same order no longer
    // meets the condition, so this is not retried.
    if (_sale.ports->isPaymentInProgress()) return;
    const auto* order = orderOf(current);
    const bool deletedDraft = order && order->deletedAt.has_value();
    _sale.presenter->showToast(infoToast(deletedDraft
                                             ? "The draft invoice was deleted, so its order was cleared from the register."
                                             : "The invoice was voided, so its order was cleared from the register.",
                                         "Order cleared"));
    OrderUtils::resetForNewSale(_sale);
}

// ---- the order listener

OrderListener::OrderListener(SaleContext sale, OrderBlocAccess orderBloc, OrderAmountsReader amounts)
    : _sale(std::move(sale)), _orderBloc(std::move(orderBloc)), _amounts(std::move(amounts)), _closedInvoice(_sale) {
    if (_orderBloc.currentState) _previous = _orderBloc.currentState();
}

OrderListener::~OrderListener() { dispose(); }

void OrderListener::dispose() { *_alive = false; }

bool OrderListener::stillShown() const { return *_alive && _sale.presenter->isShown(); }

void OrderListener::addOrderEvent(OrderEvent event) {
    if (_orderBloc.add) _orderBloc.add(std::move(event));
}

void OrderListener::onState(const OrderState& current) {
    if (!*_alive) return;
    const OrderState previous = std::exchange(_previous, current);
    react(previous, current);
    _closedInvoice.onState(previous, current);
}

void OrderListener::react(const OrderState& previous, const OrderState& current) {
    auto& ports = *_sale.ports;
    auto& presenter = *_sale.presenter;
    const auto* order = orderOf(current);

    // 1. A new table on the held order.
    if (const auto table = tableIdOf(current); table && table != tableIdOf(previous)) ports.changeTableSilently(*table);
    // 2. Replaced or new orders.
    if (current.kind == K::orderReplaced) {
        onOrderReplaced(current);
    } else if (current.kind == K::emptyOrderCreated) {
        ports.clearPaymentDetails();
        ports.clearWarranty();
    }
    // 3. Line changes drop the cashback choice.
    if (kindIn(current, {K::orderRefundFeeAdded, K::orderItemVariantAdded, K::orderItemDeleted, K::orderItemUpdated,
                         K::orderMenuItemAdded}))
        ports.clearCashbackSelection();
    // 4. A paid table order frees the table selection.
    if (current.kind == K::paidSuccessfully && X::isPaid(current) && tableIdOf(current)) ports.resetTableSelection();
    // 5. The customer's loyalty balance.
    if (userIdOf(current) || userIdOf(previous)) updateLoyalty(previous, current);
    // 6. The customer of an order replaced for payment.
    if (current.kind == K::replacedOrderForPayment && orderIdOf(previous) != orderIdOf(current))
        ports.initializeCustomer(assignedCustomerOf(current));
    // 7. The customer of an invoiced order.
    if (X::hasInvoice(current) && orderIdOf(previous) == orderIdOf(current) &&
        (!X::hasInvoice(previous) || assignedCustomerOf(previous) != assignedCustomerOf(current)))
        syncInvoicedCustomer(current);
    // 8. The pay screen.
    if (current.kind == K::replacedOrderForPayment) openPayScreen(current);
    // 9. An order that became paid.
    if (X::becamePaidSince(current, previous)) onBecamePaid();
    // 10. The payment follows the order's lines and amounts.
    {
        const auto before = amountsOf(previous);
        const auto now = amountsOf(current);
        const auto totalOf = [](const std::optional<OrderAmounts>& a) { return a ? std::optional(a->total) : std::nullopt; };
        const auto paidOf = [](const std::optional<OrderAmounts>& a) { return a ? std::optional(a->paid) : std::nullopt; };
        const bool changed = X::hasUpdatedOrderables(current) || totalOf(now) != totalOf(before) ||
                             paidOf(now) != paidOf(before) || current.kind == K::replacedOrderForPayment ||
                             current.kind == K::orderReplaced;
        if (changed) updatePayment();
    }
    // 11. Take-away or table for a menu item.
    if (current.kind == K::orderMenuItemAdded) spawn(askTakeawayOrTable(current.model.order), "take-away or table");
    // 12. A discount over the cashier's limit.
    if (auto request = X::discountApprovalRequest(current)) spawn(ports.askDiscountApproval(*request), "discount approval");
    // 13. Refusals.
    showRefusal(current);
    // 14. A fetch that brought another table.
    if (X::onOrderFetchCompleted(current) && tableIdOf(current) != tableIdOf(previous)) {
        if (const auto table = tableIdOf(current)) ports.changeTableSilently(*table);
    }
    // 15. A discarded order found on fetch.
    if (X::onOrderFetchCompleted(current) && order && order->deletedAt && !order->invoiceId) {
        presenter.showToast(successToast("Order was discarded."));
        OrderUtils::resetForNewSale(_sale);
        presenter.navigateToDefault();
    }
    // 16. The pre-bill of a prepared order reference.
    if (auto prepared = X::preparedOrderRef(current)) {
        if (const auto printer = ports.preBillPrinter()) spawn(printOrderRefPreBill(prepared, *printer), "order ref pre-bill");
    }
    // 17. Open or merge a scanned order.
    if (current.kind == K::orderRefChoiceNeeded) {
        const auto* choice = std::get_if<OrderStateRefChoice>(&current.fields);
        const auto staff = ports.signedInStaff();
        if (choice && !choice->orderId.empty() && order && order->id && staff && !staff->id.empty())
            spawn(askOpenOrMerge(*choice, *order->id, staff->id), "open or merge order");
    }
    // 18. Switched to a referenced order.
    if (current.kind == K::switchedToOrderByRef) OrderUtils::clearSaleState(_sale);
    // 19. Merged orders.
    if (current.kind == K::mergedOrder) onMerged(current);
    // 20. Occupy the table of a saved change.
    if (X::shouldOccupyTable(current) && !X::hasInvoice(current) && order && order->tableId && order->id)
        spawn(occupyTable(*order->id, *order->tableId), "occupy table");
}

std::optional<OrderAmounts> OrderListener::amountsOf(const OrderState& state) {
    if (!state.model.order || !_amounts) return std::nullopt;
    // Consecutive states mostly share one read model: compute its totals once.
    if (state.model.order != _amountsOrder) {
        _amountsOfOrder = _amounts(*state.model.order);
        _amountsOrder = state.model.order;
    }
    return _amountsOfOrder;
}

void OrderListener::onOrderReplaced(const OrderState& current) {
    auto& ports = *_sale.ports;
    const auto* order = orderOf(current);
    ports.initializeVatNumber(order ? order->vatNumber : std::nullopt);
    ports.initializeCustomer(assignedCustomerOf(current));
    ports.clearPaymentDetails();
    ports.clearSplitItems();
    if (!current.model.order) {
        ports.clearWarranty();
    } else {
        ports.loadWarrantyFromOrder(*current.model.order);
    }
}

void OrderListener::updateLoyalty(const OrderState&, const OrderState& current) {
    auto& ports = *_sale.ports;
    const auto* order = orderOf(current);
    if (!order || !ports.hasLoyalty().value_or(false)) return;
    if (order->userId && !order->deletedAt) {
        spawn(loyaltyFor(current.model.order), "loyalty balance");
    } else if (!order->userId && ports.loyaltyHoldsCustomer()) {
        ports.resetLoyaltyBalance();
    }
}

QCoro::Task<void> OrderListener::loyaltyFor(std::shared_ptr<const OrderWithDetails> order) {
    auto alive = _alive;
    auto sale = _sale;
    auto resolving = sale.ports->resolveLoyaltyEstimateInputs(order->id());
    const auto inputs = co_await std::move(resolving);
    if (!inputs || !*alive || !sale.presenter->isShown()) co_return;
    sale.ports->updateLoyaltyBalance(LoyaltyBalanceRequest{order->id(), order->order.userId.value_or(""),
                                                           inputs->orderTotal, inputs->loyaltyTransactionAmounts});
}

void OrderListener::syncInvoicedCustomer(const OrderState& current) {
    auto& ports = *_sale.ports;
    const auto customer = assignedCustomerOf(current);
    if (ports.selectedCustomerId() == customer) return;
    const auto* order = orderOf(current);
    ports.initializeVatNumber(order && order->vatNumber ? order->vatNumber : std::optional<std::string>(""));
    ports.initializeCustomer(customer);
}

void OrderListener::openPayScreen(const OrderState& current) {
    const auto* order = orderOf(current);
    if (order && isClosed(*order)) {
        _sale.presenter->showToast(warningToast("This order was cancelled or deleted, so it cannot be paid.", "Payment blocked"));
        OrderUtils::resetForNewSale(_sale);
        return;
    }
    _sale.presenter->pushPayScreen();
}

void OrderListener::onBecamePaid() {
    auto& ports = *_sale.ports;
    if (!ports.isPaymentSettled() && !ports.isPaymentInProgress()) {
        // Paid elsewhere (another till, the back office): start over.
        OrderUtils::resetForNewSale(_sale);
        _sale.presenter->navigateToDefault();
        return;
    }
    if (ports.keepOrderViewOnPrint().value_or(false) && _sale.orderingContent && !_sale.orderingContent->isClosed())
        _sale.orderingContent->add(ordering_content::SetBackButtonEnabled{false});
}

void OrderListener::updatePayment() {
    // The state machine's state of this moment, not the one handed to the reaction.
    if (!_orderBloc.currentState) return;
    const OrderState now = _orderBloc.currentState();
    if (!now.model.order) return;
    const auto total = amountsOf(now).value_or(OrderAmounts{}).total;
    _sale.ports->initialisePayment(now.model.order->id(), total, now.model.order->treeStructure());
}

void OrderListener::showRefusal(const OrderState& current) {
    auto& presenter = *_sale.presenter;
    const auto message = current.message().value_or("");
    switch (current.kind) {
    case K::permissionDenied: presenter.showToast(warningToast(message.empty() ? "Permission Denied" : message)); break;
    case K::nonMaltaVatRefused:
        presenter.showAlert(SaleAlert{"Cannot sell this product", message, OrderToastKind::warning, "OK"});
        break;
    case K::prepareOrderRefFailed:
    case K::orderRefRejected:
    case K::packPartsChangeFailed: presenter.showToast(warningToast(message)); break;
    case K::mergeOrderFailed: presenter.showToast(warningToast("The orders could not be merged.")); break;
    default: break;
    }
}

void OrderListener::onMerged(const OrderState& current) {
    _sale.presenter->showToast(successToast("Orders merged successfully"));
    _sale.ports->clearSplitItems();
    if (!tableIdOf(current)) return;
    // After the current screen update, and only while the listener is still there.
    auto alive = _alive;
    auto presenter = _sale.presenter;
    QTimer::singleShot(0, [alive, presenter] {
        if (*alive && presenter->isShown()) spawn(presenter->showCoverModal(), "cover modal");
    });
}

QCoro::Task<void> OrderListener::askTakeawayOrTable(std::shared_ptr<const OrderWithDetails> order) {
    if (!order || order->order.invoiceId) co_return;
    auto alive = _alive;
    auto sale = _sale;
    auto orderBloc = _orderBloc;
    const bool hasTable = order->order.tableId.has_value();
    auto asking = sale.ports->takeawayDeliveryTypeId();
    const auto takeaway = co_await std::move(asking);
    if (hasTable || (takeaway && takeaway == order->order.deliveryTypeId)) co_return;
    if (!*alive || !sale.presenter->isShown()) co_return;
    if (!takeaway) {
        auto picking = sale.presenter->selectAndAssignTable(hasTable);
        co_await std::move(picking);
        co_return;
    }
    auto showing = sale.presenter->showMenuItemActionSheet();
    const auto choice = co_await std::move(showing);
    if (choice == AddMenuItemChoice::takeaway) {
        if (orderBloc.add) orderBloc.add(UpdateDeliveryTypeId{*takeaway});
    } else if (choice == AddMenuItemChoice::assignTable) {
        auto picking = sale.presenter->selectAndAssignTable(hasTable);
        co_await std::move(picking);
    }
}

QCoro::Task<void> OrderListener::printOrderRefPreBill(std::shared_ptr<const OrderWithDetails> prepared,
                                                      SalePrinter printer) {
    auto alive = _alive;
    auto sale = _sale;
    PreBillJob job{sale.ports->signedInStaff(), *prepared, printer, prepared->table, prepared->tableGroup, true};
    auto queueing = sale.ports->queuePreBill(std::move(job));
    co_await std::move(queueing);
    if (!*alive || !sale.presenter->isShown()) co_return;
    OrderUtils::resetForNewSale(sale);
    sale.presenter->showToast(successToast("Order ref " + prepared->order.orderNo.value_or("") + " printed."));
}

QCoro::Task<void> OrderListener::askOpenOrMerge(OrderStateRefChoice choice, std::string heldOrderId, std::string userId) {
    auto orderBloc = _orderBloc;
    auto showing = _sale.presenter->showOrderRefChoiceSheet(choice.currentIsHeld, choice.orderNo);
    const auto answer = co_await std::move(showing);
    if (!answer || !orderBloc.add) co_return;
    if (*answer == OrderRefChoice::merge) {
        orderBloc.add(MergeOrder{{choice.orderId}, heldOrderId, userId, choice.tableId, std::nullopt, std::nullopt});
    } else {
        orderBloc.add(SwitchToOrderByRef{choice.orderId, heldOrderId, userId});
    }
}

QCoro::Task<void> OrderListener::occupyTable(std::string orderId, std::string tableId) {
    auto orderBloc = _orderBloc;
    auto ports = _sale.ports;
    if (orderBloc.sendToMaster) {
        auto sending = orderBloc.sendToMaster(orderId);
        co_await std::move(sending);
    }
    auto occupying = ports->occupyTable(std::move(orderId), std::move(tableId));
    co_await std::move(occupying);
}

// ---- over a real state machine

namespace {

class BlocOrderListenerHandle final : public OrderListenerHandle {
public:
    BlocOrderListenerHandle(const std::shared_ptr<OrderBloc>& bloc, SaleContext sale, OrderAmountsReader amounts)
        : _listener(sale, accessOf(bloc, sale.log), std::move(amounts)),
          _subscription(bloc->listen([this](const OrderState& state) { _listener.onState(state); })) {}
    OrderListener& listener() override { return _listener; }

private:
    OrderListener _listener;
    OrderBloc::Subscription _subscription;
};

}  // namespace

std::unique_ptr<OrderListenerHandle> listenToOrderBloc(const std::shared_ptr<OrderBloc>& bloc, SaleContext sale,
                                                       OrderAmountsReader amounts) {
    return std::make_unique<BlocOrderListenerHandle>(bloc, std::move(sale), std::move(amounts));
}

}  // namespace brelo::ordering
