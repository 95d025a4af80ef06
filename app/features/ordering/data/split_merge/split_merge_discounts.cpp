#include "app/features/ordering/data/split_merge/split_merge_discounts.h"

#include "app/database/database.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/data/repositories/transaction_orderables_dao.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace brelo::ordering {

using db::DiscountTypeEnum;
using db::OrderableTypeEnum;

namespace {

bool splitMergeListHas(const std::vector<std::int64_t>& ids, std::int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool isBlockDiscount(const pricing_storage::DiscountModel& discount) { return discount.applyOnBlocks.value_or(0) == 1; }

// The order's live lines that may carry an order-level discount.
std::vector<OrderableModel> discountableLinesOf(db::Executor& executor, const SplitMergeDiscountContext& context,
                                                const std::string& orderId) {
    std::vector<OrderableModel> lines = context.lines->getOrderablesByOrderId(executor, orderId, false);
    std::erase_if(lines, [&context](const OrderableModel& line) {
        return line.deletedAt.has_value() || DiscountExclusionPolicy::isExcluded(line, context.exclusions);
    });
    return lines;
}

}  // namespace

// ---- context --------------------------------------------------------------------------------

std::optional<std::int64_t> markerDiscountId(const OrderableModel& marker) {
    const std::string text = marker.orderableId.value_or("");
    if (text.empty()) return std::nullopt;
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

std::vector<OrderableModel> liveDiscountMarkers(const std::vector<OrderableModel>& lines) {
    std::vector<OrderableModel> markers;
    for (const auto& line : lines) {
        if (line.orderableType == OrderableTypeEnum::discount && !line.deletedAt) markers.push_back(line);
    }
    return markers;
}

std::optional<pricing_storage::DiscountModel> SplitMergeDiscountContext::discountOf(const OrderableModel& marker) const {
    const auto id = markerDiscountId(marker);
    if (!id) return std::nullopt;
    const auto found = discounts.find(*id);
    if (found == discounts.end()) return std::nullopt;
    return found->second;
}

pricing_storage::DiscountEligibilityResult SplitMergeDiscountContext::eligibilityOf(std::int64_t discountId) const {
    const auto found = eligibility.find(discountId);
    return found == eligibility.end() ? pricing_storage::DiscountEligibilityResult{} : found->second;
}

SplitMergeDiscountContextSource::SplitMergeDiscountContextSource(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

std::shared_ptr<db::Database> SplitMergeDiscountContextSource::database() const {
    return _c.lines->getProvider()->database();
}

QCoro::Task<std::shared_ptr<const SplitMergeDiscountContext>> SplitMergeDiscountContextSource::prepare(
    std::vector<std::string> orderIds) const {
    auto context = std::make_shared<SplitMergeDiscountContext>();
    context->writer = _c.writer;
    context->writerScope = _c.writer->scope();
    context->builder = _c.builder;
    context->lines = _c.lines->getProvider();
    context->orders = _c.orders->getProvider();
    context->clock = _c.clock;

    std::vector<OrderableModel> all;
    for (const auto& orderId : orderIds) {
        auto read = context->lines->getOrderablesByOrderId(orderId);
        auto lines = co_await std::move(read);
        all.insert(all.end(), lines.begin(), lines.end());
    }
    std::set<std::int64_t> ids;
    for (const auto& marker : liveDiscountMarkers(all)) {
        if (const auto id = markerDiscountId(marker)) ids.insert(*id);
    }
    for (const std::int64_t id : ids) {
        auto read = _c.discounts->getDiscountById(id);
        const auto discount = co_await std::move(read);
        if (!discount) continue;
        context->discounts.emplace(id, *discount);
        auto covered = _c.eligibility->call(id, all);
        context->eligibility.emplace(id, co_await std::move(covered));
    }
    auto exclusions = _c.exclusions->exclusions();
    context->exclusions = co_await std::move(exclusions);
    auto predicate = _c.lineFilter->build();
    context->linePredicate = co_await std::move(predicate);
    co_return context;
}

// ---- lines moved between orders ----------------------------------------------------------------

void detachMovedLineDiscountsIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                                const std::string& fromOrderId, const std::string& toOrderId) {
    std::set<std::string> moved;
    for (const auto& line : context.lines->getOrderablesByOrderId(executor, toOrderId, false)) {
        if (line.id) moved.insert(*line.id);
    }
    if (moved.empty()) return;
    const auto& applications = *context.writerScope.applications;
    const auto& allocations = *context.writerScope.allocations;
    std::set<std::string> touched;
    for (const auto& application : applications.getForOrder(executor, fromOrderId)) {
        if (application.deletedAt || application.valueType == DiscountTypeEnum::buyXGetY) continue;
        const auto live = allocations.getForApplication(executor, application.id);
        std::vector<std::string> onMoved;
        std::int64_t kept = 0;
        for (const auto& allocation : live) {
            if (allocation.allocatableId && moved.contains(*allocation.allocatableId)) {
                onMoved.push_back(allocation.id);
                touched.insert(*allocation.allocatableId);
            } else {
                kept += allocation.amount.value_or(0);
            }
        }
        if (onMoved.empty()) continue;
        if (application.targetSelection == db::DiscountTargetSelectionEnum::explicit_) {
            // A line discount stays whole: it follows its lines when all of them moved.
            if (onMoved.size() != live.size()) continue;
            db::DiscountApplication followed = application;
            followed.discountableId = toOrderId;
            followed.updatedAt = context.clock->nowMicros();
            applications.upsertMultiple(executor, {followed});
            continue;
        }
        allocations.deleteByIds(executor, onMoved);
        applications.updateTotalAllocatedAmount(executor, application.id, kept);
    }
    for (const auto& lineId : touched) context.writer->recomputeLineSummary(executor, context.writerScope, lineId);
}

// ---- ResolveDiscountForMarkerUseCase ----------------------------------------------------------

ResolveDiscountForMarkerUseCase::ResolveDiscountForMarkerUseCase(std::shared_ptr<DiscountRepository> discounts)
    : _discounts(std::move(discounts)) {}

QCoro::Task<std::optional<pricing_storage::DiscountModel>> ResolveDiscountForMarkerUseCase::call(
    OrderableModel marker) const {
    const auto id = markerDiscountId(marker);
    if (!id) co_return std::nullopt;
    auto read = _discounts->getDiscountById(*id);
    co_return co_await std::move(read);
}

// ---- writing a catalogue discount -------------------------------------------------------------

bool applyCatalogueDiscountIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                              const pricing_storage::DiscountModel& discount,
                              const pricing_storage::DiscountEligibilityResult& eligibility,
                              const std::string& orderId, const std::optional<DiscountAttribution>& attribution) {
    if (!discount.type || *discount.type == DiscountTypeEnum::buyXGetY) return false;
    std::vector<OrderableModel> lines = discountableLinesOf(executor, context, orderId);
    if (context.linePredicate) {
        std::erase_if(lines, [&context](const OrderableModel& line) { return !context.linePredicate(line); });
    }
    std::vector<std::string> ids;
    for (const auto& line : lines) {
        if (line.id) ids.push_back(*line.id);
    }
    const std::set<std::string> charged =
        ids.empty() ? std::set<std::string>{} : TransactionOrderablesDao::getPaidOrderableIds(executor, ids);
    const auto request = context.builder->build(discount, eligibility, orderId, lines, charged);
    if (!request) return false;
    const auto attributed = request->copyWith(
        [&attribution](DiscountWriteRequestDto::Fields& fields) { fields.attribution = attribution; });
    context.writer->apply(executor, context.writerScope, attributed);
    return true;
}

// ---- ReapplyFixedDiscountOnOrderUseCase -------------------------------------------------------

ReapplyFixedDiscountOnOrderUseCase::ReapplyFixedDiscountOnOrderUseCase(
    std::shared_ptr<const SplitMergeDiscountContextSource> source)
    : _source(std::move(source)) {}

QCoro::Task<void> ReapplyFixedDiscountOnOrderUseCase::call(pricing_storage::DiscountModel discount,
                                                           std::int64_t discountId, OrderableModel marker,
                                                           std::string orderId,
                                                           std::optional<DiscountAttribution> attribution) const {
    std::vector<std::string> orderIds{orderId};
    auto prepare = _source->prepare(std::move(orderIds));
    std::shared_ptr<const SplitMergeDiscountContext> context = co_await std::move(prepare);
    auto work = _source->database()->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const auto& context, const auto& discount, const auto& discountId,
           const auto& marker, const auto& orderId,
           const auto& attribution) { callIn(executor, *context, discount, discountId, marker, orderId, attribution); },
        context, discount, discountId, marker, orderId, attribution);
    co_await std::move(work);
}

