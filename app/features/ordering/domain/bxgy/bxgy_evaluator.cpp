#include "app/features/ordering/domain/bxgy/bxgy_evaluator.h"

#include "app/features/ordering/domain/bxgy/bxgy_bundle_planner.h"
#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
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

// A requisite or entitled item ready to compare with units: its kind, its id and, for the
// product kinds, the number its id writes in decimal (none when it writes none exactly).
struct PreparedMatcher {
    enum class Kind { variant, menuItem, product, productClass, other };
    Kind kind = Kind::other;
    std::string_view id;
    std::optional<std::int64_t> number;

    PreparedMatcher(const std::string& type, const std::string& matcherId) : id(matcherId) {
        if (type == kVariant) kind = Kind::variant;
        else if (type == kMenuItem) kind = Kind::menuItem;
        else if (type == "product") kind = Kind::product;
        else if (type == "product_class") kind = Kind::productClass;
        if (kind != Kind::product && kind != Kind::productClass) return;
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(matcherId.data(), matcherId.data() + matcherId.size(), value);
        if (error == std::errc() && end == matcherId.data() + matcherId.size() && std::to_string(value) == matcherId) {
            number = value;
        }
    }

    // As matchesPolymorphic, with the unit's kind worked out once.
    bool matches(const BxgyCartUnitDto& unit, Kind unitKind) const {
        switch (kind) {
        case Kind::variant:
        case Kind::menuItem: return unitKind == kind && unit.orderableItemId == id;
        case Kind::product: return unitKind == Kind::variant && unit.productId && number && *unit.productId == *number;
        case Kind::productClass:
            return unitKind == Kind::variant && unit.productClassId && number && *unit.productClassId == *number;
        case Kind::other: return false;
        }
        return false;
    }
};

PreparedMatcher::Kind unitKindOf(const BxgyCartUnitDto& unit) {
    if (unit.orderableTypeValue == kVariant) return PreparedMatcher::Kind::variant;
    if (unit.orderableTypeValue == kMenuItem) return PreparedMatcher::Kind::menuItem;
    return PreparedMatcher::Kind::other;
}

// Whether two units agree on every field a rule matches on.
bool sameMatchedFields(const BxgyCartUnitDto& a, const BxgyCartUnitDto& b) {
    return a.orderableItemId == b.orderableItemId && a.orderableTypeValue == b.orderableTypeValue &&
           a.productId == b.productId && a.productClassId == b.productClassId && a.discountable == b.discountable;
}

// What one rule earns on the units left, before it is written out as a result: the customer
// saving, the rewarded units (with their bundle shares), the buy units and the unit keys
// consumed. Results are built only for the run that wins.
struct RuleOutcome {
    std::size_t rule = 0;
    std::int64_t saving = 0;
    std::int64_t applications = 0;
    std::vector<std::size_t> discounted;  // rewarded units, in reward order
    std::vector<std::int64_t> shares;     // bundles: each rewarded unit's share of the saving
    std::vector<std::size_t> qualifying;  // buy units used, cheapest first
    std::vector<std::size_t> consumed;    // unit keys
};

