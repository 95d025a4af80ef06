#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/catalogue/data/fees_dao.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/data/line_additions/single_line_write.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/domain/usecases/order_queries.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

// A refund fee entering the sale, planned over the sale's latest refund line as stored.
struct RefundFeeJob {
    std::int64_t refundFeeId = 0;
    std::int64_t device = 0;
    std::shared_ptr<const VatCacheState> vats;
    std::shared_ptr<const CalculateVatUseCase> vat;
    SingleLineWrite write;

    static SingleLineWrite::Done run(db::Executor& tx, const RefundFeeJob& job) {
        const std::string& orderId = job.write.orderId;
        const std::optional<OrderableModel> last = job.write.lines->getLastRefundOrderedItem(tx, orderId);
        const bool merge = last && last->isRefund.value_or(0) == 1 &&
                           last->orderableId == std::to_string(job.refundFeeId) &&
                           (!last->posDeviceId || *last->posDeviceId == job.device);
        const std::int64_t quantity = merge ? last->quantity.value_or(0) + 1 : 1;

        const auto fee = db::daos::FeesDao::getFeeById(tx, job.refundFeeId);
        if (!fee) throw std::runtime_error(AddRefundFeeUseCase::kFeeNotFound + std::to_string(job.refundFeeId));
        const std::optional<VatModel> rate = fee->vatRateId ? job.vats->getById(*fee->vatRateId) : std::nullopt;
        const std::int64_t amount = fee->amount.value_or(0);
        const std::int64_t vatAmount = job.vat->call(rate, Money::fromInt(amount * quantity));
        const std::int64_t total = fee->amount ? amount * quantity : 0;

        SingleLineWrite write = job.write;
        if (merge) {
            write.update = OrderableUpdate{.id = *last->id, .quantity = quantity, .totalAmount = total,
                                           .vatAmount = vatAmount, .isRefund = true};
        } else {
            write.line = FeeRepositoryImp::refundFeeLine(job.refundFeeId, orderId, 1, total, fee->amount, vatAmount,
                                                         fee->vatRateId, job.device);
        }
        return SingleLineWrite::run(tx, write);
    }
};

}  // namespace

AddRefundFeeUseCase::AddRefundFeeUseCase(std::shared_ptr<order_lines::OrderableRepository> lines,
                                         std::shared_ptr<const CalculateVatUseCase> vat,
                                         std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                                         std::shared_ptr<VatCacheState> vats,
                                         std::shared_ptr<PersistOrderTotalsUseCase> persistTotals,
                                         std::shared_ptr<const DeviceRoleState> roleState)
    : _lines(std::move(lines)),
      _vat(std::move(vat)),
      _upsertOrder(std::move(upsertOrder)),
      _vats(std::move(vats)),
      _persistTotals(std::move(persistTotals)),
      _roleState(std::move(roleState)) {}

QCoro::Task<OrderWithDetails> AddRefundFeeUseCase::call(std::int64_t refundFeeId, std::string orderId,
                                                        OrderWithDetails order) {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");

    auto lines = _lines->orderablesDataSource();
    // The order row (when the sale has none yet) and the fee line: both or neither.
    RefundFeeJob job{.refundFeeId = refundFeeId,
                     .device = _roleState->posDeviceId(),
                     .vats = _vats->snapshot(),
                     .vat = _vat,
                     .write = SingleLineWrite{.lines = lines,
                                              .orderRow = PendingOrderRow::prepare(*_upsertOrder, orderId, std::move(order)),
                                              .orderId = orderId,
                                              .totals = _persistTotals->inJob()}};
    const std::optional<UpsertOrderUseCase::Prepared> orderRow = job.write.orderRow.row;
    auto write = lines->runInTransaction(&RefundFeeJob::run, std::move(job));
    SingleLineWrite::Done done = co_await std::move(write);
    if (orderRow) {
        auto report = _upsertOrder->afterCommit(*orderRow, done.opened);
        co_await std::move(report);
    }
    co_return std::move(done.stored);
}

}  // namespace brelo::ordering