std::optional<DiscountAttribution> ReapplyFixedDiscountOnOrderUseCase::_removeApplicationsForDiscount(
    db::Executor& executor, const SplitMergeDiscountContext& context, std::int64_t discountId,
    const std::string& orderId) {
    std::optional<DiscountAttribution> kept;
    for (const auto& application : context.writerScope.applications->getForOrder(executor, orderId)) {
        if (application.discountId != discountId || application.deletedAt) continue;
        if (!kept) kept = DiscountAttribution::of(application);
        context.writer->remove(executor, context.writerScope, application.id);
    }
    return kept;
}

std::int64_t ReapplyFixedDiscountOnOrderUseCase::_eligibleSubtotal(
    const std::vector<OrderableModel>& lines, const pricing_storage::DiscountEligibilityResult& eligibility,
    const std::unordered_map<std::string, std::int64_t>& unitFactors) {
    std::int64_t subtotal = 0;
    for (const auto& line : lines) {
        if (line.deletedAt) continue;
        const auto id = lineCatalogueId(line);
        if (!id) continue;
        const bool covered =
            (line.orderableType == OrderableTypeEnum::variant && splitMergeListHas(eligibility.variantIds, *id)) ||
            (line.orderableType == OrderableTypeEnum::menuItem && splitMergeListHas(eligibility.menuItemIds, *id));
        if (!covered) continue;
        std::int64_t divisor = 1;
        if (line.quantityUnitId) {
            const auto found = unitFactors.find(*line.quantityUnitId);
            if (found != unitFactors.end() && found->second > 0) divisor = found->second;
        }
        const std::int64_t price = line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
        subtotal += DiscountMath::roundedShare(line.quantity.value_or(0) * price, 1, divisor);
    }
    return subtotal;
}

