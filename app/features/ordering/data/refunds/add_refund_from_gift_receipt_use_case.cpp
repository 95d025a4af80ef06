#include "app/features/ordering/data/refunds/add_refund_from_gift_receipt_use_case.h"

#include "app/database/executor.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/refunds/gift_receipt_return_note.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

constexpr const char* kGiftReturnRefundPermission = "pos.order_item.refund";
constexpr const char* kGiftReturnExpiredOverride = "pos.gift_receipt.expired.override";

// The fields a return row never carries over from the sold row.
void clearGiftReturnRowFields(OrderableModel& row) {
    row.discountId.reset();
    row.discountType.reset();
    row.discountPrecision.reset();
    row.discountAmount.reset();
    row.discountTotal.reset();
    row.processedAt.reset();
    row.deletedAt.reset();
    row.firedAt.reset();
}

void setGiftReturnAmounts(OrderableModel& row, std::int64_t amount) {
    row.unitPrice = amount;
    row.originalUnitPrice = amount;
    row.discountedUnitPrice = amount;
    row.totalAmount = amount;
    row.undiscountedTotal = amount;
}

// A gift receipt's return entering the sale, as one transaction: the order row when the sale
// was empty, the return line with its children, and the order's totals.
struct GiftReturnJob {
    std::shared_ptr<const OrderableDataProvider> lines;
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    std::vector<OrderableModel> rows;
    std::string orderId;
    std::optional<OrderTotalsStore> totals;

    UpsertedEmptyOrder write(db::Executor& tx) const {
        UpsertedEmptyOrder opened;
        if (orderRow && orderRow->runIn) opened = orderRow->runIn(tx);
        for (const auto& row : rows) lines->insertOrderable(tx, row);
        return opened;
    }

    static UpsertedEmptyOrder run(db::Executor& tx, GiftReturnJob job) {
        UpsertedEmptyOrder opened = job.write(tx);
        job.totals->storeByIdIn(tx, job.orderId);
        return opened;
    }
};

}  // namespace

AddRefundFromGiftReceiptUseCase::AddRefundFromGiftReceiptUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

std::vector<OrderableModel> AddRefundFromGiftReceiptUseCase::returnRows(const GiftReceiptReturnRequest& request,
                                                                        const std::string& returnLineId,
                                                                        const std::vector<std::string>& childIds,
                                                                        MarkedTime timestamp) {
    std::vector<OrderableModel> rows;
    OrderableModel line = request.sourceOrderable;
    line.id = returnLineId;
    line.orderId = request.orderId;
    line.parentOrderableId.reset();
    line.quantity = 1;
    line.unitCurrency = db::CurrencyEnum::euro;
    line.totalCurrency = db::CurrencyEnum::euro;
    setGiftReturnAmounts(line, request.unitValuePaid);
    line.vatAmount = request.unitVatAmount;
    line.notes = giftReceiptReturnNote(request.acceptExpired, request.giftReceiptId);
    line.isRefund = 1;
    line.refundedOrderableId = request.sourceOrderable.id;
    line.isProcessed = 0;
    line.createdAt = timestamp;
    line.updatedAt = timestamp;
    clearGiftReturnRowFields(line);
    rows.push_back(std::move(line));

    for (std::size_t i = 0; i < request.sourceChildren.size(); ++i) {
        const OrderableModel& source = request.sourceChildren[i];
        OrderableModel child = source;
        child.id = childIds.at(i);
        child.orderId = request.orderId;
        child.parentOrderableId = returnLineId;
        child.quantity = 1;
        child.unitCurrency = db::CurrencyEnum::euro;
        child.totalCurrency = db::CurrencyEnum::euro;
        setGiftReturnAmounts(child, source.unitPrice.value_or(0));
        child.vatAmount = source.vatAmount;
        child.notes.reset();
        child.isRefund = 1;
        child.refundedOrderableId = source.id;
        child.isProcessed = 0;
        child.createdAt = timestamp;
        child.updatedAt = timestamp;
        clearGiftReturnRowFields(child);
        rows.push_back(std::move(child));
    }
    return rows;
}

QCoro::Task<std::optional<std::string>> AddRefundFromGiftReceiptUseCase::call(GiftReceiptReturnRequest request,
                                                                              OrderWithDetails order) {
    const auto holds = [this](const char* key) { return _c.permissions && _c.permissions->has(key); };
    if (request.isFiscalReceiptEnabled && !holds(kGiftReturnRefundPermission)) throw RefundDeniedException();
    if (request.acceptExpired && !holds(kGiftReturnExpiredOverride)) throw ExpiredGiftReceiptOverrideDeniedException();
    _c.saleGate->assertSaleAllowed();
    if (order.giftReceiptIdsBeingReturned().contains(request.giftReceiptId)) co_return std::nullopt;

    const std::string returnLineId = ulidToUuid(newUlid());
    const MarkedTime now = MarkedTime::localAt(_c.clock->nowMicros());
    if (request.currency != "EUR") throw std::runtime_error("Invalid json value: " + request.currency);

    std::vector<std::string> childIds;
    for (std::size_t i = 0; i < request.sourceChildren.size(); ++i) childIds.push_back(ulidToUuid(newUlid()));

    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    if (order.orderItems.empty()) {
        orderRow = _c.upsertOrder->prepare(request.orderId, UpsertOrderParams{.orderWithDetails = order});
    }
    auto lines = _c.lines->orderablesDataSource();
    GiftReturnJob job{.lines = lines,
                      .orderRow = orderRow,
                      .rows = returnRows(request, returnLineId, childIds, now),
                      .orderId = request.orderId,
                      .totals = _c.persistTotals->inJob()};
    auto write = lines->runInTransaction(&GiftReturnJob::run, std::move(job));
    const UpsertedEmptyOrder opened = co_await std::move(write);
    if (orderRow) {
        auto report = _c.upsertOrder->afterCommit(*orderRow, opened);
        co_await std::move(report);
    }
    co_return returnLineId;
}

}  // namespace brelo::ordering
