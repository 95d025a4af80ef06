#include "app/features/ordering/domain/bxgy/bxgy_evaluator.h"

#include "app/features/ordering/domain/bxgy/bxgy_bundle_planner.h"
#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace brelo::ordering {

namespace {

constexpr std::string_view kVariant = "variant";
constexpr std::string_view kMenuItem = "restaurant_menu_item";

bool isKnownMatcherType(const std::string& type) {
    return type == kVariant || type == "product" || type == "product_class" || type == kMenuItem;
}

bool matchesPolymorphic(const std::string& id, const std::string& type, const BxgyCartUnitDto& unit) {
    if (type == kVariant || type == kMenuItem) return unit.orderableTypeValue == type && unit.orderableItemId == id;
    if (unit.orderableTypeValue != kVariant) return false;
    if (type == "product") return unit.productId && std::to_string(*unit.productId) == id;
    if (type == "product_class") return unit.productClassId && std::to_string(*unit.productClassId) == id;
    return false;
}

bool matchesPrereqs(const BxgyCartUnitDto& unit, const std::vector<BxgyRuleMatcherDto>& requisites) {
    if (requisites.empty()) return true;
    return std::any_of(requisites.begin(), requisites.end(),
                       [&unit](const BxgyRuleMatcherDto& m) { return matchesPolymorphic(m.id, m.type, unit); });
}

bool hasEntitledItems(const BxgyRuleInputDto& rule) {
    return rule.rewardType != BxgyRewardTypeEnum::bundlePrice && rule.rewardType != BxgyRewardTypeEnum::percentageEach;
}

bool matchesEntitled(const BxgyCartUnitDto& unit, const BxgyRuleInputDto& rule) {
    if (!hasEntitledItems(rule)) return false;
    return std::any_of(rule.entitledItems.begin(), rule.entitledItems.end(),
                       [&unit](const BxgyRuleEntitledMatcherDto& m) { return matchesPolymorphic(m.id, m.type, unit); });
}

bool inPool(const BxgyCartUnitDto& unit, const BxgyRuleInputDto& rule) {
    if (rule.pool == BxgyPoolEnum::listed) return matchesPrereqs(unit, rule.requisites);
    return unit.orderableTypeValue == kVariant && unit.discountable && !rule.excludedVariantIds.contains(unit.orderableItemId);
}

bool touches(const BxgyCartUnitDto& unit, const BxgyRuleInputDto& rule) {
    return inPool(unit, rule) || matchesEntitled(unit, rule);
}

// What one rule earns on some units: the customer saving, the result and the unit keys used.
struct RuleOutcome {
    std::int64_t saving = 0;
    BxgyApplicationResultDto result;
    std::vector<std::size_t> consumedKeys;
};

// What applying a sequence of rules earns; `remaining` holds unit positions in cart order.
struct Run {
    std::int64_t saving = 0;
    std::vector<std::size_t> remaining;
    std::vector<BxgyApplicationResultDto> results;
};

// One call of `evaluate`: the units, the evaluable rules in id order and, per rule, which
// units it matches, worked out once. Rules are named by their position, units by theirs.
class Evaluation {
public:
    Evaluation(std::vector<const BxgyRuleInputDto*> rules, const std::vector<BxgyCartUnitDto>& units)
        : _rules(std::move(rules)), _units(units) {
        const std::size_t n = units.size();
        _key.resize(n);
        _line.resize(n);
        _rowRank.resize(n);
        std::map<std::pair<std::string_view, std::int64_t>, std::size_t> keys;
        std::map<std::string_view, std::size_t> lines;
        for (std::size_t u = 0; u < n; ++u) {
            const auto& unit = units[u];
            _key[u] = keys.try_emplace({unit.orderableRowId, unit.unitIndexInOrderable}, keys.size()).first->second;
            _line[u] = lines.try_emplace(unit.orderableRowId, lines.size()).first->second;
        }
        _keyCount = keys.size();
        _lineCount = lines.size();
        // std::map iterates row ids in text order: their rank there is the tie-break of
        // the cheapest-first order.
        std::vector<std::size_t> rankOfLine(lines.size());
        std::size_t rank = 0;
        for (const auto& [row, line] : lines) rankOfLine[line] = rank++;
        for (std::size_t u = 0; u < n; ++u) _rowRank[u] = rankOfLine[_line[u]];

        _prereq.assign(_rules.size(), std::vector<char>(n, 0));
        _entitled.assign(_rules.size(), std::vector<char>(n, 0));
        _pool.assign(_rules.size(), std::vector<char>(n, 0));
        for (std::size_t r = 0; r < _rules.size(); ++r) {
            const auto& rule = *_rules[r];
            for (std::size_t u = 0; u < n; ++u) {
                _prereq[r][u] = matchesPrereqs(units[u], rule.requisites);
                _entitled[r][u] = matchesEntitled(units[u], rule);
                _pool[r][u] = inPool(units[u], rule);
            }
        }
    }