// What applying a sequence of rules earns; `alive` marks the units not yet consumed.
struct Run {
    std::int64_t saving = 0;
    std::vector<char> alive;
    std::vector<RuleOutcome> outcomes;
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
        std::unordered_map<std::string_view, std::size_t> lines;
        std::vector<std::string_view> lineIds;
        for (std::size_t u = 0; u < n; ++u) {
            const auto [at, fresh] = lines.try_emplace(units[u].orderableRowId, lines.size());
            if (fresh) lineIds.push_back(at->first);
            _line[u] = at->second;
        }
        _lineCount = lines.size();
        std::map<std::pair<std::size_t, std::int64_t>, std::size_t> keys;
        for (std::size_t u = 0; u < n; ++u) {
            const auto [at, fresh] = keys.try_emplace({_line[u], units[u].unitIndexInOrderable}, keys.size());
            if (fresh) _unitsOfKey.emplace_back();
            _key[u] = at->second;
            _unitsOfKey[at->second].push_back(u);
        }
        // The rank of each line id in text order: the tie-break of the cheapest-first order.
        std::vector<std::size_t> byText(_lineCount);
        std::iota(byText.begin(), byText.end(), std::size_t{0});
        std::sort(byText.begin(), byText.end(), [&lineIds](std::size_t a, std::size_t b) { return lineIds[a] < lineIds[b]; });
        std::vector<std::size_t> rankOfLine(_lineCount);
        for (std::size_t rank = 0; rank < byText.size(); ++rank) rankOfLine[byText[rank]] = rank;
        for (std::size_t u = 0; u < n; ++u) _rowRank[u] = rankOfLine[_line[u]];
        // Every unit cheapest first; a stable order, so any subset taken in this order is that
        // subset sorted cheapest first.
        _cheapOrder.resize(n);
        std::iota(_cheapOrder.begin(), _cheapOrder.end(), std::size_t{0});
        std::stable_sort(_cheapOrder.begin(), _cheapOrder.end(), [this](std::size_t a, std::size_t b) { return cheaper(a, b); });

        _prereq.assign(_rules.size(), std::vector<char>(n, 0));
        _entitled.assign(_rules.size(), std::vector<char>(n, 0));
        _pool.assign(_rules.size(), std::vector<char>(n, 0));
        std::vector<std::vector<PreparedMatcher>> requisites(_rules.size()), entitledItems(_rules.size());
        for (std::size_t r = 0; r < _rules.size(); ++r) {
            for (const auto& m : _rules[r]->requisites) requisites[r].emplace_back(m.type, m.id);
            if (!hasEntitledItems(*_rules[r])) continue;
            for (const auto& m : _rules[r]->entitledItems) entitledItems[r].emplace_back(m.type, m.id);
        }
        auto anyMatch = [](const std::vector<PreparedMatcher>& matchers, const BxgyCartUnitDto& unit,
                           PreparedMatcher::Kind kind) {
            return std::any_of(matchers.begin(), matchers.end(),
                               [&](const PreparedMatcher& m) { return m.matches(unit, kind); });
        };
        for (std::size_t u = 0; u < n; ++u) {
            // The units of a line normally follow each other with the same matched fields:
            // such a unit matches as the one before it.
            const bool asBefore = u > 0 && sameMatchedFields(units[u], units[u - 1]);
            const auto kind = unitKindOf(units[u]);
            for (std::size_t r = 0; r < _rules.size(); ++r) {
                if (asBefore) {
                    _prereq[r][u] = _prereq[r][u - 1];
                    _entitled[r][u] = _entitled[r][u - 1];
                    _pool[r][u] = _pool[r][u - 1];
                    continue;
                }
                const auto& rule = *_rules[r];
                _prereq[r][u] = requisites[r].empty() || anyMatch(requisites[r], units[u], kind);
                _entitled[r][u] = anyMatch(entitledItems[r], units[u], kind);
                _pool[r][u] = rule.pool == BxgyPoolEnum::listed ? _prereq[r][u] : inPool(units[u], rule);
            }
        }
        // Per rule, the units it can use: buy units and pool units in cart order, reward
        // candidates cheapest first. A rule's evaluation walks only these.
        _buyUnits.resize(_rules.size());
        _poolUnits.resize(_rules.size());
        _rewardUnits.resize(_rules.size());
        for (std::size_t r = 0; r < _rules.size(); ++r) {
            for (std::size_t u = 0; u < n; ++u) {
                if (_prereq[r][u]) _buyUnits[r].push_back(u);
                if (_pool[r][u]) _poolUnits[r].push_back(u);
            }
            for (const auto u : _cheapOrder) {
                if (_entitled[r][u]) _rewardUnits[r].push_back(u);
            }
        }
        _perUnit.assign(_rules.size(), std::vector<std::int64_t>(n, 0));
        for (std::size_t r = 0; r < _rules.size(); ++r) {
            if (_rules[r]->rewardType == BxgyRewardTypeEnum::bundlePrice) continue;
            for (std::size_t u = 0; u < n; ++u) {
                _perUnit[r][u] = BxgyEvaluator::perUnitDiscount(units[u], _rules[r]->rewardType, _rules[r]->rewardValue);
            }
        }
        _lineStamp.assign(_lineCount, 0);
        _lineValue.assign(_lineCount, 0);
        _keyMark.assign(_keyUnits(), 0);
    }

    std::vector<BxgyApplicationResultDto> evaluate() const {
        const std::vector<char> all(_units.size(), 1);
        std::vector<std::size_t> ruleIds(_rules.size());
        std::iota(ruleIds.begin(), ruleIds.end(), std::size_t{0});
        std::vector<BxgyApplicationResultDto> results;
        for (const auto& group : groupRulesSharingUnits(ruleIds, all)) {
            for (const auto& outcome : bestRun(group, all).outcomes) results.push_back(resultOf(outcome));
        }
        return results;
    }

