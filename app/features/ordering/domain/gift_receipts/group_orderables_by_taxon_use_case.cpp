#include "app/features/ordering/domain/gift_receipts/group_orderables_by_taxon_use_case.h"

#include <QtCore/QString>

#include <algorithm>
#include <optional>

namespace brelo::ordering {

namespace {

std::string lowerCaseName(const std::string& name) { return QString::fromStdString(name).toLower().toStdString(); }

}  // namespace

GroupOrderablesByTaxonUseCase::GroupOrderablesByTaxonUseCase(std::shared_ptr<PrimaryProductsDataProvider> products)
    : _products(std::move(products)) {}

QCoro::Task<std::vector<GiftReceiptTaxonGroup>> GroupOrderablesByTaxonUseCase::call(
    std::vector<OrderableWithDetailsDto> lines) {
    std::vector<GiftReceiptTaxonGroup> groups;
    if (lines.empty()) co_return groups;

    std::vector<std::int64_t> productIds;
    std::vector<std::int64_t> menuItemIds;
    for (const auto& line : lines) {
        const auto item = line.itemId();
        if (!item) continue;
        if (line.is<OrderableVariant>()) productIds.push_back(*item);
        if (line.is<OrderableMenuItem>()) menuItemIds.push_back(*item);
    }
    auto productTask = _products->getTaxonIdsByProductIds(productIds);
    const auto productTaxons = co_await std::move(productTask);
    auto menuTask = _products->getTaxonIdsByMenuItemIds(menuItemIds);
    const auto menuTaxons = co_await std::move(menuTask);

    auto categoryOf = [&](const OrderableWithDetailsDto& line) -> std::optional<std::int64_t> {
        const auto item = line.itemId();
        if (!item) return std::nullopt;
        const PrimaryProductsDataProvider::TaxonIdsByItem* source = nullptr;
        if (line.is<OrderableVariant>()) source = &productTaxons;
        if (line.is<OrderableMenuItem>()) source = &menuTaxons;
        if (!source) return std::nullopt;
        const auto found = source->find(*item);
        if (found == source->end() || found->second.empty()) return std::nullopt;
        return *found->second.begin();
    };

    std::vector<std::int64_t> taxonIds;
    for (const auto& line : lines) {
        const auto category = categoryOf(line);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.taxonId == category; });
        if (group == groups.end()) {
            groups.push_back(GiftReceiptTaxonGroup{category, kUncategorised, {}});
            if (category) taxonIds.push_back(*category);
            group = std::prev(groups.end());
        }
        group->items.push_back(line);
    }

    auto namesTask = _products->findTaxonsByIds(taxonIds);
    const auto names = co_await std::move(namesTask);
    for (auto& group : groups) {
        if (!group.taxonId) continue;
        const auto name = names.find(*group.taxonId);
        if (name != names.end()) group.taxonName = name->second;
    }

    std::stable_sort(groups.begin(), groups.end(), [](const GiftReceiptTaxonGroup& a, const GiftReceiptTaxonGroup& b) {
        if (a.taxonId == b.taxonId) return false;
        if (!a.taxonId || !b.taxonId) return a.taxonId.has_value();
        return lowerCaseName(a.taxonName) < lowerCaseName(b.taxonName);
    });
    co_return groups;
}

}  // namespace brelo::ordering
