#include "app/features/ordering/data/bxgy/reconcile_bxgy_applications_use_case.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/enum_support.h"
#include "app/features/catalogue/data/variants_dao.h"
#include "app/features/order_storage/data/local_bxgy_offer_sources_dao.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/ordering/data/bxgy/bxgy_child_rows_service.h"
#include "app/features/ordering/data/bxgy/bxgy_fee_reconcile_service.h"
#include "app/features/ordering/data/bxgy/bxgy_job.h"
#include "app/features/ordering/data/bxgy/bxgy_materialise_service.h"
#include "app/features/ordering/data/bxgy/bxgy_real_restore_service.h"
#include "app/features/ordering/domain/bxgy/bxgy_evaluator.h"
#include "app/features/ordering/domain/bxgy/bxgy_reconcile_signature.h"
#include "app/features/ordering/domain/bxgy/bxgy_restore_service.h"
#include "app/features/ordering/domain/bxgy/cart_slice_builder.h"
#include "app/features/ordering/domain/quantities/whole_item_lines.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/utils/clock.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <utility>

namespace brelo::ordering {

namespace {

using db::DiscountTypeEnum;
using db::OrderableTypeEnum;
using Links = BxgyRestoreService::LinksByRow;
using MovedRecords = std::map<std::pair<std::string, std::string>, std::vector<db::BxgyMovedAllocation>>;

std::optional<std::int64_t> reconcileWholeNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string reconcileTrimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

bool isOfferRow(const OrderableModel& line) { return line.discountType == DiscountTypeEnum::buyXGetY; }

bool carriesOffer(const OrderableModel& line, const std::set<std::int64_t>& bxgyIds) {
    return isOfferRow(line) || (line.discountId && bxgyIds.count(*line.discountId));
}

template <typename V>
V reconcileValueAt(const std::map<std::string, V>& map, const std::string& key, V otherwise) {
    const auto found = map.find(key);
    return found == map.end() ? otherwise : found->second;
}

}  // namespace

// One run inside its job.
struct ReconcileBxgyApplicationsUseCase::Run {
    const Collaborators& c;
    const RunInputs& in;
    DiscountExclusions exclusions;
    BxgyJob job;

    const DiscountApplicationsWriter& writer() const { return *c.writer; }
    db::Executor& ex() const { return job.executor; }