    std::vector<BxgyApplicationResultDto> evaluate() const {
        std::vector<std::size_t> all(_units.size());
        std::iota(all.begin(), all.end(), std::size_t{0});
        std::vector<std::size_t> ruleIds(_rules.size());
        std::iota(ruleIds.begin(), ruleIds.end(), std::size_t{0});
        std::vector<BxgyApplicationResultDto> results;
        for (const auto& group : groupRulesSharingUnits(ruleIds, all)) {
            auto run = bestRun(group, all);
            for (auto& result : run.results) results.push_back(std::move(result));
        }
        return results;
    }

private:
    bool touchesUnit(std::size_t r, std::size_t u) const { return _pool[r][u] || _entitled[r][u]; }

    // Rules joined when they touch the first unit of a common line; groups by their lowest
    // member, members in position order.
    std::vector<std::vector<std::size_t>> groupRulesSharingUnits(const std::vector<std::size_t>& rules,
                                                                 const std::vector<std::size_t>& units) const {
        if (rules.size() < 2) {
            if (rules.empty()) return {};
            return {rules};
        }
        std::vector<std::size_t> parent(rules.size());
        std::iota(parent.begin(), parent.end(), std::size_t{0});
        auto find = [&parent](std::size_t i) {
            while (parent[i] != i) i = parent[i] = parent[parent[i]];
            return i;
        };
        std::vector<char> seenLine(_lineCount, 0);
        for (const std::size_t u : units) {
            if (seenLine[_line[u]]) continue;
            seenLine[_line[u]] = 1;
            std::optional<std::size_t> first;
            for (std::size_t i = 0; i < rules.size(); ++i) {
                if (!touchesUnit(rules[i], u)) continue;
                if (!first) {
                    first = i;
                    continue;
                }
                const auto a = find(*first), b = find(i);
                if (a != b) parent[std::max(a, b)] = std::min(a, b);
            }
        }
        std::vector<std::vector<std::size_t>> groups;
        std::vector<std::size_t> groupOfRoot(rules.size(), rules.size());
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const auto root = find(i);
            if (groupOfRoot[root] == rules.size()) {
                groupOfRoot[root] = groups.size();
                groups.emplace_back();
            }
            groups[groupOfRoot[root]].push_back(rules[i]);
        }
        return groups;
    }

