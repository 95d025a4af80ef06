// The frame of the sale state machine: registration, the edit guard, the discount-edit count,
// the customer-pricing chain, publishing to the other tills and watching the order row.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/invoices/invoices_dao.h"
#include "app/features/ordering/domain/collaborators/customer_display_cart.h"
#include "app/features/ordering/domain/collaborators/get_trash_table_id_use_case.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/collaborators/sale_pricing_customer.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/malta_vat.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/features/pricing_storage/data/discount_limit_approvals_dao.h"
#include "app/kernel/domain_exceptions.h"
#include "app/utils/log_sink.h"

#include <QtCore/QTimer>

#include <typeinfo>

namespace brelo::ordering {

namespace {

constexpr const char* kOrderAlreadyPaid = "Order is already paid.";
constexpr const char* kInvoiceIssued =
    "This order has an issued invoice. Take payment instead — editing is not allowed once the invoice is issued.";

struct GuardRefusal {
    bool nonMaltaVat = false;
    std::string message;
};

// The refusal a guarded handler's failure stands for: the listed refusals by their exact
// class, a past-order refusal with its subclasses; none for anything else.
std::optional<GuardRefusal> guardRefusalOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PastOrderRefundException& e) {
        return GuardRefusal{false, e.message()};
    } catch (const UserVisibleException& e) {
        const std::type_info& type = typeid(e);
        if (type == typeid(NonMaltaVatException)) return GuardRefusal{true, e.message()};
        if (type == typeid(TillSessionRequiredException) || type == typeid(RefundExceedsProcessedQuantityException) ||
            type == typeid(RefundDeniedException) || type == typeid(OrderLineQuantityCapExceededException) ||
            type == typeid(ExpiredGiftReceiptOverrideDeniedException) ||
            type == typeid(PaidAmountViolationException)) {
            return GuardRefusal{false, e.message()};
        }
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace

void OrderBlocGate::open() {
    if (_open) return;
    _open = true;
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(_waiters);
    for (auto waiter : waiters) QTimer::singleShot(0, [waiter] { waiter.resume(); });
}

OrderBloc::OrderBloc(Collaborators collaborators) : Bloc(OrderState{}), _c(std::move(collaborators)) {
    if (!_c.useCases) _c.useCases = std::make_shared<OrderUseCases>();
    if (!_c.parkUseCases) _c.parkUseCases = std::make_shared<ParkOrderUseCases>();
    if (!_c.trashTable) _c.trashTable = std::make_shared<GetTrashTableIdUseCase>();
    if (!_c.tables) _c.tables = std::make_shared<TableOccupancy>();
    if (!_c.toasts) _c.toasts = std::make_shared<OrderToasts>();
    if (!_c.log) _c.log = std::make_shared<NullLogSink>();
    _selfSubscription = listen([this](const OrderState& next) { onStateChange(next); });
    registerHandlers();
}

OrderBloc::~OrderBloc() = default;

void OrderBloc::registerHandlers() {
    const OrderUseCases& uc = *_c.useCases;
    plug<OrderBlocUpdated>([this](const OrderBlocUpdated& e, Emitter& emit) { return onOrderUpdated(e, emit); });
    plug<OrderPaid>([this](const OrderPaid& e, Emitter& emit) { return onOrderPaid(e, emit); });
    plug<CreateEmptyOrder>([this](const CreateEmptyOrder& e, Emitter& emit) { return onCreateEmptyOrder(e, emit); });
    if (uc.upsertOrder && uc.assignTableToOrder && _c.orders) {
        plug<UpdateTableId>([this](const UpdateTableId& e, Emitter& emit) { return onUpdateTableId(e, emit); });
    }
    if (_c.orders) {
        plug<OrderWatch>([this](const OrderWatch& e, Emitter& emit) { return onOrderWatch(e, emit); });
        plug<OrderStreamUpdated>(
            [this](const OrderStreamUpdated& e, Emitter& emit) { return onOrderStreamUpdated(e, emit); });
    }
    if (uc.applyOrderableDiscount) {
        plug<OrderChangedOrderableDiscount>([this](const OrderChangedOrderableDiscount& e, Emitter& emit) {
            return onChangedOrderableDiscount(e, emit);
        });
    }
    plug<OrderDeclineDiscountApproval>(
        [this](const OrderDeclineDiscountApproval& e, Emitter& emit) { return onDeclineDiscountApproval(e, emit); });
    plug<OrderFinishDiscountEntry>(
        [this](const OrderFinishDiscountEntry& e, Emitter& emit) { return onFinishDiscountEntry(e, emit); });
    if (uc.getOrderById && uc.getOrderablesByOrderId && _c.database && _c.discountApplications &&
        _c.discountAllocations) {
        plug<SyncOrder>([this](const SyncOrder& e, Emitter& emit) { return onSyncOrder(e, emit); });
    }
    registerLineEditHandlers();
    registerAdditionHandlers();
    registerSplitMergeHandlers();
    registerLifecycleHandlers();
    registerCustomerHandlers();
    registerOrderDiscountHandlers();
    registerRefundHandlers();
}

void OrderBloc::add(OrderEvent event) {
    const bool counted = std::holds_alternative<OrderChangedOrderableDiscount>(event);
    if (counted) ++_pendingDiscountEdits;
    try {
        Bloc::add(std::move(event));
    } catch (...) {
        if (counted) settleOne();
        throw;
    }
}

void OrderBloc::close() {
    if (isClosed()) return;
    closeOrderStreamListener();
    _heldApprovals.clear();
    Bloc::close();
    // Closing drops the queued edits, whose ends would otherwise release a finish that waits
    // for them: release it now so that its handler (and this holder) can end.
    _pendingDiscountEdits = 0;
    if (_settleSignal) {
        std::shared_ptr<OrderBlocGate> signal = std::move(_settleSignal);
        _settleSignal.reset();
        signal->open();
    }
}

std::int64_t OrderBloc::locationId() const { return _c.device->locationId(); }

void OrderBloc::onStateChange(const OrderState& next) {
    if (_c.salePricingCustomer) _c.salePricingCustomer->update(next.pricingCustomer());
    if (_c.customerDisplayCart) _c.customerDisplayCart->update(next.model.order);
}

// ---- wrappers

QCoro::Task<void> OrderBloc::runBody(Body body) { co_await body(); }

QCoro::Task<void> OrderBloc::notLeftBusy(Body body, Emitter& emit) {
    const OrderState before = state();
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (!isClosed() && isBusyKind(state().kind)) {
        OrderState restored = isBusyKind(before.kind) ? OrderState::of(OrderStateKind::orderFetchCompleted, {}) : before;
        restored.model = state().model;
        emit(std::move(restored));
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> OrderBloc::guarded(Body body, Emitter& emit) {
    if (state().isPaid()) {
        emit(OrderState::permissionDenied(state().model, kOrderAlreadyPaid));
        co_return;
    }
    const std::shared_ptr<const OrderWithDetails> order = state().model.order;
    if (order && order->order.invoiceId && _c.invoices) {
        std::shared_ptr<InvoicesDaoContract> invoices = _c.invoices();
        const std::optional<db::Invoice> invoice = co_await invoices->getById(*order->order.invoiceId);
        if (invoice && invoice->status != "DRAFT") {
            emit(OrderState::permissionDenied(state().model, kInvoiceIssued));
            co_return;
        }
    }
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    const std::optional<GuardRefusal> refusal = guardRefusalOf(failure);
    if (!refusal) std::rethrow_exception(failure);
    emit(refusal->nonMaltaVat ? OrderState::nonMaltaVatRefused(state().model, refusal->message)
                              : OrderState::permissionDenied(state().model, refusal->message));
}

QCoro::Task<void> OrderBloc::settled(Body body) {
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    settleOne();
    if (failure) std::rethrow_exception(failure);
}

void OrderBloc::settleOne() {
    if (_pendingDiscountEdits > 0) --_pendingDiscountEdits;
    if (_pendingDiscountEdits == 0 && _settleSignal) {
        std::shared_ptr<OrderBlocGate> signal = std::move(_settleSignal);
        _settleSignal.reset();
        signal->open();
    }
}

QCoro::Task<void> OrderBloc::inPricingChain(Body body) {
    std::shared_ptr<OrderBlocGate> previous = _pricingChainTail;
    auto mine = std::make_shared<OrderBlocGate>();
    _pricingChainTail = mine;
    if (previous && !previous->isOpen()) co_await previous->wait();
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    mine->open();
    if (failure) std::rethrow_exception(failure);
}

// ---- publishing

QCoro::Task<void> OrderBloc::sendToMaster(std::string orderId) {
    const OrderUseCases& uc = *_c.useCases;
    const std::optional<OrderModel> order = co_await uc.getOrderById->call(orderId);
    if (!order) co_return;
    std::vector<OrderableModel> lines = co_await uc.getOrderablesByOrderId->call(orderId);

    std::shared_ptr<DiscountApplicationsDataProvider> applicationsStore = _c.discountApplications->getProvider();
    auto readApplications = _c.database->read(
        [](db::Executor& executor, const std::shared_ptr<DiscountApplicationsDataProvider>& store,
           const std::string& id) { return store->getForOrderWithTrashed(executor, id); },
        applicationsStore, orderId);
    std::vector<db::DiscountApplication> applications = co_await std::move(readApplications);

    std::vector<std::string> applicationIds;
    for (const auto& application : applications) applicationIds.push_back(application.id);
    std::vector<db::DiscountAllocation> allocations;
    if (!applicationIds.empty()) {
        std::shared_ptr<DiscountAllocationsDataProvider> allocationsStore = _c.discountAllocations->getProvider();
        auto readAllocations = _c.database->read(
            [](db::Executor& executor, const std::shared_ptr<DiscountAllocationsDataProvider>& store,
               const std::vector<std::string>& ids) { return store->getForApplicationIdsWithTrashed(executor, ids); },
            allocationsStore, applicationIds);
        allocations = co_await std::move(readAllocations);
    }
    std::vector<db::DiscountLimitApproval> approvals =
        co_await _c.database->read(&pricing_storage::DiscountLimitApprovalsDao::getForOrder, orderId);

    if (isClosed()) co_return;
    add(OrderBlocUpdated{SyncOrderJobPayload{*order, std::move(lines), std::move(applications),
                                             std::move(allocations), std::move(approvals)}});
}

QCoro::Task<void> OrderBloc::onOrderUpdated(const OrderBlocUpdated&, Emitter&) { co_return; }

QCoro::Task<void> OrderBloc::onSyncOrder(const SyncOrder& event, Emitter&) {
    std::optional<std::string> orderId = event.orderId;
    if (!orderId && state().model.order) orderId = state().model.order->order.id;
    if (!orderId) co_return;
    co_await sendToMaster(*orderId);
}

// ---- watching the order row

QCoro::Task<void> OrderBloc::onOrderWatch(const OrderWatch& event, Emitter&) {
    try {
        if (_watchedOrderId == event.orderId) co_return;
        closeOrderStreamListener();
        openOrderStreamListener(event.orderId);
    } catch (...) {
        _c.log->error("Error", std::current_exception());
    }
}

void OrderBloc::openOrderStreamListener(const std::string& orderId) {
    _c.log->log(LogLevel::verbose, "Listening to order " + orderId);
    _watchedOrderId = orderId;
    _lastWatchedRow.reset();
    std::weak_ptr<Bloc> weak = weak_from_this();
    _orderStreamSubscription = _c.orders->watchOrderById(
        orderId,
        [this, weak, orderId](const std::optional<OrderModel>& row) {
            const auto self = weak.lock();
            if (!self || isClosed() || !row) return;
            if (_lastWatchedRow && *_lastWatchedRow == *row) return;
            _lastWatchedRow = *row;
            add(OrderStreamUpdated{orderId, *row});
        },
        [this, weak](std::exception_ptr error) {
            if (weak.lock()) _c.log->log(LogLevel::warning, "Error in order watcher", error);
        });
}

void OrderBloc::closeOrderStreamListener() {
    _c.log->info("Stopping the order listener");
    _orderStreamSubscription.reset();
    _watchedOrderId.reset();
    _lastWatchedRow.reset();
}

QCoro::Task<void> OrderBloc::onOrderStreamUpdated(const OrderStreamUpdated& event, Emitter& emit) {
    if (event.orderId != _watchedOrderId) co_return;
    emit(OrderState::of(OrderStateKind::orderFetchInProgress, state().model));
    const bool withStock = _c.includeInventoryItems && _c.includeInventoryItems->value();
    OrderWithDetails read =
        co_await _c.orders->getOrderByIdWithDetails(event.data.id.value_or(""), locationId(), withStock);
    if (emit.isDone()) co_return;
    const std::shared_ptr<const OrderWithDetails>& held = state().model.order;
    if (held && held->order.id != read.order.id) co_return;
    OrderBlocModel model = state().model;
    model.order = shareOrderWithDetails(std::move(read));
    model.selectedCourse = model.selectedCourse.value_or(1);
    emit(OrderState::of(OrderStateKind::orderFetchCompleted, std::move(model)));
}

// ---- refusals

QCoro::Task<bool> OrderBloc::isTrashTable() {
    const std::shared_ptr<const OrderWithDetails> order = state().model.order;
    if (!order || !order->order.tableId) co_return false;
    const std::string tableId = *order->order.tableId;
    const std::optional<std::string> trash = co_await _c.trashTable->call();
    co_return trash && *trash == tableId;
}

bool OrderBloc::denyIfTrashTable(Emitter& emit, const std::string& message) {
    emit(OrderState::permissionDenied(state().model, message));
    return true;
}

bool OrderBloc::isLockedReturnLine(const std::string& orderableId) const {
    const auto& order = state().model.order;
    if (!order) return false;
    for (const auto& id : order->lockedGiftReceiptReturnOrderableIds()) {
        if (id == orderableId) return true;
    }
    return false;
}

bool OrderBloc::denyIfLockedReturnLine(Emitter& emit, const std::string& orderableId) {
    if (!isLockedReturnLine(orderableId)) return false;
    emit(OrderState::permissionDenied(state().model, "A returned gift-receipt item can't be removed or changed."));
    return true;
}

QCoro::Task<std::shared_ptr<const OrderWithDetails>> OrderBloc::savedOrderOr(std::string orderId) {
    std::exception_ptr failure;
    try {
        const bool withStock = _c.includeInventoryItems && _c.includeInventoryItems->value();
        OrderWithDetails read = co_await _c.orders->getOrderByIdWithDetails(orderId, locationId(), withStock);
        co_return shareOrderWithDetails(std::move(read));
    } catch (...) {
        failure = std::current_exception();
    }
    _c.log->error("Failed to read order " + orderId + " again", failure);
    co_return state().model.order;
}

}  // namespace brelo::ordering
