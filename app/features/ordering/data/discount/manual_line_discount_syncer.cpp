#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"

#include "app/features/ordering/domain/discount/discount_removal.h"

#include "app/data/database_module.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/discount/discount_write_request.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace brelo::ordering {

using db::DiscountTypeEnum;

std::string manualDiscountMoneyText(std::int64_t minorUnits) {
    const bool negative = minorUnits < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(minorUnits + 1)) + 1 : static_cast<std::uint64_t>(minorUnits);
    std::string whole = std::to_string(magnitude / 100);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
    const std::uint64_t cents = magnitude % 100;
    return std::string(negative ? "-" : "") + "\u20AC" + whole + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

namespace {

// The value kept on the application: hundredths of a percent, or the amount in minor units.
std::int64_t manualValueOf(const CalculatedDiscountEntity& priced) {
    if (priced.discountType() == DiscountTypeEnum::percentage) return priced.discountPercentage * 100;
    return priced.discountAmount.toCents();
}

std::int64_t parentAllocationFor(const CalculatedDiscountEntity& priced) {
    const std::int64_t undiscounted = priced.unDiscountedTotalPrice().toCents();
    const std::int64_t saving = priced.discountType() == DiscountTypeEnum::percentage
                                    ? DiscountMath::percentageSaving(manualValueOf(priced), undiscounted)
                                    : undiscounted - priced.discountedTotalPrice.toCents();
    return std::max<std::int64_t>(0, saving);
}

}  // namespace

// What one job of the syncer works with: the providers and the writer's scope chosen on the
// GUI thread before the job was sent.
struct ManualLineDiscountSyncer::Job {
    std::shared_ptr<const DiscountApplicationsWriter> writer;
    DiscountApplicationsWriter::Scope scope;
    std::shared_ptr<const OrderableDataProvider> lines;
    std::shared_ptr<const CalculateDiscountUseCase> calculate;

    std::optional<db::DiscountApplication> findExisting(db::Executor& executor, const std::string& orderId,
                                                        const std::string& orderableId) const {
        return scope.applications->findManualLineDiscountForOrderable(executor, orderId, orderableId);
    }

    std::vector<DiscountTargetUnitDto> addonTargetsForParent(db::Executor& executor, const std::string& orderableId,
                                                             std::int64_t wholePercent) const {
        std::vector<DiscountTargetUnitDto> targets;
        if (wholePercent <= 0) return targets;
        for (const auto& child : lines->getOrderablesByParentOrderableId(executor, orderableId)) {
            if (child.orderableType != db::OrderableTypeEnum::addon || child.deletedAt || !child.id) continue;
            const std::int64_t price = child.unitPrice.value_or(child.originalUnitPrice.value_or(0));
            const std::int64_t quantity = child.quantity.value_or(0);
            if (price * quantity < 1) continue;
            DiscountEntity entity;
            entity.quantity = quantity;
            entity.originalUnitPrice = Money::fromInt(price);
            entity.unitPrice = Money::fromInt(price);
            entity.quantityDivisor = 1;
            entity.discountPercentage = wholePercent;
            const auto priced = calculate->call(entity);
            const std::int64_t saving = priced.unDiscountedTotalPrice().toCents() - priced.discountedTotalPrice.toCents();
            if (saving >= 1) targets.push_back({*child.id, saving});
        }
        return targets;
    }