    Run bestRun(const std::vector<std::size_t>& group, const std::vector<std::size_t>& units) const {
        if (group.empty()) return Run{0, units, {}};
        std::vector<Run> candidates;
        if (group.size() <= 4) {
            // Every ordering, lexicographic by position: the group's own order first.
            std::vector<std::size_t> order(group.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::vector<std::size_t> rules(group.size());
            do {
                for (std::size_t i = 0; i < order.size(); ++i) rules[i] = group[order[i]];
                candidates.push_back(runInOrder(rules, units));
            } while (std::next_permutation(order.begin(), order.end()));
        } else {
            candidates.push_back(runInOrder(group, units));
            candidates.push_back(runBiggestSavingFirst(group, units));
            if (mixesPools(group)) candidates.push_back(runListedFirst(group, units));
        }
        std::size_t best = 0;
        for (std::size_t i = 1; i < candidates.size(); ++i) {
            if (candidates[i].saving > candidates[best].saving) best = i;
        }
        return std::move(candidates[best]);
    }

    bool mixesPools(const std::vector<std::size_t>& group) const {
        const bool listed = std::any_of(group.begin(), group.end(),
                                        [this](std::size_t r) { return _rules[r]->pool == BxgyPoolEnum::listed; });
        const bool other = std::any_of(group.begin(), group.end(),
                                       [this](std::size_t r) { return _rules[r]->pool != BxgyPoolEnum::listed; });
        return listed && other;
    }

    void apply(Run& run, RuleOutcome&& outcome) const {
        std::vector<char> consumed(_keyCount, 0);
        for (const auto key : outcome.consumedKeys) consumed[key] = 1;
        std::erase_if(run.remaining, [&](std::size_t u) { return consumed[_key[u]] != 0; });
        run.saving += outcome.saving;
        run.results.push_back(std::move(outcome.result));
    }

    Run runInOrder(const std::vector<std::size_t>& rules, const std::vector<std::size_t>& units) const {
        Run run{0, units, {}};
        for (const auto r : rules) {
            if (auto outcome = evaluateRule(r, run.remaining)) apply(run, std::move(*outcome));
        }
        return run;
    }

    Run runBiggestSavingFirst(const std::vector<std::size_t>& rules, const std::vector<std::size_t>& units) const {
        Run run{0, units, {}};
        std::vector<std::size_t> pending = rules;
        while (!pending.empty() && !run.remaining.empty()) {
            std::optional<RuleOutcome> chosen;
            std::size_t chosenAt = 0;
            for (std::size_t i = 0; i < pending.size(); ++i) {
                auto outcome = evaluateRule(pending[i], run.remaining);
                if (outcome && (!chosen || outcome->saving > chosen->saving)) {
                    chosen = std::move(outcome);
                    chosenAt = i;
                }
            }
            if (!chosen) break;
            apply(run, std::move(*chosen));
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(chosenAt));
        }
        return run;
    }

    Run runListedFirst(const std::vector<std::size_t>& rules, const std::vector<std::size_t>& units) const {
        std::vector<std::size_t> listed, others;
        for (const auto r : rules) (_rules[r]->pool == BxgyPoolEnum::listed ? listed : others).push_back(r);
        Run first = runGroups(listed, units);
        Run second = runGroups(others, first.remaining);
        first.saving += second.saving;
        for (auto& result : second.results) first.results.push_back(std::move(result));
        first.remaining = std::move(second.remaining);
        return first;
    }

    Run runGroups(const std::vector<std::size_t>& rules, const std::vector<std::size_t>& units) const {
        Run run{0, units, {}};
        for (const auto& group : groupRulesSharingUnits(rules, units)) {
            Run part = bestRun(group, run.remaining);
            run.saving += part.saving;
            run.remaining = std::move(part.remaining);
            for (auto& result : part.results) run.results.push_back(std::move(result));
        }
        return run;
    }

    // ---- one rule

    bool cheaper(std::size_t a, std::size_t b) const {
        const auto& x = _units[a];
        const auto& y = _units[b];
        if (x.unitPrice != y.unitPrice) return x.unitPrice < y.unitPrice;
        if (_rowRank[a] != _rowRank[b]) return _rowRank[a] < _rowRank[b];
        return x.unitIndexInOrderable < y.unitIndexInOrderable;
    }
    void sortCheapestFirst(std::vector<std::size_t>& units) const {
        std::stable_sort(units.begin(), units.end(), [this](std::size_t a, std::size_t b) { return cheaper(a, b); });
    }

    std::optional<RuleOutcome> evaluateRule(std::size_t r, const std::vector<std::size_t>& units) const {
        switch (_rules[r]->rewardType) {
        case BxgyRewardTypeEnum::bundlePrice: return evaluateBundle(r, units);
        case BxgyRewardTypeEnum::percentageEach: return evaluatePercentageEach(r, units);
        default: return evaluateBuyGet(r, units);
        }
    }

    BxgyApplicationResultDto resultOf(const BxgyRuleInputDto& rule, std::int64_t applications) const {
        BxgyApplicationResultDto result;
        result.discountId = rule.discountId;
        result.rewardType = rule.rewardType;
        result.rewardValue = rule.rewardValue;
        result.applications = applications;
        result.discountCode = rule.discountCode;
        result.discountDescription = rule.discountDescription;
        return result;
    }