void ReapplyFixedDiscountOnOrderUseCase::callIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                                                const pricing_storage::DiscountModel& discount,
                                                std::int64_t discountId, const OrderableModel& marker,
                                                const std::string& orderId,
                                                const std::optional<DiscountAttribution>& attribution) {
    const auto removedAttribution = _removeApplicationsForDiscount(executor, context, discountId, orderId);
    const std::vector<OrderableModel> lines = discountableLinesOf(executor, context, orderId);
    const auto eligibility = context.eligibilityOf(discountId);
    const bool written = applyCatalogueDiscountIn(executor, context, discount, eligibility, orderId,
                                                  attribution ? attribution : removedAttribution);
    if (written && _eligibleSubtotal(lines, eligibility, context.writerScope.unitFactors) >=
                       discount.minimumAmount.value_or(0)) {
        return;
    }
    _removeApplicationsForDiscount(executor, context, discountId, orderId);
    if (marker.id) context.lines->deleteOrderable(executor, *marker.id);
}

// ---- CustomOrderDiscountReapplier -------------------------------------------------------------

CustomOrderDiscountReapplier::CustomOrderDiscountReapplier(std::shared_ptr<CustomOrderDiscountRemover> remover,
                                                           std::shared_ptr<const SplitMergeDiscountContextSource> source)
    : _remover(std::move(remover)), _source(std::move(source)) {}

