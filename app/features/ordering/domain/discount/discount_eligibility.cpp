#include "app/features/ordering/domain/discount/discount_eligibility.h"

#include "app/data/app_caches.h"
#include "app/features/catalogue/data/variants_dao.h"
#include "app/features/catalogue/data/variants_dao_contract.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/features/ordering/domain/totals/order_money_views.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/features/pricing_storage/data/discount_requisites_dao.h"
#include "app/features/pricing_storage/data/discounts_dao.h"
#include "app/features/pricing_storage/data/memberships_dao.h"
#include "app/features/pricing_storage/data/price_list_limits_dao.h"
#include "app/features/pricing_storage/data/price_list_switches_cache.h"
#include "app/utils/clock.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace brelo::ordering {

using db::DiscountTypeEnum;
using db::OrderableTypeEnum;

std::optional<std::int64_t> lineCatalogueId(const OrderableModel& line) {
    if (!line.orderableId || line.orderableId->empty()) return std::nullopt;
    const std::string& text = *line.orderableId;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

pricing_storage::DiscountEligibilityResult wholeOrderEligibility(const std::vector<OrderableModel>* lines) {
    pricing_storage::DiscountEligibilityResult result;
    if (!lines) return result;
    for (const auto& line : *lines) {
        if (line.orderableType == OrderableTypeEnum::variant && !line.parentOrderableId) {
            if (auto id = lineCatalogueId(line)) result.variantIds.push_back(*id);
        } else if (line.orderableType == OrderableTypeEnum::menuItem) {
            if (auto id = lineCatalogueId(line)) result.menuItemIds.push_back(*id);
        }
    }
    return result;
}

// ---- eligibility of a predefined discount

GetDiscountEligibilityFromOrderablesUseCase::GetDiscountEligibilityFromOrderablesUseCase(
    std::shared_ptr<DiscountRepository> discounts)
    : _discounts(std::move(discounts)) {}

QCoro::Task<pricing_storage::DiscountEligibilityResult> GetDiscountEligibilityFromOrderablesUseCase::call(
    std::int64_t discountId, std::optional<std::vector<OrderableModel>> lines) {
    auto candidates = wholeOrderEligibility(lines ? &*lines : nullptr);
    co_return co_await _discounts->checkDiscountEligibility(discountId, std::move(candidates.variantIds),
                                                            std::move(candidates.menuItemIds));
}

std::vector<pricing_storage::DiscountEligibilityResult> GetDiscountEligibilityFromOrderablesUseCase::callEachIn(
    db::Executor& executor, const std::vector<std::int64_t>& discountIds, const std::vector<OrderableModel>& lines) {
    if (discountIds.empty()) return {};
    const auto candidates = wholeOrderEligibility(&lines);
    return pricing_storage::DiscountsDao::getTargetIdsByDiscountIds(executor, discountIds, candidates.menuItemIds,
                                                                    candidates.variantIds);
}

// ---- exclusions

std::string DiscountExclusions::toString() const {
    std::string text = "DiscountExclusions(variantIds: {";
    bool first = true;
    for (auto id : variantIds) {
        text += (first ? "" : ", ") + std::to_string(id);
        first = false;
    }
    text += "}, priceListIds: {";
    first = true;
    for (const auto& id : priceListIds) {
        text += (first ? "" : ", ") + id;
        first = false;
    }
    return text + "})";
}

CatalogueVoucherVariantIds::CatalogueVoucherVariantIds(std::shared_ptr<catalogue::VariantsDaoContract> variants)
    : _variants(std::move(variants)) {}

QCoro::Task<std::set<std::int64_t>> CatalogueVoucherVariantIds::voucherVariantIds() {
    auto ids = co_await _variants->getVoucherVariantIds();
    co_return std::set<std::int64_t>(ids.begin(), ids.end());
}

DiscountExclusionPolicy::DiscountExclusionPolicy(std::shared_ptr<VoucherVariantIdsSource> vouchers,
                                                 std::shared_ptr<pricing_storage::PriceListSwitchesCache> switches)
    : _vouchers(std::move(vouchers)), _switches(std::move(switches)) {}

QCoro::Task<DiscountExclusions> DiscountExclusionPolicy::exclusions() {
    DiscountExclusions result;
    result.variantIds = co_await _vouchers->voucherVariantIds();
    const auto switches = co_await _switches->get();
    result.priceListIds = switches.nonDiscountable();
    co_return result;
}

DiscountExclusionPolicy::InJob DiscountExclusionPolicy::inJob() const {
    InJob job;
    if (auto vouchers = _vouchers->held()) {
        job.held.variantIds = std::move(*vouchers);
    } else {
        job.readsVoucherVariants = true;
    }
    if (const auto switches = _switches->held()) {
        job.held.priceListIds = switches->nonDiscountable();
    } else {
        job.readsPriceListSwitches = true;
    }
    return job;
}

DiscountExclusions DiscountExclusionPolicy::InJob::readIn(db::Executor& executor) const {
    DiscountExclusions exclusions = held;
    if (readsVoucherVariants) {
        const auto ids = catalogue::VariantsDao::getVoucherVariantIds(executor);
        exclusions.variantIds.insert(ids.begin(), ids.end());
    }
    if (readsPriceListSwitches) {
        const auto switches = pricing_storage::PriceListLimitsDao::priceListSwitches(executor);
        exclusions.priceListIds.insert(switches.nonDiscountable().begin(), switches.nonDiscountable().end());
    }
    return exclusions;
}

bool DiscountExclusionPolicy::isExcluded(const OrderableModel& line, const DiscountExclusions& exclusions) {
    if (line.orderableType == OrderableTypeEnum::variant) {
        const auto id = lineCatalogueId(line);
        if (id && exclusions.variantIds.contains(*id)) return true;
    }
    return line.priceListId && exclusions.priceListIds.contains(*line.priceListId);
}

QCoro::Task<std::vector<OrderableModel>> DiscountExclusionPolicy::excludeNonDiscountable(
    std::vector<OrderableModel> lines) {
    if (lines.empty()) co_return lines;
    const auto excluded = co_await exclusions();
    if (excluded.isEmpty()) co_return lines;
    std::vector<OrderableModel> kept;
    kept.reserve(lines.size());
    for (auto& line : lines) {
        if (!isExcluded(line, excluded)) kept.push_back(std::move(line));
    }
    co_return kept;
}

// ---- order discount line filter

OrderDiscountLineFilter::OrderDiscountLineFilter(std::shared_ptr<pricing_storage::BxgyRulesDaoContract> rules)
    : _rules(std::move(rules)) {}

QCoro::Task<OrderDiscountLineFilter::Predicate> OrderDiscountLineFilter::build() {
    auto blocking = co_await _rules->getOrderDiscountBlockingBxgyIds();
    auto separate = co_await _rules->getSeparateGetItemBxgyIds();
    co_return [blocking = std::set<std::int64_t>(blocking.begin(), blocking.end()),
               separate = std::set<std::int64_t>(separate.begin(), separate.end())](const OrderableModel& line) {
        return acceptsLine(line, blocking, separate);
    };
}

OrderDiscountLineFilter::Predicate OrderDiscountLineFilter::buildIn(db::Executor& executor) {
    return [blocking = pricing_storage::BxgyRulesDao::getOrderDiscountBlockingBxgyIds(executor),
            separate = pricing_storage::BxgyRulesDao::getSeparateGetItemBxgyIds(executor)](const OrderableModel& line) {
        return acceptsLine(line, blocking, separate);
    };
}

bool OrderDiscountLineFilter::acceptsLine(const OrderableModel& line, const std::set<std::int64_t>& blockingOfferIds,
                                          const std::set<std::int64_t>& separateGetItemOfferIds) {
    if (line.discountId && blockingOfferIds.contains(*line.discountId)) return false;
    if (line.discountType != DiscountTypeEnum::buyXGetY) return true;
    if (line.discountId && separateGetItemOfferIds.contains(*line.discountId)) return false;
    const std::int64_t unitPrice = line.unitPrice.value_or(0);
    return unitPrice > 0 && line.discountAmount.value_or(0) < unitPrice;
}

// ---- requisites

DiscountRequisiteEvaluator::DiscountRequisiteEvaluator(
    std::shared_ptr<pricing_storage::DiscountRequisitesDaoContract> requisites,
    std::shared_ptr<pricing_storage::MembershipsDaoContract> memberships)
    : _requisites(std::move(requisites)), _memberships(std::move(memberships)) {}

QCoro::Task<bool> DiscountRequisiteEvaluator::isSatisfied(std::optional<std::string> customerUserId,
                                                          std::int64_t discountId, std::vector<OrderableModel> lines,
                                                          std::int64_t nowMicrosUtc) {
    auto checking = satisfiedEach(std::move(customerUserId), {discountId}, std::move(lines), nowMicrosUtc);
    const std::vector<bool> satisfied = co_await std::move(checking);
    co_return satisfied.front();
}

QCoro::Task<std::vector<bool>> DiscountRequisiteEvaluator::satisfiedEach(std::optional<std::string> customerUserId,
                                                                         std::vector<std::int64_t> discountIds,
                                                                         std::vector<OrderableModel> lines,
                                                                         std::int64_t nowMicrosUtc) {
    std::vector<bool> satisfied(discountIds.size(), true);
    if (discountIds.empty()) co_return satisfied;
    auto reading = _requisites->getByDiscountIds(discountIds);
    const auto byDiscount = co_await std::move(reading);
    for (std::size_t i = 0; i < discountIds.size(); ++i) {
        const auto found = byDiscount.find(discountIds[i]);
        if (found == byDiscount.end() || found->second.empty()) continue;
        auto holding = _rowsHold(found->second, customerUserId, lines, nowMicrosUtc);
        satisfied[i] = co_await std::move(holding);
    }
    co_return satisfied;
}

std::vector<bool> DiscountRequisiteEvaluator::satisfiedEachIn(db::Executor& executor,
                                                             const std::optional<std::string>& customerUserId,
                                                             const std::vector<std::int64_t>& discountIds,
                                                             const std::vector<OrderableModel>& lines,
                                                             std::int64_t nowMicrosUtc) {
    std::vector<bool> satisfied(discountIds.size(), true);
    if (discountIds.empty()) return satisfied;
    const auto byDiscount = pricing_storage::DiscountRequisitesDao::getByDiscountIds(executor, discountIds);
    const auto holds = [&](const db::DiscountRequisite& requisite) {
        const std::string type = requisite.requisiteType.value_or("");
        if (type == "membership_plan") {
            return customerUserId && !customerUserId->empty() &&
                   pricing_storage::MembershipsDao::hasActiveMembership(executor, nowMicrosUtc, *customerUserId,
                                                                        requisite.requisiteId);
        }
        if (type == "variant") {
            return _variantUnitCount(requisite.requisiteId, lines) >= requisite.minimumCartables.value_or(1);
        }
        return false;
    };
    for (std::size_t i = 0; i < discountIds.size(); ++i) {
        const auto found = byDiscount.find(discountIds[i]);
        if (found == byDiscount.end() || found->second.empty()) continue;
        const auto groups = _groupsOf(found->second);
        satisfied[i] = std::any_of(groups.begin(), groups.end(), [&](const auto& group) {
            return std::all_of(group.begin(), group.end(), holds);
        });
    }
    return satisfied;
}

std::vector<std::vector<db::DiscountRequisite>> DiscountRequisiteEvaluator::_groupsOf(
    const std::vector<db::DiscountRequisite>& rows) {
    std::vector<std::optional<std::int64_t>> numbers;
    std::vector<std::vector<db::DiscountRequisite>> groups;
    for (const auto& row : rows) {
        std::size_t at = groups.size();
        if (row.groupNo) {
            const auto found = std::find(numbers.begin(), numbers.end(), row.groupNo);
            if (found != numbers.end()) at = static_cast<std::size_t>(found - numbers.begin());
        }
        if (at == groups.size()) {
            numbers.push_back(row.groupNo);
            groups.emplace_back();
        }
        groups[at].push_back(row);
    }
    return groups;
}

QCoro::Task<bool> DiscountRequisiteEvaluator::_rowsHold(const std::vector<db::DiscountRequisite>& rows,
                                                        const std::optional<std::string>& customerUserId,
                                                        const std::vector<OrderableModel>& lines,
                                                        std::int64_t nowMicrosUtc) {
    for (const auto& group : _groupsOf(rows)) {
        auto holding = _groupHolds(group, customerUserId, lines, nowMicrosUtc);
        const bool holds = co_await std::move(holding);
        if (holds) co_return true;
    }
    co_return false;
}

QCoro::Task<bool> DiscountRequisiteEvaluator::_groupHolds(const std::vector<db::DiscountRequisite>& group,
                                                          const std::optional<std::string>& customerUserId,
                                                          const std::vector<OrderableModel>& lines,
                                                          std::int64_t nowMicrosUtc) {
    for (const auto& requisite : group) {
        auto holding = _requisiteHolds(requisite, customerUserId, lines, nowMicrosUtc);
        const bool holds = co_await std::move(holding);
        if (!holds) co_return false;
    }
    co_return true;
}

QCoro::Task<bool> DiscountRequisiteEvaluator::_requisiteHolds(const db::DiscountRequisite& requisite,
                                                              const std::optional<std::string>& customerUserId,
                                                              const std::vector<OrderableModel>& lines,
                                                              std::int64_t nowMicrosUtc) {
    const std::string type = requisite.requisiteType.value_or("");
    if (type == "membership_plan") {
        if (!customerUserId || customerUserId->empty()) co_return false;
        co_return co_await _memberships->hasActiveMembership(nowMicrosUtc, *customerUserId, requisite.requisiteId);
    }
    if (type == "variant") {
        co_return _variantUnitCount(requisite.requisiteId, lines) >= requisite.minimumCartables.value_or(1);
    }
    co_return false;
}

std::int64_t DiscountRequisiteEvaluator::_variantUnitCount(const std::optional<std::string>& variantId,
                                                           const std::vector<OrderableModel>& lines) {
    if (!variantId || variantId->empty()) return 0;
    std::int64_t units = 0;
    for (const auto& line : lines) {
        if (line.orderableType == OrderableTypeEnum::variant && !line.parentOrderableId &&
            line.orderableId == *variantId) {
            units += line.quantity.value_or(0);
        }
    }
    return units;
}

CheckDiscountRequisitesUseCase::CheckDiscountRequisitesUseCase(
    std::shared_ptr<pricing_storage::BxgyRulesDaoContract> rules, std::shared_ptr<DiscountRequisiteEvaluator> evaluator,
    std::shared_ptr<Clock> clock)
    : _rules(std::move(rules)), _evaluator(std::move(evaluator)), _clock(std::move(clock)) {}

std::vector<OrderableModel> CheckDiscountRequisitesUseCase::countedLines(const OrderWithDetails& order,
                                                                         const std::set<std::int64_t>& offerIds) {
    std::vector<OrderableModel> counted;
    for (auto& line : order.allOrderables()) {
        if (line.deletedAt || line.orderableType == OrderableTypeEnum::discount ||
            line.discountType == DiscountTypeEnum::buyXGetY || (line.discountId && offerIds.contains(*line.discountId))) {
            continue;
        }
        counted.push_back(std::move(line));
    }
    return counted;
}

QCoro::Task<bool> CheckDiscountRequisitesUseCase::call(std::int64_t discountId, const OrderWithDetails& order) {
    const auto offers = co_await _rules->getBxgyDiscountIds();
    co_return co_await _evaluator->isSatisfied(order.order.userId, discountId, countedLines(order, offers),
                                               _clock->nowMicros());
}

std::vector<bool> CheckDiscountRequisitesUseCase::callEachIn(db::Executor& executor,
                                                             const std::vector<std::int64_t>& discountIds,
                                                             const OrderWithDetails& order, std::int64_t nowMicrosUtc) {
    if (discountIds.empty()) return {};
    const auto counted = countedLines(order, pricing_storage::BxgyRulesDao::getBxgyDiscountIds(executor));
    return DiscountRequisiteEvaluator::satisfiedEachIn(executor, order.order.userId, discountIds, counted, nowMicrosUtc);
}

// ---- minimum spend

OrderSpendTotal::OrderSpendTotal(std::shared_ptr<const OrderTotalsCalculator> calculator,
                                 std::shared_ptr<const VatCacheState> vats)
    : _calculator(std::move(calculator)), _vats(std::move(vats)) {}

bool OrderSpendTotal::_isOrderDiscount(const db::DiscountApplication& application) {
    const bool orderScoped = application.targetSelection == db::DiscountTargetSelectionEnum::all ||
                             application.targetSelection == db::DiscountTargetSelectionEnum::entitled;
    const bool amountOrShare =
        application.valueType == DiscountTypeEnum::percentage || application.valueType == DiscountTypeEnum::fixedAmount;
    return orderScoped && amountOrShare;
}

std::int64_t OrderSpendTotal::of(const OrderWithDetails* order) const {
    if (!order) return 0;
    const OrderMoneyViews views(*order, *_calculator, *_vats);
    const auto totals = views.totals();
    std::int64_t orderDiscounts = 0;
    for (const auto& application : order->discountApplications) {
        if (_isOrderDiscount(application)) orderDiscounts += application.totalAllocatedAmount.value_or(0);
    }
    return totals.originalTotal + orderDiscounts - totals.feesTotal - views.shippingCharge().gross() -
           views.adjustmentCharge().gross();
}

CheckDiscountMinimumSpendUseCase::CheckDiscountMinimumSpendUseCase(std::shared_ptr<DiscountRepository> discounts,
                                                                   std::shared_ptr<const OrderSpendTotal> spend)
    : _discounts(std::move(discounts)), _spend(std::move(spend)) {}

QCoro::Task<bool> CheckDiscountMinimumSpendUseCase::call(std::int64_t discountId, const OrderWithDetails& order) {
    const auto discount = co_await _discounts->getDiscountById(discountId);
    if (!discount) co_return true;
    if (discount->applyOnBlocks.value_or(0) == 1 || !discount->minimumAmount) co_return true;
    co_return _spend->of(&order) >= *discount->minimumAmount;
}

bool isCashierDiscount(const db::DiscountApplication& application) {
    return application.type == db::DiscountApplicationTypeEnum::manual && !application.discountId &&
           !application.deletedAt;
}

}  // namespace brelo::ordering