    // One reward per line, in order of first appearance, from the line's first unit.
    std::vector<BxgyDiscountedRewardDto> discountedRewards(const BxgyRuleInputDto& rule,
                                                           const std::vector<std::size_t>& units) const {
        std::vector<BxgyDiscountedRewardDto> rewards;
        std::vector<std::size_t> rewardOfLine(_lineCount, SIZE_MAX);
        std::vector<std::int64_t> perUnit;
        for (const auto u : units) {
            auto& at = rewardOfLine[_line[u]];
            if (at == SIZE_MAX) {
                at = rewards.size();
                const auto& unit = _units[u];
                rewards.push_back({.sourceOrderableRowId = unit.orderableRowId,
                                   .orderableTypeValue = unit.orderableTypeValue,
                                   .orderableItemId = unit.orderableItemId,
                                   .quantity = 0,
                                   .totalDiscount = 0,
                                   .productId = unit.productId});
                perUnit.push_back(BxgyEvaluator::perUnitDiscount(unit, rule.rewardType, rule.rewardValue));
            }
            ++rewards[at].quantity;
        }
        for (std::size_t i = 0; i < rewards.size(); ++i) {
            rewards[i].totalDiscount = DiscountMath::narrow(static_cast<DiscountMath::Int128>(perUnit[i]) * rewards[i].quantity);
        }
        return rewards;
    }

    // What the rewarded units already carry as line discount.
    std::int64_t lineDiscountOf(const std::vector<std::size_t>& units) const {
        std::int64_t sum = 0;
        for (const auto u : units) sum += _units[u].listPrice - _units[u].unitPrice;
        return sum;
    }

    // "FREE", "PERCENTAGE" and "FIXED_AMOUNT".
    std::optional<RuleOutcome> evaluateBuyGet(std::size_t r, const std::vector<std::size_t>& units) const {
        const auto& rule = *_rules[r];
        std::int64_t setSize = 0;
        for (const auto& item : rule.entitledItems) setSize += item.quantity;
        if (setSize <= 0) return std::nullopt;

        std::vector<std::size_t> buy, candidates;
        for (const auto u : units) {
            if (_prereq[r][u]) buy.push_back(u);
            if (_entitled[r][u]) candidates.push_back(u);
        }
        const auto buyCount = static_cast<std::int64_t>(buy.size());
        if (buyCount < rule.buyQuantity || candidates.empty()) return std::nullopt;

        std::int64_t applications = buyCount / rule.buyQuantity;
        if (rule.maxApplications && *rule.maxApplications < applications) applications = *rule.maxApplications;
        sortCheapestFirst(candidates);

        // overlap[k]: how many of the first k sorted candidates are buy units too.
        std::vector<char> isBuy(_units.size(), 0);
        for (const auto u : buy) isBuy[u] = 1;
        std::vector<std::int64_t> overlap(candidates.size() + 1, 0);
        for (std::size_t k = 0; k < candidates.size(); ++k) overlap[k + 1] = overlap[k] + isBuy[candidates[k]];
        const auto candidateCount = static_cast<std::int64_t>(candidates.size());
        while (applications > 0) {
            const std::int64_t wanted = setSize * applications;
            if (candidateCount >= wanted && buyCount - overlap[static_cast<std::size_t>(wanted)] >= rule.buyQuantity * applications) {
                break;
            }
            --applications;
        }
        if (applications <= 0) return std::nullopt;

        const std::vector<std::size_t> rewards(candidates.begin(), candidates.begin() + setSize * applications);
        auto outcome = buildResult(r, rewards, applications, buy);
        if (outcome.result.grossSaving() <= 0) return std::nullopt;
        return outcome;
    }

