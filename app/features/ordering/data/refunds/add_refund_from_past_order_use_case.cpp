#include "app/features/ordering/data/refunds/add_refund_from_past_order_use_case.h"

#include "app/data/database_module.h"
#include "app/features/ordering/data/refunds/load_refundable_past_order_lines_use_case.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <map>
#include <optional>

namespace brelo::ordering {

namespace {

constexpr const char* kPastOrderRefundNeedsFiscalTill = "Refunds from a past order are only available on EXO tills.";
constexpr const char* kPastOrderRefundSameOrder = "An order's items can't be refunded into the same order.";
constexpr const char* kPastOrderRefundNothingPicked = "Pick at least one item to refund.";
constexpr const char* kPastOrderRefundFewerLeft =
    " has fewer items left to refund. Someone may have refunded it already. Open the order again.";
constexpr const char* kPastOrderRefundWholeOnly = " is sold by weight. It can only be refunded whole.";
constexpr const char* kPastOrderRefundPermissionKey = "pos.order_item.refund";

// Refunds of a past order's lines entering the sale, as one transaction: the past order read
// and judged again, the order row when the sale was empty, the refund rows, and the order's
// totals.
struct PastOrderRefundJob {
    std::shared_ptr<const OrderableDataProvider> lines;
    LoadRefundablePastOrderLinesUseCase::ReadInputs inputs;
    std::string sourceOrderId;
    std::vector<std::pair<std::string, std::int64_t>> picked;
    MarkedTime now;
    std::string orderId;
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    std::optional<OrderTotalsStore> totals;

    struct Done {
        UpsertedEmptyOrder opened;
        std::vector<OrderableModel> rows;
    };

    Done write(db::Executor& tx) const {
        const PastOrderRefundReading reading = LoadRefundablePastOrderLinesUseCase::read(tx, inputs, sourceOrderId);
        LoadRefundablePastOrderLinesUseCase::refuseUnlessRefundable(reading, {});
        std::map<std::string, const RefundablePastOrderLine*> byId;
        for (const auto& line : reading.lines) {
            if (line.line().id) byId.emplace(*line.line().id, &line);
        }
        std::vector<OrderableModel> rows;
        for (const auto& [lineId, units] : picked) {
            const auto found = byId.find(lineId);
            if (found == byId.end()) throw PastOrderRefundException(std::string("An item") + kPastOrderRefundFewerLeft);
            const RefundablePastOrderLine& refundable = *found->second;
            if (units > refundable.refundableQuantity()) {
                throw PastOrderRefundException(refundable.name() + kPastOrderRefundFewerLeft);
            }
            if (refundable.wholeLineOnly() && units != refundable.line().quantity.value_or(0)) {
                throw PastOrderRefundException(refundable.name() + kPastOrderRefundWholeOnly);
            }
            auto built = buildPastOrderRefundRows(
                refundable, [] { return ulidToUuid(newUlid()); }, now, orderId, units);
            for (auto& row : built) rows.push_back(std::move(row));
        }
        UpsertedEmptyOrder opened;
        if (orderRow && orderRow->runIn) opened = orderRow->runIn(tx);
        for (const auto& row : rows) lines->insertOrderable(tx, row);
        return Done{std::move(opened), std::move(rows)};
    }

    static Done run(db::Executor& tx, PastOrderRefundJob job) {
        Done done = job.write(tx);
        job.totals->storeByIdIn(tx, job.orderId);
        return done;
    }
};

}  // namespace

AddRefundFromPastOrderUseCase::AddRefundFromPastOrderUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<std::vector<OrderableModel>> AddRefundFromPastOrderUseCase::call(
    std::string orderId, bool isFiscalReceiptEnabled, OrderWithDetails order,
    std::map<std::string, std::int64_t> quantities, std::string sourceOrderId) {
    if (!isFiscalReceiptEnabled) throw PastOrderRefundException(kPastOrderRefundNeedsFiscalTill);
    if (!_c.permissions || !_c.permissions->has(kPastOrderRefundPermissionKey)) throw RefundDeniedException();
    if (sourceOrderId == orderId) throw PastOrderRefundException(kPastOrderRefundSameOrder);
    std::vector<std::pair<std::string, std::int64_t>> picked;
    for (auto& entry : quantities) {
        if (entry.second > 0) picked.push_back(std::move(entry));
    }
    if (picked.empty()) throw PastOrderRefundException(kPastOrderRefundNothingPicked);
    _c.saleGate->assertSaleAllowed();

    // The money of the past order is judged on this thread, right before the write; the rest
    // of the loading runs again inside the write's transaction.
    auto load = _c.load;
    auto checking = load->call(sourceOrderId);
    (void)co_await std::move(checking);

    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    if (order.orderItems.empty()) {
        orderRow = _c.upsertOrder->prepare(orderId, UpsertOrderParams{.orderWithDetails = order});
    }
    auto lines = _c.lines->orderablesDataSource();
    PastOrderRefundJob job{.lines = lines,
                           .inputs = load->readInputs(),
                           .sourceOrderId = sourceOrderId,
                           .picked = std::move(picked),
                           .now = MarkedTime::localAt(_c.clock->nowMicros()),
                           .orderId = orderId,
                           .orderRow = orderRow,
                           .totals = _c.persistTotals->inJob()};
    auto write = lines->runInTransaction(&PastOrderRefundJob::run, std::move(job));
    PastOrderRefundJob::Done written = co_await std::move(write);
    if (orderRow) {
        auto report = _c.upsertOrder->afterCommit(*orderRow, written.opened);
        co_await std::move(report);
    }
    co_return std::move(written.rows);
}

}  // namespace brelo::ordering