QCoro::Task<std::optional<db::DiscountApplication>> CustomOrderDiscountReapplier::findForOrder(
    std::string orderId) const {
    co_return co_await _remover->findForOrder(std::move(orderId));
}

QCoro::Task<void> CustomOrderDiscountReapplier::drop(db::DiscountApplication application) const {
    co_await _remover->drop(std::move(application));
}

QCoro::Task<void> CustomOrderDiscountReapplier::reapply(db::DiscountApplication application, std::string orderId,
                                                        std::optional<OrderModel> order) const {
    std::vector<std::string> orderIds{orderId};
    auto prepare = _source->prepare(std::move(orderIds));
    std::shared_ptr<const SplitMergeDiscountContext> context = co_await std::move(prepare);
    auto work = _source->database()->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const auto& context, const auto& application, const auto& orderId,
           const auto& order) { reapplyIn(executor, *context, application, orderId, order); },
        context, application, orderId, order);
    co_await std::move(work);
}

std::optional<db::DiscountApplication> CustomOrderDiscountReapplier::findForOrderIn(
    db::Executor& executor, const SplitMergeDiscountContext& context, const std::string& orderId) {
    for (const auto& application : context.writerScope.applications->getForOrder(executor, orderId)) {
        if (!application.deletedAt && isCustomOrderDiscountApplication(application)) return application;
    }
    return std::nullopt;
}

void CustomOrderDiscountReapplier::dropIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                                          const db::DiscountApplication& application) {
    context.writer->remove(executor, context.writerScope, application.id);
}

void CustomOrderDiscountReapplier::reapplyIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                                             const db::DiscountApplication& application, const std::string& orderId,
                                             const std::optional<OrderModel>& order) {
    const std::optional<OrderModel> held = order ? order : context.orders->getOrderByOrderId(executor, orderId);
    if (!held) return;
    pricing_storage::DiscountModel custom;
    custom.type = application.valueType;
    custom.amount = application.value;
    custom.description = application.title;
    const std::vector<OrderableModel> lines = discountableLinesOf(executor, context, orderId);
    std::vector<std::string> ids;
    for (const auto& line : lines) {
        if (line.id) ids.push_back(*line.id);
    }
    const std::set<std::string> charged =
        ids.empty() ? std::set<std::string>{} : TransactionOrderablesDao::getPaidOrderableIds(executor, ids);
    const auto request = context.builder->build(custom, wholeOrderEligibility(lines), orderId, lines, charged);
    if (!request) return;
    const std::optional<DiscountAttribution> attribution = DiscountAttribution::of(application);
    context.writer->apply(executor, context.writerScope,
                          request->copyWith([&attribution](DiscountWriteRequestDto::Fields& fields) {
                              fields.attribution = attribution;
                          }));
}

// ---- CopyDiscountOnSplitUseCase ---------------------------------------------------------------

CopyDiscountOnSplitUseCase::CopyDiscountOnSplitUseCase(std::shared_ptr<const SplitMergeDiscountContextSource> source)
    : _source(std::move(source)) {}

QCoro::Task<std::shared_ptr<const SplitMergeDiscountContext>> CopyDiscountOnSplitUseCase::prepare(
    std::string sourceOrderId) const {
    std::vector<std::string> orderIds{std::move(sourceOrderId)};
    auto preparing = _source->prepare(std::move(orderIds));
    co_return co_await std::move(preparing);
}

QCoro::Task<void> CopyDiscountOnSplitUseCase::call(std::string sourceOrderId, std::string targetOrderId) const {
    auto preparing = prepare(sourceOrderId);
    std::shared_ptr<const SplitMergeDiscountContext> context = co_await std::move(preparing);
    auto work = _source->database()->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const auto& context, const auto& sourceOrderId, const auto& targetOrderId) {
            callIn(executor, *context, sourceOrderId, targetOrderId);
        },
        context, sourceOrderId, targetOrderId);
    co_await std::move(work);
}