    RuleOutcome buildResult(std::size_t r, const std::vector<std::size_t>& rewards, std::int64_t applications,
                            const std::vector<std::size_t>& buy) const {
        const auto& rule = *_rules[r];
        std::vector<std::size_t> discounted = rewards;
        if (rule.rewardType == BxgyRewardTypeEnum::percentage) discounted.resize(static_cast<std::size_t>(applications));

        std::vector<char> isReward(_keyCount, 0);
        for (const auto u : rewards) isReward[_key[u]] = 1;
        std::vector<std::size_t> qualifying;
        for (const auto u : buy) {
            if (!isReward[_key[u]]) qualifying.push_back(u);
        }
        sortCheapestFirst(qualifying);
        qualifying.resize(std::min(qualifying.size(), static_cast<std::size_t>(applications * rule.buyQuantity)));

        RuleOutcome outcome;
        outcome.result = resultOf(rule, applications);
        std::vector<std::size_t> entryOfLine(_lineCount, SIZE_MAX);
        for (const auto u : qualifying) {
            auto& at = entryOfLine[_line[u]];
            if (at == SIZE_MAX) {
                at = outcome.result.qualifyingOrderableUnits.size();
                outcome.result.qualifyingOrderableUnits.push_back({.orderableId = _units[u].orderableRowId, .unitsConsumed = 0});
            }
            ++outcome.result.qualifyingOrderableUnits[at].unitsConsumed;
        }
        outcome.result.discountedRewards = discountedRewards(rule, discounted);
        for (const auto u : rewards) outcome.consumedKeys.push_back(_key[u]);
        for (const auto u : qualifying) outcome.consumedKeys.push_back(_key[u]);
        outcome.saving = outcome.result.grossSaving() - lineDiscountOf(discounted);
        return outcome;
    }

    std::int64_t countOf(const std::vector<std::size_t>& pool, BxgyCountByEnum countBy) const {
        if (countBy == BxgyCountByEnum::unit) return static_cast<std::int64_t>(pool.size());
        std::set<std::string> seen;
        for (const auto u : pool) {
            const auto& unit = _units[u];
            if (countBy == BxgyCountByEnum::product && unit.productId) {
                seen.insert("product:" + std::to_string(*unit.productId));
            } else if (countBy == BxgyCountByEnum::variant || unit.orderableTypeValue != kVariant) {
                seen.insert(unit.orderableTypeValue + ":" + unit.orderableItemId);
            }
        }
        return static_cast<std::int64_t>(seen.size());
    }

    std::optional<RuleOutcome> evaluatePercentageEach(std::size_t r, const std::vector<std::size_t>& units) const {
        const auto& rule = *_rules[r];
        std::vector<std::size_t> pool;
        for (const auto u : units) {
            if (_pool[r][u]) pool.push_back(u);
        }
        if (countOf(pool, rule.countBy) < rule.buyQuantity) return std::nullopt;
        std::vector<std::size_t> discounted;
        for (const auto u : pool) {
            if (BxgyEvaluator::perUnitDiscount(_units[u], rule.rewardType, rule.rewardValue) > 0) discounted.push_back(u);
        }
        RuleOutcome outcome;
        outcome.result = resultOf(rule, 1);
        outcome.result.discountedRewards = discountedRewards(rule, discounted);
        if (outcome.result.grossSaving() <= 0) return std::nullopt;
        for (const auto u : pool) outcome.consumedKeys.push_back(_key[u]);
        outcome.saving = outcome.result.grossSaving() - lineDiscountOf(discounted);
        return outcome;
    }

    std::optional<RuleOutcome> evaluateBundle(std::size_t r, const std::vector<std::size_t>& units) const {
        const auto& rule = *_rules[r];
        std::vector<const BxgyCartUnitDto*> pool;
        std::vector<std::size_t> positions;
        for (const auto u : units) {
            if (!_prereq[r][u]) continue;
            pool.push_back(&_units[u]);
            positions.push_back(u);
        }
        const auto sets = BxgyBundlePlanner::planPositions(rule.rewardValue, rule.maxApplications, pool, rule.buyQuantity);
        if (sets.empty()) return std::nullopt;

        RuleOutcome outcome;
        outcome.result = resultOf(rule, static_cast<std::int64_t>(sets.size()));
        auto& rewards = outcome.result.discountedRewards;
        std::vector<std::size_t> rewardOfLine(_lineCount, SIZE_MAX);
        std::int64_t shares = 0;
        std::vector<std::size_t> setUnits;
        for (const auto& set : sets) {
            for (const auto& [share, position] : set) {
                const auto u = positions[position];
                const auto& unit = _units[u];
                auto& at = rewardOfLine[_line[u]];
                if (at == SIZE_MAX) {
                    at = rewards.size();
                    rewards.push_back({.sourceOrderableRowId = unit.orderableRowId,
                                       .orderableTypeValue = unit.orderableTypeValue,
                                       .orderableItemId = unit.orderableItemId,
                                       .quantity = 0,
                                       .totalDiscount = 0,
                                       .productId = unit.productId});
                }
                ++rewards[at].quantity;
                rewards[at].totalDiscount += share;
                shares += share;
                outcome.consumedKeys.push_back(_key[u]);
                setUnits.push_back(u);
            }
        }
        outcome.saving = shares - lineDiscountOf(setUnits);
        return outcome;
    }

