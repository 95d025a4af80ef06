#include "app/features/ordering/domain/price_list_limits/price_list_limit_planning.h"

#include "app/database/generated/enums.h"
#include "app/database/models/value_support.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <unordered_map>

namespace brelo::ordering {

namespace lv = db::models::value;

namespace {

std::string limitBoolText(bool value) { return value ? "true" : "false"; }

std::size_t limitTextHash(const std::string& text) { return std::hash<std::string>{}(text); }

std::optional<std::int64_t> limitParseInteger(const std::string& text) {
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return value;
}

// A member value of the counted-orders record as units, or none when it is dropped.
std::optional<std::int64_t> countedUnits(const nlohmann::ordered_json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) return static_cast<std::int64_t>(value.get<std::uint64_t>());
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number)) return std::nullopt;
        return static_cast<std::int64_t>(std::llround(number));
    }
    if (value.is_string()) return limitParseInteger(value.get<std::string>());
    return std::nullopt;
}

}  // namespace

// ---- text forms and hashes

std::string LimitCartLine::toString() const {
    return "LimitCartLine(id: " + id + ", quantity: " + std::to_string(quantity) +
           ", onLimitedList: " + limitBoolText(onLimitedList) + ", mergeKey: " + mergeKey +
           ", takesUnits: " + limitBoolText(takesUnits) + ", fixedQuantity: " + limitBoolText(fixedQuantity) + ")";
}

std::size_t LimitCartLine::hash() const {
    std::size_t seed = 0x4c436172ULL;
    lv::combine(seed, limitTextHash(id));
    lv::combine(seed, std::hash<std::int64_t>{}(quantity));
    lv::combine(seed, onLimitedList ? 1 : 0);
    lv::combine(seed, limitTextHash(mergeKey));
    lv::combine(seed, takesUnits ? 1 : 0);
    lv::combine(seed, fixedQuantity ? 1 : 0);
    return seed;
}

std::string LimitSetQuantity::toString() const {
    return "LimitSplitOp.setQuantity(lineId: " + lineId + ", quantity: " + std::to_string(quantity) + ")";
}
std::size_t LimitSetQuantity::hash() const {
    std::size_t seed = 1;
    lv::combine(seed, limitTextHash(lineId));
    lv::combine(seed, std::hash<std::int64_t>{}(quantity));
    return seed;
}

std::string LimitReprice::toString() const {
    return "LimitSplitOp.reprice(lineId: " + lineId + ", toList: " + limitBoolText(toList) + ")";
}
std::size_t LimitReprice::hash() const {
    std::size_t seed = 2;
    lv::combine(seed, limitTextHash(lineId));
    lv::combine(seed, toList ? 1 : 0);
    return seed;
}

std::string LimitCreateLine::toString() const {
    return "LimitSplitOp.create(fromLineId: " + fromLineId + ", newLineId: " + newLineId +
           ", quantity: " + std::to_string(quantity) + ", toList: " + limitBoolText(toList) + ")";
}
std::size_t LimitCreateLine::hash() const {
    std::size_t seed = 3;
    lv::combine(seed, limitTextHash(fromLineId));
    lv::combine(seed, limitTextHash(newLineId));
    lv::combine(seed, std::hash<std::int64_t>{}(quantity));
    lv::combine(seed, toList ? 1 : 0);
    return seed;
}

std::string LimitDelete::toString() const { return "LimitSplitOp.delete(lineId: " + lineId + ")"; }
std::size_t LimitDelete::hash() const {
    std::size_t seed = 4;
    lv::combine(seed, limitTextHash(lineId));
    return seed;
}

std::string limitSplitOpText(const LimitSplitOp& op) {
    return std::visit([](const auto& value) { return value.toString(); }, op);
}

std::size_t limitSplitOpHash(const LimitSplitOp& op) {
    return std::visit([](const auto& value) { return value.hash(); }, op);
}

// ---- counted orders and remaining units