OrderableModel CopyDiscountOnSplitUseCase::_copyMarkerToOrder(db::Executor& executor,
                                                              const SplitMergeDiscountContext& context,
                                                              const OrderableModel& marker,
                                                              const std::string& targetOrderId) {
    OrderableModel copy = marker;
    copy.id = ulidToUuid(newUlid());
    copy.orderId = targetOrderId;
    const std::int64_t now = context.clock->nowMicros();
    copy.createdAt = MarkedTime::localAt(now);
    copy.updatedAt = MarkedTime::localAt(now);
    context.lines->insertOrderable(executor, copy);
    return copy;
}

std::optional<DiscountAttribution> CopyDiscountOnSplitUseCase::_sourceAttribution(
    db::Executor& executor, const SplitMergeDiscountContext& context, std::int64_t discountId,
    const std::string& sourceOrderId) {
    for (const auto& application : context.writerScope.applications->getForOrder(executor, sourceOrderId)) {
        if (application.discountId != discountId || application.deletedAt) continue;
        if (const auto attribution = DiscountAttribution::of(application)) return attribution;
    }
    return std::nullopt;
}

void CopyDiscountOnSplitUseCase::_reapplyCustomOnSplit(db::Executor& executor, const SplitMergeDiscountContext& context,
                                                       const std::string& sourceOrderId,
                                                       const std::string& targetOrderId) {
    const auto custom = CustomOrderDiscountReapplier::findForOrderIn(executor, context, sourceOrderId);
    if (!custom) return;
    CustomOrderDiscountReapplier::dropIn(executor, context, *custom);
    CustomOrderDiscountReapplier::reapplyIn(executor, context, *custom, sourceOrderId);
    CustomOrderDiscountReapplier::reapplyIn(executor, context, *custom, targetOrderId);
}

void CopyDiscountOnSplitUseCase::callIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                                        const std::string& sourceOrderId, const std::string& targetOrderId) {
    struct KeptPercentage {
        std::optional<DiscountAttribution> attribution;
        pricing_storage::DiscountModel discount;
        OrderableModel copiedMarker;
    };
    std::vector<KeptPercentage> kept;
    const auto sourceLines = context.lines->getOrderablesByOrderId(executor, sourceOrderId, false);
    for (const auto& marker : liveDiscountMarkers(sourceLines)) {
        const auto discountId = markerDiscountId(marker);
        const auto discount = context.discountOf(marker);
        if (!discountId || !discount || isBlockDiscount(*discount)) continue;
        const auto attribution = _sourceAttribution(executor, context, *discountId, sourceOrderId);
        if (discount->type == DiscountTypeEnum::percentage) {
            kept.push_back({attribution, *discount, _copyMarkerToOrder(executor, context, marker, targetOrderId)});
        } else if (discount->type == DiscountTypeEnum::fixedAmount) {
            ReapplyFixedDiscountOnOrderUseCase::callIn(executor, context, *discount, *discountId, marker,
                                                       sourceOrderId);
            const OrderableModel copied = _copyMarkerToOrder(executor, context, marker, targetOrderId);
            ReapplyFixedDiscountOnOrderUseCase::callIn(executor, context, *discount, *discountId, copied,
                                                       targetOrderId, attribution);
        }
    }
    if (!kept.empty()) {
        const auto targetLines = discountableLinesOf(executor, context, targetOrderId);
        for (const auto& percentage : kept) {
            const std::int64_t discountId = percentage.discount.id.value_or(0);
            const bool written = !targetLines.empty() &&
                                 applyCatalogueDiscountIn(executor, context, percentage.discount,
                                                          context.eligibilityOf(discountId), targetOrderId,
                                                          percentage.attribution);
            if (!written && percentage.copiedMarker.id) {
                context.lines->deleteOrderable(executor, *percentage.copiedMarker.id);
            }
        }
    }
    _reapplyCustomOnSplit(executor, context, sourceOrderId, targetOrderId);
}

// ---- ReapplyDiscountsForMergedOrderUseCase ----------------------------------------------------

ReapplyDiscountsForMergedOrderUseCase::ReapplyDiscountsForMergedOrderUseCase(
    std::shared_ptr<const SplitMergeDiscountContextSource> source)
    : _source(std::move(source)) {}