    void writeManual(db::Executor& executor, const std::optional<db::DiscountApplication>& existing, bool percentage,
                     const std::string& orderId, const std::string& orderableId, std::int64_t lineAllocation,
                     std::int64_t value, std::int64_t wholePercent,
                     const std::optional<DiscountAttribution>& attribution) const {
        const DiscountTypeEnum valueType = percentage ? DiscountTypeEnum::percentage : DiscountTypeEnum::fixedAmount;
        const std::string title = percentage ? "Manual " + std::to_string(wholePercent) + "%"
                                             : "Manual " + manualDiscountMoneyText(value);
        std::vector<DiscountTargetUnitDto> targets = {{orderableId, lineAllocation}};
        if (percentage) {
            for (auto& target : addonTargetsForParent(executor, orderableId, wholePercent)) {
                targets.push_back(std::move(target));
            }
        }
        std::int64_t total = 0;
        for (const auto& target : targets) total += target.amount;

        if (existing && existing->valueType == valueType) {
            const auto allocations = scope.allocations->getForApplication(executor, existing->id);
            std::set<std::string> allocatedLines;
            for (const auto& allocation : allocations) allocatedLines.insert(allocation.allocatableId.value_or(""));
            std::set<std::string> targetLines;
            for (const auto& target : targets) targetLines.insert(target.orderableId);
            if (allocations.size() == allocatedLines.size() && allocatedLines == targetLines) {
                scope.applications->updateValueAndTitle(executor, attribution, existing->id, title, total, value);
                for (const auto& target : targets) {
                    for (const auto& allocation : allocations) {
                        if (allocation.allocatableId == target.orderableId) {
                            scope.allocations->updateAmount(executor, allocation.id, target.amount);
                        }
                    }
                }
                // The line columns follow the changed allocations.
                for (const auto& target : targets) writer->recomputeLineSummary(executor, scope, target.orderableId);
                return;
            }
        }
        if (existing) writer->remove(executor, scope, existing->id);
        if (total <= 0) return;
        writer->apply(executor, scope,
                      DiscountWriteRequestDto({.orderId = orderId,
                                               .title = title,
                                               .type = db::DiscountApplicationTypeEnum::manual,
                                               .valueType = valueType,
                                               .value = value,
                                               .targetSelection = db::DiscountTargetSelectionEnum::explicit_,
                                               .allocationMethod = db::DiscountAllocationMethodEnum::one,
                                               .targets = std::move(targets),
                                               .salesChannel = "POS",
                                               .attribution = attribution ? attribution
                                                                          : DiscountAttribution::of(existing)}));
    }
};

ManualLineDiscountSyncer::ManualLineDiscountSyncer(
    std::shared_ptr<AppDatabase> database, std::shared_ptr<const DynamicDiscountApplicationsDataProvider> applications,
    std::shared_ptr<const DynamicDiscountAllocationsDataProvider> allocations,
    std::shared_ptr<const DynamicOrderableDataProvider> lines, std::shared_ptr<const DiscountApplicationsWriter> writer,
    std::shared_ptr<const CalculateDiscountUseCase> calculate)
    : _database(std::move(database)),
      _applications(std::move(applications)),
      _allocations(std::move(allocations)),
      _lines(std::move(lines)),
      _writer(std::move(writer)),
      _calculate(std::move(calculate)) {}

std::shared_ptr<const ManualLineDiscountSyncer::Job> ManualLineDiscountSyncer::prepare() const {
    auto scope = _writer->scope();
    scope.applications = _applications->getProvider();
    scope.allocations = _allocations->getProvider();
    return std::make_shared<const Job>(Job{_writer, std::move(scope), _lines->getProvider(), _calculate});
}

#define BRELO_MANUAL_SYNC_JOB() auto job = prepare()

std::shared_ptr<const ManualLineDiscountSyncer::Job> ManualLineDiscountSyncer::jobFor(
    DiscountApplicationsWriter::Scope scope) const {
    auto lines = scope.orderables;
    return std::make_shared<const Job>(Job{_writer, std::move(scope), std::move(lines), _calculate});
}

void ManualLineDiscountSyncer::splitManualLineDiscountIn(db::Executor& executor, const Job& job,
                                                         std::int64_t newDiscount, const std::string& newOrderableId,
                                                         std::int64_t sourceDiscountLeft,
                                                         const std::string& sourceOrderId,
                                                         const std::string& sourceOrderableId,
                                                         const std::string& newOrderId) {
    const auto existing = job.findExisting(executor, sourceOrderId, sourceOrderableId);
    if (!existing) return;
    const bool percentage = existing->valueType == DiscountTypeEnum::percentage;
    const std::int64_t value = existing->value.value_or(0);
    if (sourceDiscountLeft < 1) {
        job.writer->remove(executor, job.scope, existing->id);
    } else {
        job.writeManual(executor, existing, percentage, sourceOrderId, sourceOrderableId, sourceDiscountLeft,
                        percentage ? value : sourceDiscountLeft, value / 100, std::nullopt);
    }
    if (newDiscount > 0) {
        job.writeManual(executor, std::nullopt, percentage, newOrderId, newOrderableId, newDiscount,
                        percentage ? value : newDiscount, value / 100, DiscountAttribution::of(existing));
    }
}