std::map<std::string, std::int64_t> decodeCountedOrders(const std::optional<std::string>& text) {
    std::map<std::string, std::int64_t> counted;
    if (!text || text->empty()) return counted;
    nlohmann::ordered_json decoded;
    try {
        decoded = nlohmann::ordered_json::parse(*text);
        if (decoded.is_string()) decoded = nlohmann::ordered_json::parse(decoded.get<std::string>());
    } catch (const nlohmann::json::parse_error&) {
        return counted;
    }
    if (!decoded.is_object()) return counted;
    for (const auto& [key, value] : decoded.items()) {
        if (const auto units = countedUnits(value)) counted[key] = *units;
    }
    return counted;
}

std::int64_t remainingUnits(const std::map<std::string, std::int64_t>& countedOrders, const std::string& orderId,
                            const std::vector<order_storage::LimitedLineRow>& countedRows,
                            std::int64_t maximumQuantity, std::int64_t usageQuantity) {
    const auto current = countedOrders.find(orderId);
    std::int64_t used = usageQuantity - (current != countedOrders.end() ? current->second : 0);
    std::unordered_map<std::string, std::int64_t> unrefunded;
    std::vector<const order_storage::LimitedLineRow*> refunds;
    for (const auto& row : countedRows) {
        if (row.isRefund) {
            refunds.push_back(&row);
            continue;
        }
        unrefunded[row.id] = row.quantity;
        if (!countedOrders.contains(row.orderId)) used += row.quantity;
    }
    std::stable_sort(refunds.begin(), refunds.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
    for (const auto* refund : refunds) {
        std::int64_t refunded = refund->quantity;
        if (refund->refundedOrderableId) {
            const auto sold = unrefunded.find(*refund->refundedOrderableId);
            if (sold != unrefunded.end()) {
                refunded = std::min(refund->quantity, sold->second);
                sold->second -= refunded;
            }
        }
        if (!countedOrders.contains(refund->orderId)) used -= refunded;
    }
    return std::max<std::int64_t>(0, maximumQuantity - used);
}

// ---- merge key and next price

std::string limitMergeKey(const order_storage::OrderableModel& line,
                          const std::vector<order_storage::OrderableModel>& children) {
    const std::int64_t parentQuantity = line.quantity.value_or(0);
    std::vector<std::string> childKeys;
    for (const auto& child : children) {
        std::string key = child.orderableType ? std::string(db::enumName(*child.orderableType)) : std::string();
        key += ":" + child.orderableId.value_or("");
        if (child.orderableType == db::OrderableTypeEnum::variant && parentQuantity > 0) {
            key += ":" + std::to_string(child.quantity.value_or(0) / parentQuantity);
        }
        key += ":" + child.notes.value_or("");
        childKeys.push_back(std::move(key));
    }
    std::sort(childKeys.begin(), childKeys.end());
    std::string key = (line.posDeviceId ? std::to_string(*line.posDeviceId) : std::string()) + "|" +
                      line.notes.value_or("") + "|" + line.compositionId.value_or("");
    for (const auto& child : childKeys) key += "|" + child;
    return key;
}

std::optional<pricing_storage::VariantPriceOption> nextPriceOption(
    const std::vector<pricing_storage::VariantPriceOption>& options, const std::string& limitedListId) {
    for (const auto& option : options) {
        if (option.priceListId && !option.isChipOnly && *option.priceListId != limitedListId) return option;
    }
    for (const auto& option : options) {
        if (!option.priceListId) return option;
    }
    return std::nullopt;
}

// ---- the split planner

namespace {

class LimitSplitPlanner {
public:
    LimitSplitPlanner(const std::vector<LimitCartLine>& lines, const std::function<std::string()>& newLineId)
        : _given(lines), _newLineId(newLineId) {
        for (const auto& line : lines) {
            _ids.push_back(line.id);
            _lines[line.id] = Working{line.quantity, line.onLimitedList, line.mergeKey,
                                      line.takesUnits && !line.fixedQuantity, line.fixedQuantity};
        }
    }

    std::vector<LimitSplitOp> plan(std::int64_t remaining, bool mayMoveUp) {
        const std::int64_t onList = unitsOn(true);
        const std::int64_t offList = unitsOn(false);
        const std::int64_t allowed = std::max<std::int64_t>(0, remaining);
        std::int64_t target = std::min(onList + offList, allowed);
        if (!mayMoveUp) target = std::min(target, onList);
        if (target < onList) moveDown(onList - target);
        if (mayMoveUp && unitsOn(true) < target) moveUp(target - unitsOn(true));
        return emit();
    }

private:
    struct Working {
        std::int64_t quantity = 0;
        bool onList = false;
        std::string key;
        bool absorbs = false;
        bool fixed = false;
    };

    bool live(const std::string& id) const { return !_deleted.contains(id); }

    std::vector<std::string> liveOn(bool onList) const {
        std::vector<std::string> ids;
        for (const auto& id : _ids) {
            if (live(id) && _lines.at(id).onList == onList) ids.push_back(id);
        }
        return ids;
    }

    std::int64_t unitsOn(bool onList) const {
        std::int64_t units = 0;
        for (const auto& id : liveOn(onList)) units += _lines.at(id).quantity;
        return units;
    }

    std::optional<std::string> targetFor(const std::string& key, bool toList) const {
        for (auto it = _ids.rbegin(); it != _ids.rend(); ++it) {
            if (!live(*it)) continue;
            const Working& line = _lines.at(*it);
            if (line.onList == toList && line.key == key && line.absorbs) return *it;
        }
        return std::nullopt;
    }

    void create(const std::string& sourceId, std::int64_t units, bool toList) {
        std::string id = _newLineId();
        _ids.push_back(id);
        _lines[id] = Working{units, toList, _lines.at(sourceId).key, true, false};
        _created.emplace_back(std::move(id), sourceId);
    }

    void moveFrom(const std::string& id, std::int64_t units, bool toList) {
        Working& line = _lines.at(id);
        if (units == line.quantity) {
            const auto target = line.absorbs ? targetFor(line.key, toList) : std::nullopt;
            if (!target) {
                line.onList = toList;
            } else {
                _lines.at(*target).quantity += units;
                _deleted.insert(id);
            }
            return;
        }
        line.quantity -= units;
        const std::string key = line.key;
        const auto target = targetFor(key, toList);
        if (!target) {
            create(id, units, toList);
        } else {
            _lines.at(*target).quantity += units;
        }
    }

    void moveDown(std::int64_t n) {
        std::vector<std::string> movable;
        std::vector<std::string> fixed;
        for (const auto& id : liveOn(true)) (_lines.at(id).fixed ? fixed : movable).push_back(id);
        std::int64_t need = n;
        for (const auto& id : movable) need -= _lines.at(id).quantity;
        std::int64_t left = n;
        while (need > 0 && !fixed.empty()) {
            std::optional<std::size_t> chosen;
            for (std::size_t i = 0; i < fixed.size(); ++i) {
                const std::int64_t q = _lines.at(fixed[i]).quantity;
                if (q >= need && (!chosen || q <= _lines.at(fixed[*chosen]).quantity)) chosen = i;
            }
            if (!chosen) {
                for (std::size_t i = 0; i < fixed.size(); ++i) {
                    const std::int64_t q = _lines.at(fixed[i]).quantity;
                    if (!chosen || q >= _lines.at(fixed[*chosen]).quantity) chosen = i;
                }
            }
            const std::string id = fixed[*chosen];
            fixed.erase(fixed.begin() + static_cast<std::ptrdiff_t>(*chosen));
            const std::int64_t whole = _lines.at(id).quantity;
            need -= whole;
            left -= whole;
            moveFrom(id, whole, false);
        }
        for (auto it = movable.rbegin(); it != movable.rend(); ++it) {
            if (left < 1) break;
            const std::int64_t units = std::min(_lines.at(*it).quantity, left);
            moveFrom(*it, units, false);
            left -= units;
        }
    }

    void moveUp(std::int64_t n) {
        const std::vector<std::string> offList = liveOn(false);
        std::int64_t left = n;
        for (auto it = offList.rbegin(); it != offList.rend(); ++it) {
            if (left < 1) break;
            const Working& line = _lines.at(*it);
            if (line.fixed && line.quantity > left) continue;
            const std::int64_t units = std::min(line.quantity, left);
            moveFrom(*it, units, true);
            left -= units;
        }
    }

    std::vector<LimitSplitOp> emit() const {
        std::vector<LimitSplitOp> ops;
        for (const auto& given : _given) {
            if (!live(given.id)) continue;
            const Working& now = _lines.at(given.id);
            if (now.quantity != given.quantity) ops.emplace_back(LimitSetQuantity{given.id, now.quantity});
        }
        for (const auto& given : _given) {
            if (!live(given.id)) continue;
            const Working& now = _lines.at(given.id);
            if (now.onList != given.onLimitedList) ops.emplace_back(LimitReprice{given.id, now.onList});
        }
        for (const auto& [id, source] : _created) {
            const Working& now = _lines.at(id);
            ops.emplace_back(LimitCreateLine{source, id, now.quantity, now.onList});
        }
        for (const auto& given : _given) {
            if (!live(given.id)) ops.emplace_back(LimitDelete{given.id});
        }
        return ops;
    }

    const std::vector<LimitCartLine>& _given;
    const std::function<std::string()>& _newLineId;
    std::vector<std::string> _ids;
    std::map<std::string, Working> _lines;
    std::set<std::string> _deleted;
    std::vector<std::pair<std::string, std::string>> _created;  // new id, source id
};

}  // namespace

std::vector<LimitSplitOp> planLimitSplit(std::int64_t remaining, const std::vector<LimitCartLine>& lines,
                                         bool mayMoveUp, const std::function<std::string()>& newLineId) {
    LimitSplitPlanner planner(lines, newLineId);
    return planner.plan(remaining, mayMoveUp);
}

std::int64_t limitListUnitsAfter(const std::vector<LimitCartLine>& lines, const std::vector<LimitSplitOp>& ops) {
    struct Units {
        std::int64_t quantity = 0;
        bool onList = false;
    };
    std::map<std::string, Units> units;
    for (const auto& line : lines) units[line.id] = Units{line.quantity, line.onLimitedList};
    for (const auto& op : ops) {
        if (const auto* set = std::get_if<LimitSetQuantity>(&op)) {
            units[set->lineId].quantity = set->quantity;
        } else if (const auto* reprice = std::get_if<LimitReprice>(&op)) {
            units[reprice->lineId].onList = reprice->toList;
        } else if (const auto* created = std::get_if<LimitCreateLine>(&op)) {
            units[created->newLineId] = Units{created->quantity, created->toList};
        } else if (const auto* deleted = std::get_if<LimitDelete>(&op)) {
            units[deleted->lineId].quantity = 0;
        }
    }
    std::int64_t sum = 0;
    for (const auto& [id, u] : units) {
        if (u.onList) sum += u.quantity;
    }
    return sum;
}

// ---- the notice

std::optional<RepriceNotice> limitSplitNotice(const LimitSplitResult& result) {
    static constexpr const char* kCleared = "The order discount was removed. Apply it again if it still applies.";
    if (result.splits.empty()) return std::nullopt;
    std::string body;
    bool reached = false;
    for (const auto& split : result.splits) {
        if (!body.empty()) body += "\n";
        body += split.itemName + ": " + std::to_string(split.unitsAtList) + " at " +
                split.listName.value_or("the list price");
        if (split.unitsAtNextPrice != 0) {
            body += ", " + std::to_string(split.unitsAtNextPrice) + " at " +
                    split.nextPriceName.value_or("the normal price");
        }
        body += ".";
        reached = reached || split.limitReached;
    }
    if (result.clearedCashierDiscount) {
        return RepriceNotice{result.forCustomer ? body + "\n" + kCleared : std::string(kCleared), "Discount removed",
                             RepriceNoticeType::warning};
    }
    if (result.forCustomer) {
        return RepriceNotice{body, reached ? "Limit reached" : "Limit price applied", RepriceNoticeType::info};
    }
    return std::nullopt;
}

}  // namespace brelo::ordering