    std::vector<const BxgyRuleInputDto*> _rules;
    const std::vector<BxgyCartUnitDto>& _units;
    std::vector<std::size_t> _key;      // unit → its key (line id, index in line)
    std::vector<std::size_t> _line;     // unit → its line, numbered by first appearance
    std::vector<std::size_t> _rowRank;  // unit → its line id's rank in text order
    std::size_t _keyCount = 0;
    std::size_t _lineCount = 0;
    std::vector<std::vector<char>> _prereq, _entitled, _pool;
};

// The evaluable rules by discount id, equal ids in input order.
std::vector<const BxgyRuleInputDto*> evaluableInIdOrder(const std::vector<BxgyRuleInputDto>& rules) {
    std::vector<const BxgyRuleInputDto*> evaluable;
    for (const auto& rule : rules) {
        if (BxgyEvaluator::isEvaluable(rule)) evaluable.push_back(&rule);
    }
    std::stable_sort(evaluable.begin(), evaluable.end(),
                     [](const BxgyRuleInputDto* a, const BxgyRuleInputDto* b) { return a->discountId < b->discountId; });
    return evaluable;
}

}  // namespace

bool BxgyEvaluator::isEvaluable(const BxgyRuleInputDto& rule) {
    if (rule.buyQuantity <= 0) return false;
    if (rule.rewardType == BxgyRewardTypeEnum::bundlePrice &&
        (rule.buyQuantity < 2 || rule.rewardValue <= 0 || rule.requisites.empty())) {
        return false;
    }
    if (rule.rewardType == BxgyRewardTypeEnum::percentageEach) {
        if (rule.buyQuantity < 2 || rule.rewardValue < 1 || rule.rewardValue > 10000) return false;
        if (rule.pool == BxgyPoolEnum::listed && rule.requisites.empty()) return false;
        if (rule.pool == BxgyPoolEnum::allItems && !rule.requisites.empty()) return false;
    } else if (rule.countBy != BxgyCountByEnum::unit || rule.pool != BxgyPoolEnum::listed) {
        return false;
    }
    for (const auto& requisite : rule.requisites) {
        if (!isKnownMatcherType(requisite.type)) return false;
    }
    if (hasEntitledItems(rule)) {
        for (const auto& item : rule.entitledItems) {
            if (!isKnownMatcherType(item.type)) return false;
        }
    }
    return true;
}

bool BxgyEvaluator::canParticipate(const BxgyCartUnitDto& unit, const std::vector<BxgyRuleInputDto>& rules) {
    return std::any_of(rules.begin(), rules.end(),
                       [&unit](const BxgyRuleInputDto& rule) { return isEvaluable(rule) && touches(unit, rule); });
}

std::int64_t BxgyEvaluator::perUnitDiscount(const BxgyCartUnitDto& unit, BxgyRewardTypeEnum type, std::int64_t value) {
    switch (type) {
    case BxgyRewardTypeEnum::free: return unit.listPrice;
    case BxgyRewardTypeEnum::percentage:
    case BxgyRewardTypeEnum::percentageEach: return DiscountMath::percentageSaving(value, unit.listPrice);
    case BxgyRewardTypeEnum::fixedAmount: return std::min(unit.listPrice, value);
    case BxgyRewardTypeEnum::bundlePrice: break;
    }
    throw std::logic_error("A bundle has no per-unit saving. _evaluateBundle handles it.");
}

std::vector<BxgyApplicationResultDto> BxgyEvaluator::evaluate(const std::vector<BxgyRuleInputDto>& rules,
                                                              const std::vector<BxgyCartUnitDto>& units) const {
    if (units.empty()) return {};
    auto evaluable = evaluableInIdOrder(rules);
    if (evaluable.empty()) return {};
    return Evaluation(std::move(evaluable), units).evaluate();
}

}  // namespace brelo::ordering