    bool reconcile() const;
    std::vector<BxgyApplicationResultDto> evaluateVirtualCart(const std::set<std::int64_t>& bxgyIds,
                                                              const std::vector<BxgyRuleInputDto>& rules,
                                                              const std::vector<OrderableModel>& lines) const;
    bool settleTakenRecords(MovedRecords& moved, const BxgyMaterialiseResult& m,
                            const std::map<std::string, std::int64_t>& before, const BxgyApplicationResultDto& result,
                            bool follow) const;
    void settleRestoredLineDiscount(const std::string& siblingId, const BxgySiblingRestoreDto& entry,
                                    const Links& links) const;
};

ReconcileBxgyApplicationsUseCase::ReconcileBxgyApplicationsUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

namespace {

// One reconciliation as one transaction: the offers, and the order's totals when they changed.
bool reconcileBxgyAndStoreTotals(db::Executor& executor, const ReconcileBxgyApplicationsUseCase* useCase,
                                 const ReconcileBxgyApplicationsUseCase::RunInputs& inputs,
                                 const OrderTotalsStore& totals) {
    const bool changed = useCase->runIn(executor, inputs);
    if (changed) totals.storeByIdIn(executor, inputs.orderId);
    return changed;
}

}  // namespace

QCoro::Task<void> ReconcileBxgyApplicationsUseCase::call(std::string orderId) const {
    auto task = _c.database->transaction(db::WriteContext{}, &reconcileBxgyAndStoreTotals, this,
                                         prepare(std::move(orderId)), _c.totals->inJob());
    co_await std::move(task);
}

ReconcileBxgyApplicationsUseCase::RunInputs ReconcileBxgyApplicationsUseCase::prepare(std::string orderId) const {
    RunInputs inputs;
    inputs.orderId = std::move(orderId);
    inputs.scope = _c.writer->scope();
    inputs.exclusions = _c.exclusions->inJob();
    inputs.nowMicros = _c.clock->nowMicros();
    inputs.posDeviceId = _c.role->posDeviceId();
    return inputs;
}

bool ReconcileBxgyApplicationsUseCase::runIn(db::Executor& executor, const RunInputs& inputs) const {
    const Run run{_c, inputs, inputs.exclusions.readIn(executor),
                  BxgyJob{executor, inputs.scope, inputs.nowMicros, inputs.posDeviceId}};
    const bool changed = run.reconcile();
    if (changed) _c.fees->reconcile(run.job, inputs.orderId);
    return changed;
}

std::optional<BxgyRuleInputDto> ReconcileBxgyApplicationsUseCase::toRuleInput(
    const pricing_storage::BxgyDiscountDto& stored) {
    const auto& rule = stored.rule;
    if (!stored.discount.id) return std::nullopt;
    if (!rule.buyQuantity || *rule.buyQuantity < 1) return std::nullopt;
    if (!rule.rewardType) return std::nullopt;

    BxgyCountByEnum countBy = BxgyCountByEnum::unit;
    if (rule.countBy) {
        const auto read = db::matchEnum<BxgyCountByEnum>(*rule.countBy, db::CodeMatch::BothLower);
        if (!read) return std::nullopt;
        countBy = *read;
    }
    BxgyPoolEnum pool = BxgyPoolEnum::listed;
    if (rule.pool && !rule.pool->empty()) {
        const auto read = db::matchEnum<BxgyPoolEnum>(*rule.pool, db::CodeMatch::BothLower);
        if (!read) return std::nullopt;
        pool = *read;
    }

    BxgyRuleInputDto input;
    input.discountId = *stored.discount.id;
    input.buyQuantity = *rule.buyQuantity;
    input.rewardType = *rule.rewardType;
    input.rewardValue = rule.rewardValue.value_or(0);
    input.maxApplications = rule.maxApplications;
    input.countBy = countBy;
    input.pool = pool;
    input.discountCode = stored.discount.code;
    input.discountDescription = stored.discount.description;
    for (const auto& requisite : stored.requisites) {
        if (requisite.requisiteType && requisite.requisiteId)
            input.requisites.push_back(BxgyRuleMatcherDto{*requisite.requisiteType, *requisite.requisiteId});
    }
    for (const auto& item : stored.entitledItems) {
        if (item.entitledType && item.entitledId)
            input.entitledItems.push_back(
                BxgyRuleEntitledMatcherDto{*item.entitledType, *item.entitledId, item.quantity.value_or(1)});
    }
    for (const auto& exclusion : stored.exclusions) {
        if (!exclusion.excludableType || db::lowerAscii(*exclusion.excludableType) != "variant") continue;
        if (const auto id = reconcileWholeNumber(reconcileTrimmed(exclusion.excludableId.value_or(""))))
            input.excludedVariantIds.insert(std::to_string(*id));
    }
    return input;
}

DiscountWriteRequestDto ReconcileBxgyApplicationsUseCase::buildRequest(const BxgyApplicationResultDto& result,
                                                                      const std::string& orderId,
                                                                      std::vector<DiscountTargetUnitDto> targets) {
    DiscountWriteRequestDto::Fields fields;
    fields.orderId = orderId;
    fields.title = bxgyOfferName(result.discountCode);
    fields.description = result.discountDescription;
    fields.type = db::DiscountApplicationTypeEnum::automatic;
    fields.valueType = DiscountTypeEnum::buyXGetY;
    fields.targetSelection = db::DiscountTargetSelectionEnum::entitled;
    fields.value = result.rewardType == BxgyRewardTypeEnum::free ? 10000 : result.rewardValue;
    switch (result.rewardType) {
    case BxgyRewardTypeEnum::percentage: fields.allocationMethod = db::DiscountAllocationMethodEnum::one; break;
    case BxgyRewardTypeEnum::bundlePrice: fields.allocationMethod = db::DiscountAllocationMethodEnum::across; break;
    default: fields.allocationMethod = db::DiscountAllocationMethodEnum::each; break;
    }
    fields.targets = std::move(targets);
    fields.discountId = result.discountId;
    fields.salesChannel = "pos";
    return DiscountWriteRequestDto(std::move(fields));
}

bool ReconcileBxgyApplicationsUseCase::Run::reconcile() const {
    const std::string& orderId = in.orderId;
    const auto bxgyIds = pricing_storage::BxgyRulesDao::getBxgyDiscountIds(ex());
    if (bxgyIds.empty()) return false;

    const auto lines = job.lines().getOrderablesByOrderId(ex(), orderId, /*withTrashed=*/true);
    Links links;
    std::vector<std::string> linkedRowIds;
    for (const auto& link : db::daos::LocalBxgyOfferSourcesDao::getForOrder(ex(), orderId)) {
        auto& group = links[link.offerOrderableId];
        if (group.empty()) linkedRowIds.push_back(link.offerOrderableId);
        group.push_back(link);
    }

    std::set<std::int64_t> removedOffers;
    for (const auto& removal : db::daos::LocalOrderDiscountRemovalsDao::getForOrder(ex(), orderId))
        if (removal.kind == db::AutomaticDiscountKind::offer) removedOffers.insert(removal.discountId);
    std::vector<BxgyRuleInputDto> rules;
    std::set<std::int64_t> ruleIds;
    for (const auto& stored : pricing_storage::BxgyRulesDao::getActiveAutomaticBxgyForPos(ex(), in.nowMicros)) {
        if (stored.discount.id && removedOffers.count(*stored.discount.id)) continue;
        if (auto input = toRuleInput(stored)) {
            ruleIds.insert(input->discountId);
            rules.push_back(std::move(*input));
        }
    }

    // The cart as the evaluation sees it: own line discounts only, every offer undone.
    std::vector<OrderableModel> viewable;
    for (const auto& line : lines)
        if (line.isRefund.value_or(0) == 1 || !carriesOffer(line, bxgyIds)) viewable.push_back(line);
    const auto views = writer().lineDiscountOnly(ex(), in.scope, viewable);
    std::vector<OrderableModel> viewed;
    viewed.reserve(lines.size());
    for (const auto& line : lines) {
        const auto view = line.id ? views.find(*line.id) : views.end();
        viewed.push_back(view == views.end() ? line : view->second);
    }
    auto virtualCart = BxgyRestoreService::virtuallyRestoreEligibleOrderables(viewed, bxgyIds, links);
    if (!exclusions.isEmpty())
        std::erase_if(virtualCart, [&](const OrderableModel& line) { return DiscountExclusionPolicy::isExcluded(line, exclusions); });
    const auto results = evaluateVirtualCart(
        bxgyIds, rules,
        BxgyRestoreService::withoutVoidedUnits(virtualCart, BxgyRestoreService::voidedUnitsByLine(lines)));
    std::map<std::string, OrderableModel> virtualById;
    std::vector<std::string> virtualOrder;
    for (const auto& line : virtualCart) {
        if (!line.id || virtualById.count(*line.id)) continue;
        virtualById.emplace(*line.id, line);
        virtualOrder.push_back(*line.id);
    }

    // Nothing is written when the stored rows are what the cart earns.
    std::vector<OrderableModel> liveRows;
    for (const auto& line : lines)
        if (!line.deletedAt && line.isRefund.value_or(0) != 1 && carriesOffer(line, bxgyIds)) liveRows.push_back(line);
    const auto savings = writer().orderDiscountsOnOfferRows(ex(), in.scope, liveRows);
    const auto current = c.signature->current(lines, bxgyIds, savings);
    const auto expected = c.signature->expected(results, virtualById);
    if (!BxgyReconcileSignatureService::hasOrphanDiscountId(current, ruleIds) &&
        BxgyReconcileSignatureService::equals(current, expected))
        return false;

    // Clear and fold back.
    const bool cleared = writer().clearBxgyForOrder(ex(), in.scope, orderId);
    const auto restore = c.restore->restore(job, lines, bxgyIds, links);
    for (const auto& [lineId, change] : restore.quantityChanges)
        writer().rescaleNonBxgyAllocationsForOrderable(ex(), in.scope, change.fromQuantity, lineId, change.toQuantity);
    for (const auto& entry : restore.restoredSiblings) {
        if (!entry.sibling.id) continue;
        settleRestoredLineDiscount(*entry.sibling.id, entry, links);
        c.children->joinBack(job, *entry.sibling.id, entry, links);
    }
    for (const auto& id : restore.deletedRowIds) writer().cleanupNonBxgyAllocationsForRemovedOrderables(ex(), in.scope, {id});
    for (const auto& id : restore.detachedOfferRowIds) {
        writer().removeBxgyAllocationsForOrderable(ex(), in.scope, id);
        writer().cleanupNonBxgyAllocationsForRemovedOrderables(ex(), in.scope, {id});
    }
    if (!linkedRowIds.empty()) db::daos::LocalBxgyOfferSourcesDao::deleteForOfferRows(ex(), linkedRowIds);
    bool changed = cleared || restore.changed;
    if (results.empty()) return changed;

    // The lines the new offers are cut from.
    std::vector<OrderableModel> virtualLines;
    for (const auto& id : virtualOrder) virtualLines.push_back(virtualById.at(id));
    const auto newViews = writer().lineDiscountOnly(ex(), in.scope, virtualLines);
    std::map<std::string, OrderableModel> working;
    for (const auto& line : virtualLines) {
        OrderableModel copy = line;
        const auto view = newViews.find(*line.id);
        if (view != newViews.end()) {
            copy.discountType = view->second.discountType;
            copy.discountAmount = view->second.discountAmount;
            copy.discountedUnitPrice = view->second.discountedUnitPrice;
        }
        working.emplace(*line.id, std::move(copy));
    }
    const auto blocking = pricing_storage::BxgyRulesDao::getOrderDiscountBlockingBxgyIds(ex());

    for (const auto& result : results) {
        if (result.discountedRewards.empty()) continue;
        std::map<std::string, std::int64_t> before;
        for (const auto& [id, line] : working) before[id] = line.quantity.value_or(0);

        const auto m = c.materialise->materialise(job, orderId, working, result);
        for (const auto& id : m.consumedIds) working.erase(id);
        for (const auto& [id, partial] : m.partials) {
            const auto at = working.find(id);
            if (at == working.end()) continue;
            at->second.quantity = partial.unitsAfter;
            if (partial.leftoverDiscountAmount) at->second.discountAmount = partial.leftoverDiscountAmount;
        }

        MovedRecords moved;
        if (settleTakenRecords(moved, m, before, result, !blocking.count(result.discountId))) changed = true;
        for (const auto& id : m.consumedIds) {
            const auto view = newViews.find(id);
            if (view != newViews.end()) writer().writeDiscountColumns(ex(), in.scope, view->second);
        }

        std::map<std::string, std::int64_t> left;
        for (const auto& id : m.consumedIds) left[id] = 0;
        for (const auto& [id, partial] : m.partials) left[id] = partial.unitsAfter;
        const auto children = c.children->shareOut(job, left, m.offerSources, before);

        std::vector<db::LocalBxgyOfferSourcesCompanion> rows;
        for (const auto& source : m.offerSources) {
            const std::pair<std::string, std::string> key{source.offerRowId, source.sourceId};
            const auto records = moved.find(key);
            const auto movedChildren = children.find(key);
            rows.push_back(db::LocalBxgyOfferSourcesCompanion::insert(
                orderId, source.offerRowId, source.sourceId, source.units, {},
                records == moved.end() ? std::vector<db::BxgyMovedAllocation>{} : records->second,
                movedChildren == children.end() ? std::vector<db::BxgyMovedChild>{} : movedChildren->second,
                std::optional<std::int64_t>(in.nowMicros)));
        }
        db::daos::LocalBxgyOfferSourcesDao::insertAll(ex(), rows);
    }
    return changed;
}

std::vector<BxgyApplicationResultDto> ReconcileBxgyApplicationsUseCase::Run::evaluateVirtualCart(
    const std::set<std::int64_t>& bxgyIds, const std::vector<BxgyRuleInputDto>& rules,
    const std::vector<OrderableModel>& lines) const {
    if (lines.empty() || rules.empty()) return {};
    std::vector<std::int64_t> variantIds;
    for (const auto& line : lines) {
        if (line.orderableType != OrderableTypeEnum::variant || !line.orderableId) continue;
        const auto id = reconcileWholeNumber(*line.orderableId);
        if (id && std::find(variantIds.begin(), variantIds.end(), *id) == variantIds.end()) variantIds.push_back(*id);
    }
    std::map<std::int64_t, db::Variant> variants;
    std::map<std::int64_t, std::int64_t> productClasses;
    if (!variantIds.empty()) {
        variants = catalogue::VariantsDao::getByIds(ex(), variantIds);
        const bool usesProductClass = std::any_of(rules.begin(), rules.end(), [](const BxgyRuleInputDto& rule) {
            const auto isClass = [](const auto& matcher) { return matcher.type == "product_class"; };
            return std::any_of(rule.requisites.begin(), rule.requisites.end(), isClass) ||
                   std::any_of(rule.entitledItems.begin(), rule.entitledItems.end(), isClass);
        });
        if (usesProductClass) productClasses = catalogue::VariantsDao::getProductClassIdsByVariantIds(ex(), variantIds);
    }
    const auto lookUp = WholeItemLines::variantIdsToLookUp(lines);
    std::set<std::int64_t> soldInItems;
    if (!lookUp.empty())
        soldInItems = catalogue::VariantsDao::getVariantIdsSoldInItems(ex(), std::vector<std::int64_t>(lookUp.begin(), lookUp.end()));
    const auto wholeItemIds = WholeItemLines::idsGiven(lines, soldInItems);

    std::vector<BxgyCartUnitDto> units;
    for (const auto& line : lines) {
        if (carriesOffer(line, bxgyIds)) continue;
        const std::int64_t quantity = line.quantity.value_or(0);
        if (quantity < 1 || !line.id || !wholeItemIds.count(*line.id) || !line.orderableId || !line.orderableType) continue;
        const std::int64_t listPrice = line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
        const std::int64_t unitPrice = line.discountedUnitPrice.value_or(listPrice);
        if (unitPrice < 1) continue;

        BxgyCartUnitDto unit;
        unit.orderableRowId = *line.id;
        unit.unitPrice = unitPrice;
        unit.orderableTypeValue = std::string(db::enumCode(*line.orderableType));
        unit.orderableItemId = *line.orderableId;
        unit.listPrice = listPrice;
        if (line.orderableType == OrderableTypeEnum::variant) {
            if (const auto variantId = reconcileWholeNumber(*line.orderableId)) {
                const auto variant = variants.find(*variantId);
                if (variant != variants.end()) {
                    unit.productId = variant->second.productId;
                    unit.discountable = variant->second.discountable.value_or(1) != 0;
                }
                const auto productClass = productClasses.find(*variantId);
                if (productClass != productClasses.end()) unit.productClassId = productClass->second;
            }
        }
        if (!BxgyEvaluator::canParticipate(unit, rules)) continue;
        for (std::int64_t index = 0; index < quantity; ++index) {
            unit.unitIndexInOrderable = index;
            units.push_back(unit);
        }
    }
    if (units.empty()) return {};
    return c.evaluator->evaluate(rules, units);
}

bool ReconcileBxgyApplicationsUseCase::Run::settleTakenRecords(MovedRecords& moved, const BxgyMaterialiseResult& m,
                                                               const std::map<std::string, std::int64_t>& before,
                                                               const BxgyApplicationResultDto& result,
                                                               bool follow) const {
    const auto& scope = in.scope;
    bool wrote = false;
    std::vector<std::string> wholeBuyRows;
    for (const auto& [sourceId, buyRowId] : m.consumedIntoBuyRow) {
        auto list = writer().moveNonBxgyAllocations(ex(), scope, sourceId, buyRowId, false, follow);
        if (!list.empty()) {
            std::set<std::string> ids;
            for (const auto& allocation : list) ids.insert(allocation.id);
            moved[{buyRowId, sourceId}] = std::move(list);
            writer().scaleMovedOrderDiscountRecords(ex(), scope, buyRowId, ids, reconcileValueAt<std::int64_t>(before, sourceId, 0),
                                                    m.unitsTaken(buyRowId, sourceId));
        }
        wrote = true;
        if (std::find(wholeBuyRows.begin(), wholeBuyRows.end(), buyRowId) == wholeBuyRows.end())
            wholeBuyRows.push_back(buyRowId);
    }
    for (const auto& buyRowId : wholeBuyRows) {
        writer().resizeNonBxgyAllocationsToLineDiscount(ex(), scope, buyRowId);
        writer().repriceIfOrderDiscounted(ex(), scope, buyRowId);
    }

    std::vector<DiscountTargetUnitDto> targets;
    for (const auto& row : m.discountedRows)
        if (row.rowDiscountTotal >= 1) targets.push_back(DiscountTargetUnitDto{*row.row.id, row.rowDiscountTotal});
    if (!targets.empty()) {
        writer().apply(ex(), scope, ReconcileBxgyApplicationsUseCase::buildRequest(result, in.orderId, targets));
        for (const auto& row : m.discountedRows) {
            if (!row.sourceConsumed || !row.consumedSourceId) continue;
            auto list = writer().moveNonBxgyAllocations(ex(), scope, *row.consumedSourceId, *row.row.id, true, true);
            if (!list.empty()) moved[{*row.row.id, *row.consumedSourceId}] = std::move(list);
        }
    }
    // The units the offer took leave their share of the line's other discounts behind, even
    // for an offer whose rewarded rows carry no discount (a reward on lines priced at 0).
    for (const auto& [sourceId, partial] : m.partials)
        writer().rescaleNonBxgyAllocationsForOrderable(ex(), scope, partial.unitsBefore, sourceId, partial.unitsAfter);
    std::vector<std::string> partBuyRows;
    for (const auto& [sourceId, buyRowId] : m.partialIntoBuyRow) {
        const auto* partial = m.partialOf(sourceId);
        auto list = writer().copyLineRecordsOntoBuyRow(ex(), scope, buyRowId, sourceId, partial ? partial->unitsAfter : 0,
                                                       m.unitsTaken(buyRowId, sourceId), follow);
        if (!list.empty()) moved[{buyRowId, sourceId}] = std::move(list);
        if (std::find(partBuyRows.begin(), partBuyRows.end(), buyRowId) == partBuyRows.end())
            partBuyRows.push_back(buyRowId);
    }
    for (const auto& buyRowId : partBuyRows) writer().repriceIfOrderDiscounted(ex(), scope, buyRowId);
    for (const auto& id : m.consumedIds) writer().cleanupNonBxgyAllocationsForRemovedOrderables(ex(), scope, {id});
    return wrote || !targets.empty();
}

void ReconcileBxgyApplicationsUseCase::Run::settleRestoredLineDiscount(const std::string& siblingId,
                                                                       const BxgySiblingRestoreDto& entry,
                                                                       const Links& links) const {
    if (!entry.sibling.deletedAt) return;
    const auto& scope = in.scope;
    DiscountApplicationsWriter::ReturnedAllocations total;
    for (const auto& link : entry.links) {
        std::set<std::string> others;
        const auto rowLinks = links.find(link.offerOrderableId);
        if (rowLinks != links.end()) {
            for (const auto& other : rowLinks->second) {
                if (other.sourceOrderableId == siblingId) continue;
                for (const auto& allocation : other.movedAllocations) others.insert(allocation.id);
            }
        }
        const auto returned =
            writer().returnMovedAllocations(ex(), scope, link.offerOrderableId, others, link.movedAllocations, siblingId);
        total.added += returned.added;
        total.restored += returned.restored;
    }
    for (const auto& buyRowId : entry.buyRowIds)
        writer().reassignNonBxgyAllocationsForOrderable(ex(), scope, buyRowId, siblingId);
    if (entry.buyRowIds.empty() && total.restored == 0 && total.added == 0) return;
    writer().joinNonBxgyAllocationsPerApplication(ex(), scope, siblingId);
    if (total.added >= 1) {
        writer().recomputeLineSummary(ex(), scope, siblingId);
    } else {
        writer().resizeNonBxgyAllocationsToLineDiscount(ex(), scope, siblingId);
        writer().repriceIfOrderDiscounted(ex(), scope, siblingId);
    }
}

}  // namespace brelo::ordering