void ManualLineDiscountSyncer::applyManualEditIn(db::Executor& executor, const Job& job,
                                                 const std::optional<DiscountAttribution>& attribution,
                                                 const CalculatedDiscountEntity& priced, const std::string& orderId,
                                                 const std::string& orderableId) {
    const auto existing = job.findExisting(executor, orderId, orderableId);
    const auto type = priced.discountType();
    if (type) {
        job.writeManual(executor, existing, type == DiscountTypeEnum::percentage, orderId, orderableId,
                        parentAllocationFor(priced), manualValueOf(priced), priced.discountPercentage, attribution);
    } else if (existing) {
        job.writer->remove(executor, job.scope, existing->id);
    }
}

void ManualLineDiscountSyncer::rescaleForRecalcIn(db::Executor& executor, const Job& job,
                                                  const CalculatedDiscountEntity& priced, const std::string& orderId,
                                                  const std::string& orderableId) {
    const auto existing = job.findExisting(executor, orderId, orderableId);
    if (!existing) return;
    if (!priced.discountType()) {
        job.writer->remove(executor, job.scope, existing->id);
        return;
    }
    const bool percentage = existing->valueType == DiscountTypeEnum::percentage;
    const std::int64_t value = existing->value.value_or(0);
    const std::int64_t undiscounted = priced.unDiscountedTotalPrice().toCents();
    const std::int64_t allocation = percentage
                                        ? std::max<std::int64_t>(0, DiscountMath::percentageSaving(value, undiscounted))
                                        : std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(0, undiscounted));
    job.writeManual(executor, existing, percentage, orderId, orderableId, allocation, value, value / 100,
                    std::nullopt);
}

void ManualLineDiscountSyncer::settleAddedLineIn(db::Executor& executor, const Job& job,
                                                 const DiscountRemovalJob& clearing,
                                                 const CalculatedDiscountEntity& priced, bool merged,
                                                 const std::optional<DiscountAttribution>& attribution,
                                                 const std::string& orderId, const std::string& orderableId) {
    if (!priced.isFreeItemDiscountType) {
        if (merged) {
            rescaleForRecalcIn(executor, job, priced, orderId, orderableId);
        } else {
            applyManualEditIn(executor, job, attribution, priced, orderId, orderableId);
        }
    }
    ClearDiscountsForOrderUseCase::clearIn(executor, clearing, orderId);
    if (merged) resyncLegacyColumnsIn(executor, job, orderableId);
}

void ManualLineDiscountSyncer::resyncLegacyColumnsIn(db::Executor& executor, const Job& job,
                                                     const std::string& orderableId) {
    job.writer->recomputeLineSummary(executor, job.scope, orderableId);
    for (const auto& child : job.lines->getOrderablesByParentOrderableId(executor, orderableId)) {
        if (child.orderableType == db::OrderableTypeEnum::addon && !child.deletedAt && child.id) {
            job.writer->recomputeLineSummary(executor, job.scope, *child.id);
        }
    }
}

QCoro::Task<void> ManualLineDiscountSyncer::applyManualEdit(std::optional<DiscountAttribution> attribution,
                                                            CalculatedDiscountEntity priced, std::string orderId,
                                                            std::string orderableId) {
    BRELO_MANUAL_SYNC_JOB();
    auto work = _database->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const std::shared_ptr<const Job>& held, const auto&... values) {
            applyManualEditIn(executor, *held, values...);
        },
        job, std::move(attribution), std::move(priced), std::move(orderId), std::move(orderableId));
    co_await std::move(work);
}

QCoro::Task<void> ManualLineDiscountSyncer::rescaleForRecalc(CalculatedDiscountEntity priced, std::string orderId,
                                                             std::string orderableId) {
    BRELO_MANUAL_SYNC_JOB();
    auto work = _database->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const std::shared_ptr<const Job>& held, const auto&... values) {
            rescaleForRecalcIn(executor, *held, values...);
        },
        job, std::move(priced), std::move(orderId), std::move(orderableId));
    co_await std::move(work);
}