QCoro::Task<std::shared_ptr<const SplitMergeDiscountContext>> ReapplyDiscountsForMergedOrderUseCase::prepare(
    std::vector<std::string> mergedOrderIds, std::string targetOrderId) const {
    mergedOrderIds.insert(mergedOrderIds.begin(), std::move(targetOrderId));
    auto preparing = _source->prepare(std::move(mergedOrderIds));
    co_return co_await std::move(preparing);
}

QCoro::Task<void> ReapplyDiscountsForMergedOrderUseCase::call(std::vector<std::string> mergedOrderIds,
                                                              OrderModel target) const {
    if (!target.id) co_return;
    auto preparing = prepare(mergedOrderIds, *target.id);
    std::shared_ptr<const SplitMergeDiscountContext> context = co_await std::move(preparing);
    auto work = _source->database()->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const auto& context, const auto& mergedOrderIds, const auto& target) {
            callIn(executor, *context, mergedOrderIds, target);
        },
        context, mergedOrderIds, target);
    co_await std::move(work);
}

void ReapplyDiscountsForMergedOrderUseCase::callIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                                                   const std::vector<std::string>& mergedOrderIds,
                                                   const OrderModel& target) {
    if (!target.id) return;
    _reapplyPredefinedMarker(executor, context, target);
    _reapplyCustomFromApplications(executor, context, mergedOrderIds, target);
}

void ReapplyDiscountsForMergedOrderUseCase::_reapplyPredefinedMarker(db::Executor& executor,
                                                                     const SplitMergeDiscountContext& context,
                                                                     const OrderModel& target) {
    const std::string& targetId = *target.id;
    std::vector<OrderableModel> markers =
        liveDiscountMarkers(context.lines->getOrderablesByOrderId(executor, targetId, false));
    // Buy-X-get-Y offers are reconciled by their own step.
    std::erase_if(markers, [](const OrderableModel& marker) { return marker.discountType == DiscountTypeEnum::buyXGetY; });
    if (markers.empty()) return;
    if (markers.size() == 1) {
        const OrderableModel& marker = markers.front();
        const auto discountId = markerDiscountId(marker);
        const auto discount = context.discountOf(marker);
        if (discountId && discount) {
            const auto attribution =
                ReapplyFixedDiscountOnOrderUseCase::_removeApplicationsForDiscount(executor, context, *discountId,
                                                                                   targetId);
            applyCatalogueDiscountIn(executor, context, *discount, context.eligibilityOf(*discountId), targetId,
                                     attribution);
            return;
        }
    }
    // A marker whose discount is gone, or several predefined discounts: the order's discounts
    // are cleared, the custom order discount with them.
    for (const auto& application : context.writerScope.applications->getForOrder(executor, targetId)) {
        if (application.deletedAt || application.valueType == DiscountTypeEnum::buyXGetY) continue;
        context.writer->remove(executor, context.writerScope, application.id);
    }
    for (const auto& marker : markers) {
        if (marker.id) context.lines->deleteOrderable(executor, *marker.id);
    }
}

void ReapplyDiscountsForMergedOrderUseCase::_reapplyCustomFromApplications(
    db::Executor& executor, const SplitMergeDiscountContext& context, const std::vector<std::string>& mergedOrderIds,
    const OrderModel& target) {
    std::vector<std::string> walk{*target.id};
    for (const auto& id : mergedOrderIds) {
        if (std::find(walk.begin(), walk.end(), id) == walk.end()) walk.push_back(id);
    }
    std::optional<db::DiscountApplication> first;
    for (const auto& orderId : walk) {
        const auto custom = CustomOrderDiscountReapplier::findForOrderIn(executor, context, orderId);
        if (!custom) continue;
        CustomOrderDiscountReapplier::dropIn(executor, context, *custom);
        if (!first) first = custom;
    }
    if (first) CustomOrderDiscountReapplier::reapplyIn(executor, context, *first, *target.id, target);
}

}  // namespace brelo::ordering
