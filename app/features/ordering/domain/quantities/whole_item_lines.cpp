#include "app/features/ordering/domain/quantities/whole_item_lines.h"

#include "app/features/catalogue/data/variants_dao_contract.h"
#include "app/features/order_storage/domain/order_models.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace brelo::ordering {

namespace {

bool soldInOwnBaseUnit(const order_storage::OrderableModel& line) {
    return line.quantityUnitId && line.quantityUnitId == line.quantityBaseUnitId;
}

// The variant id of a variant line whose catalogue id is a whole number.
std::optional<std::int64_t> wholeItemVariantIdOf(const order_storage::OrderableModel& line) {
    if (line.orderableType != db::OrderableTypeEnum::variant || !line.orderableId) return std::nullopt;
    const std::string& text = *line.orderableId;
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return id;
}

}  // namespace

WholeItemLines::WholeItemLines(std::shared_ptr<catalogue::VariantsDaoContract> variants)
    : _variants(std::move(variants)) {}

std::set<std::int64_t> WholeItemLines::variantIdsToLookUp(const std::vector<order_storage::OrderableModel>& lines) {
    std::set<std::int64_t> candidates;
    for (const auto& line : lines)
        if (soldInOwnBaseUnit(line))
            if (const auto variantId = wholeItemVariantIdOf(line)) candidates.insert(*variantId);
    return candidates;
}

std::set<std::string> WholeItemLines::idsGiven(const std::vector<order_storage::OrderableModel>& lines,
                                               const std::set<std::int64_t>& soldInItems) {
    std::set<std::string> ids;
    for (const auto& line : lines) {
        if (!line.id) continue;
        if (!line.quantityUnitId) {
            ids.insert(*line.id);
            continue;
        }
        if (!soldInOwnBaseUnit(line)) continue;
        const auto variantId = wholeItemVariantIdOf(line);
        if (variantId && soldInItems.count(*variantId)) ids.insert(*line.id);
    }
    return ids;
}

QCoro::Task<std::set<std::string>> WholeItemLines::idsCountingWholeItems(
    std::vector<order_storage::OrderableModel> lines) {
    const std::set<std::int64_t> candidates = variantIdsToLookUp(lines);
    std::set<std::int64_t> soldInItems;
    if (!candidates.empty()) {
        auto found = co_await _variants->getVariantIdsSoldInItems(
            std::vector<std::int64_t>(candidates.begin(), candidates.end()));
        soldInItems = std::set<std::int64_t>(found.begin(), found.end());
    }
    co_return idsGiven(lines, soldInItems);
}

}  // namespace brelo::ordering
