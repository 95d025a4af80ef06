#pragma once

// Where a change of the sale becomes effects outside it. The order listener hears every state
// of the register's sale state machine and runs its reactions in a fixed order, each when its
// condition on the previous and the current state holds: tables, payment, customer, VAT
// number, loyalty, cashback, warranty and split bills are kept in step with the held order;
// the pay screen, pre-bills of order references, the open-or-merge and take-away-or-table
// sheets and the refusal toasts come from here. The closed-invoice listener sits in the same
// chain and clears the register when its order's invoice was voided or its draft deleted.

#include "app/features/ordering/presentation/order/order_event.h"
#include "app/features/ordering/presentation/order/order_state.h"
#include "app/features/ordering/presentation/order_state_x/order_state_x.h"
#include "app/features/ordering/presentation/order_utils/order_utils.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brelo::ordering {

class OrderBloc;

// What the listeners read and drive of the register's sale state machine.
struct OrderBlocAccess {
    std::function<OrderState()> currentState;
    std::function<void(OrderEvent)> add;
    std::function<QCoro::Task<void>(std::string orderId)> sendToMaster;
};

// The access of a real state machine; events it has no handler for yet are reported to `log`.
OrderBlocAccess accessOf(const std::shared_ptr<OrderBloc>& bloc, std::shared_ptr<LogSink> log);

class ClosedInvoiceOrderListener {
public:
    explicit ClosedInvoiceOrderListener(SaleContext sale) : _sale(std::move(sale)) {}
    void onState(const OrderState& previous, const OrderState& current);

private:
    SaleContext _sale;
};

class OrderListener {
public:
    OrderListener(SaleContext sale, OrderBlocAccess orderBloc, OrderAmountsReader amounts);
    ~OrderListener();

    // Runs the reactions for a new state, this listener's then the closed-invoice listener's.
    void onState(const OrderState& current);
    const OrderState& previous() const { return _previous; }

    // Stops the reactions still waiting (their later steps see the listener as gone).
    void dispose();

private:
    struct Shown;

    void react(const OrderState& previous, const OrderState& current);
    // The held order's amounts, each order read model computed once.
    std::optional<OrderAmounts> amountsOf(const OrderState& state);
    void onOrderReplaced(const OrderState& current);
    void updateLoyalty(const OrderState& previous, const OrderState& current);
    void syncInvoicedCustomer(const OrderState& current);
    void openPayScreen(const OrderState& current);
    void onBecamePaid();
    void updatePayment();
    void showRefusal(const OrderState& current);
    void onMerged(const OrderState& current);

    QCoro::Task<void> loyaltyFor(std::shared_ptr<const OrderWithDetails> order);
    QCoro::Task<void> askTakeawayOrTable(std::shared_ptr<const OrderWithDetails> order);
    QCoro::Task<void> printOrderRefPreBill(std::shared_ptr<const OrderWithDetails> prepared, SalePrinter printer);
    QCoro::Task<void> askOpenOrMerge(OrderStateRefChoice choice, std::string heldOrderId, std::string userId);
    QCoro::Task<void> occupyTable(std::string orderId, std::string tableId);
    QCoro::Task<void> coverAfterMerge();

    bool stillShown() const;
    void addOrderEvent(OrderEvent event);

    SaleContext _sale;
    OrderBlocAccess _orderBloc;
    OrderAmountsReader _amounts;
    ClosedInvoiceOrderListener _closedInvoice;
    OrderState _previous;
    std::shared_ptr<const OrderWithDetails> _amountsOrder;
    OrderAmounts _amountsOfOrder;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The order listener over a real state machine: it hears every state the machine publishes
// from now on and ends with the returned handle.
class OrderListenerHandle {
public:
    virtual ~OrderListenerHandle() = default;
    virtual OrderListener& listener() = 0;
};
std::unique_ptr<OrderListenerHandle> listenToOrderBloc(const std::shared_ptr<OrderBloc>& bloc, SaleContext sale,
                                                       OrderAmountsReader amounts);

}  // namespace brelo::ordering