QCoro::Task<void> ManualLineDiscountSyncer::splitManualLineDiscount(std::int64_t newDiscount, std::string newOrderableId,
                                                                    std::int64_t sourceDiscountLeft,
                                                                    std::string sourceOrderId,
                                                                    std::string sourceOrderableId,
                                                                    std::string newOrderId) {
    BRELO_MANUAL_SYNC_JOB();
    auto work = _database->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const std::shared_ptr<const Job>& held, const auto&... values) {
            splitManualLineDiscountIn(executor, *held, values...);
        },
        job, newDiscount, std::move(newOrderableId), sourceDiscountLeft, std::move(sourceOrderId),
        std::move(sourceOrderableId), std::move(newOrderId));
    co_await std::move(work);
}

QCoro::Task<std::int64_t> ManualLineDiscountSyncer::splitOrderScopedAllocations(std::string newOrderableId,
                                                                                std::string sourceOrderableId) {
    co_return co_await _writer->splitOrderScopedAllocationsToNewOrderable(std::move(newOrderableId),
                                                                          std::move(sourceOrderableId));
}

namespace {

LineDiscountsForOrder readLineDiscountsForOrder(db::Executor& executor,
                                                const DiscountApplicationsDataProvider& applications,
                                                const DiscountAllocationsDataProvider& allocations,
                                                const std::string& orderId) {
    std::map<std::string, db::DiscountApplication> manual;
    for (auto& application : applications.getForOrder(executor, orderId)) {
        if (application.type == db::DiscountApplicationTypeEnum::manual &&
            application.targetSelection == db::DiscountTargetSelectionEnum::explicit_ && !application.discountId) {
            manual.emplace(application.id, std::move(application));
        }
    }
    LineDiscountsForOrder result;
    for (const auto& allocation : allocations.getForOrderWithParent(executor, orderId)) {
        if (!allocation.allocation.allocatableId) continue;
        const std::string& line = *allocation.allocation.allocatableId;
        result.allocatedLines.insert(line);
        const auto found = manual.find(allocation.allocation.discountApplicationId);
        if (found != manual.end()) result.manualByLine.emplace(line, found->second);
    }
    return result;
}

}  // namespace

QCoro::Task<LineDiscountsForOrder> ManualLineDiscountSyncer::lineDiscountsForOrder(std::string orderId) {
    std::shared_ptr<const DiscountApplicationsDataProvider> applications = _applications->getProvider();
    std::shared_ptr<const DiscountAllocationsDataProvider> allocations = _allocations->getProvider();
    auto read = _database->read(
        [](db::Executor& executor, const std::shared_ptr<const DiscountApplicationsDataProvider>& applications,
           const std::shared_ptr<const DiscountAllocationsDataProvider>& allocations, const std::string& orderId) {
            return readLineDiscountsForOrder(executor, *applications, *allocations, orderId);
        },
        applications, allocations, std::move(orderId));
    co_return co_await std::move(read);
}

LineDiscountsForOrder ManualLineDiscountSyncer::lineDiscountsForOrderIn(db::Executor& executor, const Job& job,
                                                                        const std::string& orderId) {
    return readLineDiscountsForOrder(executor, *job.scope.applications, *job.scope.allocations, orderId);
}

QCoro::Task<void> ManualLineDiscountSyncer::resyncLegacyColumns(std::string orderableId) {
    BRELO_MANUAL_SYNC_JOB();
    auto work = _database->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const std::shared_ptr<const Job>& held, const std::string& id) {
            resyncLegacyColumnsIn(executor, *held, id);
        },
        job, std::move(orderableId));
    co_await std::move(work);
}

QCoro::Task<std::int64_t> ManualLineDiscountSyncer::previewManualEditTotal(CalculatedDiscountEntity priced,
                                                                           std::optional<std::string> orderableId) {
    const auto type = priced.discountType();
    if (!type) co_return 0;
    std::int64_t total = parentAllocationFor(priced);
    if (type != DiscountTypeEnum::percentage || !orderableId) co_return total;
    BRELO_MANUAL_SYNC_JOB();
    auto read = _database->read(
        [](db::Executor& executor, const std::shared_ptr<const Job>& held, const std::string& parentId,
           std::int64_t percentage) {
            std::int64_t sum = 0;
            for (const auto& target : held->addonTargetsForParent(executor, parentId, percentage)) sum += target.amount;
            return sum;
        },
        job, *orderableId, priced.discountPercentage);
    const std::int64_t addons = co_await std::move(read);
    co_return total + addons;
}

#undef BRELO_MANUAL_SYNC_JOB

}  // namespace brelo::ordering