private:
    std::size_t _keyUnits() const { return _unitsOfKey.size(); }

    bool touchesUnit(std::size_t r, std::size_t u) const { return _pool[r][u] || _entitled[r][u]; }

    bool cheaper(std::size_t a, std::size_t b) const {
        const auto& x = _units[a];
        const auto& y = _units[b];
        if (x.unitPrice != y.unitPrice) return x.unitPrice < y.unitPrice;
        if (_rowRank[a] != _rowRank[b]) return _rowRank[a] < _rowRank[b];
        return x.unitIndexInOrderable < y.unitIndexInOrderable;
    }

    // Rules joined when they touch the first live unit of a common line; groups by their
    // lowest member, members in position order.
    std::vector<std::vector<std::size_t>> groupRulesSharingUnits(const std::vector<std::size_t>& rules,
                                                                 const std::vector<char>& alive) const {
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
        for (std::size_t u = 0; u < _units.size(); ++u) {
            if (!alive[u] || seenLine[_line[u]]) continue;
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

    Run bestRun(const std::vector<std::size_t>& group, const std::vector<char>& alive) const {
        if (group.empty()) return Run{0, alive, {}};
        std::optional<Run> best;
        auto consider = [&best](Run&& candidate) {
            if (!best || candidate.saving > best->saving) best = std::move(candidate);
        };
        if (group.size() <= 4) {
            // Every ordering, lexicographic by position: the group's own order first.
            std::vector<std::size_t> order(group.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::vector<std::size_t> rules(group.size());
            do {
                for (std::size_t i = 0; i < order.size(); ++i) rules[i] = group[order[i]];
                consider(runInOrder(rules, alive));
            } while (std::next_permutation(order.begin(), order.end()));
        } else {
            consider(runInOrder(group, alive));
            consider(runBiggestSavingFirst(group, alive));
            if (mixesPools(group)) consider(runListedFirst(group, alive));
        }
        return std::move(*best);
    }

    bool mixesPools(const std::vector<std::size_t>& group) const {
        const bool listed = std::any_of(group.begin(), group.end(),
                                        [this](std::size_t r) { return _rules[r]->pool == BxgyPoolEnum::listed; });
        const bool other = std::any_of(group.begin(), group.end(),
                                       [this](std::size_t r) { return _rules[r]->pool != BxgyPoolEnum::listed; });
        return listed && other;
    }

    void apply(Run& run, RuleOutcome&& outcome) const {
        for (const auto key : outcome.consumed) {
            for (const auto u : _unitsOfKey[key]) run.alive[u] = 0;
        }
        run.saving += outcome.saving;
        run.outcomes.push_back(std::move(outcome));
    }

    static bool anyAlive(const std::vector<char>& alive) {
        return std::find(alive.begin(), alive.end(), 1) != alive.end();
    }

    Run runInOrder(const std::vector<std::size_t>& rules, const std::vector<char>& alive) const {
        Run run{0, alive, {}};
        for (const auto r : rules) {
            if (auto outcome = evaluateRule(r, run.alive)) apply(run, std::move(*outcome));
        }
        return run;
    }

    Run runBiggestSavingFirst(const std::vector<std::size_t>& rules, const std::vector<char>& alive) const {
        Run run{0, alive, {}};
        std::vector<std::size_t> pending = rules;
        while (!pending.empty() && anyAlive(run.alive)) {
            std::optional<RuleOutcome> chosen;
            std::size_t chosenAt = 0;
            for (std::size_t i = 0; i < pending.size(); ++i) {
                auto outcome = evaluateRule(pending[i], run.alive);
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

    Run runListedFirst(const std::vector<std::size_t>& rules, const std::vector<char>& alive) const {
        std::vector<std::size_t> listed, others;
        for (const auto r : rules) (_rules[r]->pool == BxgyPoolEnum::listed ? listed : others).push_back(r);
        Run first = runGroups(listed, alive);
        Run second = runGroups(others, first.alive);
        first.saving += second.saving;
        for (auto& outcome : second.outcomes) first.outcomes.push_back(std::move(outcome));
        first.alive = std::move(second.alive);
        return first;
    }

    Run runGroups(const std::vector<std::size_t>& rules, const std::vector<char>& alive) const {
        Run run{0, alive, {}};
        for (const auto& group : groupRulesSharingUnits(rules, alive)) {
            Run part = bestRun(group, run.alive);
            run.saving += part.saving;
            run.alive = std::move(part.alive);
            for (auto& outcome : part.outcomes) run.outcomes.push_back(std::move(outcome));
        }
        return run;
    }

    // ---- one rule

    std::optional<RuleOutcome> evaluateRule(std::size_t r, const std::vector<char>& alive) const {
        switch (_rules[r]->rewardType) {
        case BxgyRewardTypeEnum::bundlePrice: return evaluateBundle(r, alive);
        case BxgyRewardTypeEnum::percentageEach: return evaluatePercentageEach(r, alive);
        default: return evaluateBuyGet(r, alive);
        }
    }

    // The rule's discount on `units`, each line counted at its first unit's discount.
    std::int64_t grossOf(std::size_t r, const std::vector<std::size_t>& units) const {
        ++_stamp;
        DiscountMath::Int128 gross = 0;
        for (const auto u : units) {
            const auto line = _line[u];
            if (_lineStamp[line] != _stamp) {
                _lineStamp[line] = _stamp;
                _lineValue[line] = _perUnit[r][u];
            }
            gross += _lineValue[line];
        }
        return DiscountMath::narrow(gross);
    }

    // What the units already carry as line discount.
    std::int64_t lineDiscountOf(const std::vector<std::size_t>& units) const {
        std::int64_t sum = 0;
        for (const auto u : units) sum += _units[u].listPrice - _units[u].unitPrice;
        return sum;
    }

    // "FREE", "PERCENTAGE" and "FIXED_AMOUNT".
    std::optional<RuleOutcome> evaluateBuyGet(std::size_t r, const std::vector<char>& alive) const {
        const auto& rule = *_rules[r];
        // Summed wide: quantities come from the back office and may be anything.
        DiscountMath::Int128 wideSetSize = 0;
        for (const auto& item : rule.entitledItems) wideSetSize += item.quantity;
        if (wideSetSize <= 0) return std::nullopt;
        // A set larger than the cart can never be rewarded; below that every product of set
        // size, applications and buy quantity stays within the cart's size.
        if (wideSetSize > static_cast<DiscountMath::Int128>(_rewardUnits[r].size())) return std::nullopt;
        const auto setSize = static_cast<std::int64_t>(wideSetSize);

        const auto& prereq = _prereq[r];
        std::int64_t buyCount = 0;
        for (const auto u : _buyUnits[r]) buyCount += alive[u];
        // Reward candidates cheapest first, and overlap[k]: how many of the first k are buy units.
        auto& candidates = _candidates;
        auto& overlap = _overlap;
        candidates.clear();
        overlap.assign(1, 0);
        for (const auto u : _rewardUnits[r]) {
            if (!alive[u]) continue;
            candidates.push_back(u);
            overlap.push_back(overlap.back() + (prereq[u] ? 1 : 0));
        }
        if (buyCount < rule.buyQuantity || candidates.empty()) return std::nullopt;

        std::int64_t applications = buyCount / rule.buyQuantity;
        if (rule.maxApplications && *rule.maxApplications < applications) applications = *rule.maxApplications;
        const auto candidateCount = static_cast<std::int64_t>(candidates.size());
        while (applications > 0) {
            const std::int64_t wanted = setSize * applications;
            if (candidateCount >= wanted &&
                buyCount - overlap[static_cast<std::size_t>(wanted)] >= rule.buyQuantity * applications) {
                break;
            }
            --applications;
        }
        if (applications <= 0) return std::nullopt;

        RuleOutcome outcome;
        outcome.rule = r;
        outcome.applications = applications;
        const auto rewardCount = static_cast<std::size_t>(setSize * applications);
        // "PERCENTAGE" discounts only the cheapest reward of each application; all are consumed.
        const std::size_t discountedCount =
            rule.rewardType == BxgyRewardTypeEnum::percentage ? static_cast<std::size_t>(applications) : rewardCount;
        outcome.discounted.assign(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(discountedCount));
        const std::int64_t gross = grossOf(r, outcome.discounted);
        if (gross <= 0) return std::nullopt;

        for (std::size_t i = 0; i < rewardCount; ++i) _keyMark[_key[candidates[i]]] = 1;
        const auto wantedBuy = static_cast<std::size_t>(applications * rule.buyQuantity);
        std::vector<std::size_t> buy;
        for (const auto u : _buyUnits[r]) {
            if (alive[u] && !_keyMark[_key[u]]) buy.push_back(u);
        }
        std::stable_sort(buy.begin(), buy.end(), [this](std::size_t a, std::size_t b) { return cheaper(a, b); });
        if (buy.size() > wantedBuy) buy.resize(wantedBuy);
        outcome.qualifying = std::move(buy);
        for (std::size_t i = 0; i < rewardCount; ++i) {
            _keyMark[_key[candidates[i]]] = 0;
            outcome.consumed.push_back(_key[candidates[i]]);
        }
        for (const auto u : outcome.qualifying) outcome.consumed.push_back(_key[u]);
        outcome.saving = gross - lineDiscountOf(outcome.discounted);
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

    std::optional<RuleOutcome> evaluatePercentageEach(std::size_t r, const std::vector<char>& alive) const {
        const auto& rule = *_rules[r];
        std::vector<std::size_t> pool;
        for (const auto u : _poolUnits[r]) {
            if (alive[u]) pool.push_back(u);
        }
        if (countOf(pool, rule.countBy) < rule.buyQuantity) return std::nullopt;
        RuleOutcome outcome;
        outcome.rule = r;
        outcome.applications = 1;
        for (const auto u : pool) {
            if (_perUnit[r][u] > 0) outcome.discounted.push_back(u);
        }
        const std::int64_t gross = grossOf(r, outcome.discounted);
        if (gross <= 0) return std::nullopt;
        for (const auto u : pool) outcome.consumed.push_back(_key[u]);
        outcome.saving = gross - lineDiscountOf(outcome.discounted);
        return outcome;
    }

    std::optional<RuleOutcome> evaluateBundle(std::size_t r, const std::vector<char>& alive) const {
        const auto& rule = *_rules[r];
        std::vector<const BxgyCartUnitDto*> pool;
        std::vector<std::size_t> positions;
        for (const auto u : _buyUnits[r]) {
            if (!alive[u]) continue;
            pool.push_back(&_units[u]);
            positions.push_back(u);
        }
        const auto sets = BxgyBundlePlanner::planPositions(rule.rewardValue, rule.maxApplications, pool, rule.buyQuantity);
        if (sets.empty()) return std::nullopt;

        RuleOutcome outcome;
        outcome.rule = r;
        outcome.applications = static_cast<std::int64_t>(sets.size());
        std::int64_t shares = 0;
        for (const auto& set : sets) {
            for (const auto& [share, position] : set) {
                const auto u = positions[position];
                outcome.discounted.push_back(u);
                outcome.shares.push_back(share);
                outcome.consumed.push_back(_key[u]);
                shares += share;
            }
        }
        outcome.saving = shares - lineDiscountOf(outcome.discounted);
        return outcome;
    }

    // ---- the results of the winning run

    BxgyApplicationResultDto resultOf(const RuleOutcome& outcome) const {
        const auto& rule = *_rules[outcome.rule];
        BxgyApplicationResultDto result;
        result.discountId = rule.discountId;
        result.rewardType = rule.rewardType;
        result.rewardValue = rule.rewardValue;
        result.applications = outcome.applications;
        result.discountCode = rule.discountCode;
        result.discountDescription = rule.discountDescription;

        // One reward per line in order of first appearance, from the line's first unit: its
        // discount times the line's units, or for bundles the line's shares added up.
        const bool bundle = rule.rewardType == BxgyRewardTypeEnum::bundlePrice;
        std::vector<std::size_t> entryOfLine(_lineCount, SIZE_MAX);
        std::vector<std::int64_t> perUnit;
        for (std::size_t i = 0; i < outcome.discounted.size(); ++i) {
            const auto u = outcome.discounted[i];
            auto& at = entryOfLine[_line[u]];
            if (at == SIZE_MAX) {
                at = result.discountedRewards.size();
                const auto& unit = _units[u];
                result.discountedRewards.push_back({.sourceOrderableRowId = unit.orderableRowId,
                                                    .orderableTypeValue = unit.orderableTypeValue,
                                                    .orderableItemId = unit.orderableItemId,
                                                    .quantity = 0,
                                                    .totalDiscount = 0,
                                                    .productId = unit.productId});
                perUnit.push_back(bundle ? 0 : _perUnit[outcome.rule][u]);
            }
            auto& reward = result.discountedRewards[at];
            ++reward.quantity;
            if (bundle) reward.totalDiscount += outcome.shares[i];
        }
        if (!bundle) {
            for (std::size_t i = 0; i < perUnit.size(); ++i) {
                auto& reward = result.discountedRewards[i];
                reward.totalDiscount = DiscountMath::narrow(static_cast<DiscountMath::Int128>(perUnit[i]) * reward.quantity);
            }
        }

        std::fill(entryOfLine.begin(), entryOfLine.end(), SIZE_MAX);
        for (const auto u : outcome.qualifying) {
            auto& at = entryOfLine[_line[u]];
            if (at == SIZE_MAX) {
                at = result.qualifyingOrderableUnits.size();
                result.qualifyingOrderableUnits.push_back({.orderableId = _units[u].orderableRowId, .unitsConsumed = 0});
            }
            ++result.qualifyingOrderableUnits[at].unitsConsumed;
        }
        return result;
    }

    std::vector<const BxgyRuleInputDto*> _rules;
    const std::vector<BxgyCartUnitDto>& _units;
    std::vector<std::size_t> _key;         // unit → its key (line, index in line)
    std::vector<std::vector<std::size_t>> _unitsOfKey;
    std::vector<std::size_t> _line;        // unit → its line, numbered by first appearance
    std::vector<std::size_t> _rowRank;     // unit → its line id's rank in text order
    std::vector<std::size_t> _cheapOrder;  // every unit, cheapest first
    std::size_t _lineCount = 0;
    std::vector<std::vector<char>> _prereq, _entitled, _pool;
    std::vector<std::vector<std::size_t>> _buyUnits, _poolUnits, _rewardUnits;
    std::vector<std::vector<std::int64_t>> _perUnit;  // rule × unit: the discount a unit earns
    // Scratch space of one rule's evaluation at a time.
    mutable std::vector<std::uint64_t> _lineStamp;
    mutable std::vector<std::int64_t> _lineValue;
    mutable std::uint64_t _stamp = 0;
    mutable std::vector<char> _keyMark;
    mutable std::vector<std::size_t> _candidates;
    mutable std::vector<std::int64_t> _overlap;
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
