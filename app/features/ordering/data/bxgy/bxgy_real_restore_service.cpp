#include "app/features/ordering/data/bxgy/bxgy_real_restore_service.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/order_storage/data/local_bxgy_offer_sources_dao.h"
#include "app/features/ordering/domain/bxgy/bxgy_orderable_builder.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/utils/clock.h"

#include <algorithm>

namespace brelo::ordering {

namespace {

std::int64_t restoreTimes(std::int64_t a, std::int64_t b) {
    return DiscountMath::narrow(static_cast<DiscountMath::Int128>(a) * b);
}

std::optional<std::int64_t> restoreMicros(const std::optional<MarkedTime>& time) {
    return time ? std::optional<std::int64_t>(time->micros) : std::nullopt;
}

}  // namespace

BxgyRealRestoreService::BxgyRealRestoreService(std::shared_ptr<const BxgyOrderableBuilder> builder)
    : _builder(std::move(builder)) {}

BxgyRealRestoreResult BxgyRealRestoreService::restore(const BxgyJob& job, const std::vector<OrderableModel>& lines,
                                                      const BxgyRestoreService::DiscountIds& bxgyIds,
                                                      const BxgyRestoreService::LinksByRow& links) const {
    const auto managed = BxgyRestoreService::findManagedRows(lines, bxgyIds);
    if (managed.empty()) return {};

    BxgyRealRestoreResult result;
    result.changed = true;
    result.restoredSiblings = BxgyRestoreService::planRestore(lines, bxgyIds, links);
    for (const auto& entry : result.restoredSiblings) {
        const auto& sibling = entry.sibling;
        if (!sibling.id) continue;
        const std::int64_t quantity = entry.baseQuantity() + entry.buyUnits + entry.getUnits;
        const std::int64_t unitPrice = BxgyOrderableBuilder::listPriceOf(sibling);
        const std::int64_t discounted = sibling.discountedUnitPrice.value_or(sibling.unitPrice.value_or(0));
        const std::int64_t vat = _builder->vatFor(restoreTimes(quantity, discounted), sibling.vatId, job.scope.vatRates);
        job.lines().bxgySetQuantityAndRestore(job.executor, *sibling.id, quantity, unitPrice, discounted, vat);

        const std::int64_t before = sibling.quantity.value_or(0);
        if (!sibling.deletedAt && before > 0 && before != quantity)
            result.quantityChanges.emplace_back(*sibling.id, BxgyRestoreQtyChange{before, quantity});

        const auto restored = entry.restoredLine();
        if (restored.isProcessed != sibling.isProcessed || restored.processedAt != sibling.processedAt ||
            restored.firedAt != sibling.firedAt) {
            job.lines().bxgySetKitchenState(job.executor, restoreMicros(restored.firedAt), *sibling.id,
                                            restored.isProcessed.value_or(0), restoreMicros(restored.processedAt));
        }
    }

    const auto moved = BxgyRestoreService::findMovedRows(lines, bxgyIds, links);
    std::set<std::string> movedIds;
    for (const auto& row : moved) {
        detach(job, row);
        if (row.id) movedIds.insert(*row.id);
        if (row.id && row.discountType == db::DiscountTypeEnum::buyXGetY) result.detachedOfferRowIds.push_back(*row.id);
    }
    for (const auto& row : managed) {
        if (!row.id || movedIds.count(*row.id)) continue;
        job.lines().deleteOrderable(job.executor, *row.id);
        result.deletedRowIds.push_back(*row.id);
    }
    return result;
}

void BxgyRealRestoreService::detach(const BxgyJob& job, const OrderableModel& row) const {
    if (!row.id) return;
    if (row.discountType == db::DiscountTypeEnum::buyXGetY) {
        const auto plain = BxgyRestoreService::plainLine(row);
        const std::int64_t total = plain.totalAmount.value_or(0);
        LineDiscountSummary summary;
        summary.id = *row.id;
        summary.discountAmount = std::nullopt;
        summary.discountType = std::nullopt;
        summary.discountTotal = 0;
        summary.discountedUnitPrice = plain.discountedUnitPrice.value_or(0);
        summary.totalAmount = total;
        summary.undiscountedTotal = plain.undiscountedTotal.value_or(total);
        summary.vatAmount = _builder->vatFor(total, row.vatId, job.scope.vatRates);
        job.lines().writeLineDiscountSummary(job.executor, summary);
    }
    job.lines().bxgyClearOfferDiscountId(job.executor, *row.id);
}

// ---- settling a voided offer or buy row --------------------------------------------------------

BxgyVoidSettleService::BxgyVoidSettleService(std::shared_ptr<AppDatabase> database,
                                             std::shared_ptr<const DiscountApplicationsWriter> writer,
                                             std::shared_ptr<const BxgyOfferRowSplit> split,
                                             std::shared_ptr<const DeviceRoleState> role,
                                             std::shared_ptr<const Clock> clock)
    : _database(std::move(database)), _writer(std::move(writer)), _split(std::move(split)), _role(std::move(role)),
      _clock(std::move(clock)) {}

std::optional<std::string> BxgyVoidSettleService::settle(const BxgyJob& job, const OrderableModel& line,
                                                         std::int64_t units) const {
    if (!line.id || !line.orderId || units <= 0) return std::nullopt;
    const auto bxgyIds = pricing_storage::BxgyRulesDao::getBxgyDiscountIds(job.executor);
    if (!BxgyRestoreService::isManaged(line, bxgyIds)) return std::nullopt;

    std::string rowId;
    if (units < line.quantity.value_or(0)) {
        try {
            rowId = _split->split(job, line, units);
        } catch (const BxgyOfferRowSplit::OptionQuantityRefused&) {
            throw OfferRowVoidSplitException(*line.id);
        }
        db::daos::LocalBxgyOfferSourcesDao::takeUnits(job.executor, *line.id, units);
    } else {
        db::daos::LocalBxgyOfferSourcesDao::deleteForOfferRows(job.executor, {*line.id});
        rowId = *line.id;
    }

    if (const auto row = job.lines().getOrderableById(job.executor, rowId)) {
        const std::int64_t quantity = row->quantity.value_or(units);
        const std::int64_t total = row->totalAmount.value_or(0);
        const std::int64_t unitPrice = quantity < 1 ? total : DiscountMath::roundedShare(total, 1, quantity);
        job.lines().bxgySettleVoidedRow(job.executor, rowId, total, unitPrice, row->vatAmount.value_or(0));
        _writer->removeBxgyAllocationsForOrderable(job.executor, job.scope, rowId);
        _writer->cleanupNonBxgyAllocationsForRemovedOrderable(job.executor, job.scope, rowId);
    }
    return rowId;
}

BxgyVoidSettleService::Prepared BxgyVoidSettleService::prepare() const {
    return Prepared{_writer->scope(), _clock->nowMicros(), _role->posDeviceId()};
}

QCoro::Task<std::optional<std::string>> BxgyVoidSettleService::settle(OrderableModel line, std::int64_t units) const {
    auto prepared = prepare();
    auto task = _database->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const BxgyVoidSettleService* self, const Prepared& job, const OrderableModel& row,
           std::int64_t count) {
            return self->settle(BxgyJob{executor, job.scope, job.nowMicros, job.posDeviceId}, row, count);
        },
        this, std::move(prepared), std::move(line), units);
    co_return co_await std::move(task);
}

}  // namespace brelo::ordering
