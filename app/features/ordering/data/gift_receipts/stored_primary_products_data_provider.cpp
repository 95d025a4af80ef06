#include "app/features/ordering/data/gift_receipts/stored_primary_products_data_provider.h"

#include "app/database/database.h"
#include "app/features/catalogue/data/taxons_dao.h"
#include "app/features/device_storage/data/print_route_evaluation_dao.h"

namespace brelo::ordering {

namespace {

PrimaryProductsDataProvider::TaxonIdsByItem giftTaxonMap(const db::daos::PrintRouteEvaluationDao::TaxonsByEntity& found) {
    PrimaryProductsDataProvider::TaxonIdsByItem out;
    for (const auto& [id, taxons] : found) out[id] = taxons;
    return out;
}

}  // namespace

QCoro::Task<PrimaryProductsDataProvider::TaxonIdsByItem> StoredPrimaryProductsDataProvider::getTaxonIdsByProductIds(
    std::vector<std::int64_t> productIds) {
    if (productIds.empty()) co_return TaxonIdsByItem{};
    const auto found = co_await _database->read(&db::daos::PrintRouteEvaluationDao::getTaxonIdsByProductIds, productIds);
    co_return giftTaxonMap(found);
}

QCoro::Task<PrimaryProductsDataProvider::TaxonIdsByItem> StoredPrimaryProductsDataProvider::getTaxonIdsByMenuItemIds(
    std::vector<std::int64_t> menuItemIds) {
    if (menuItemIds.empty()) co_return TaxonIdsByItem{};
    const auto found = co_await _database->read(&db::daos::PrintRouteEvaluationDao::getTaxonIdsByMenuItemIds, menuItemIds);
    co_return giftTaxonMap(found);
}

QCoro::Task<std::map<std::int64_t, std::string>> StoredPrimaryProductsDataProvider::findTaxonsByIds(
    std::vector<std::int64_t> taxonIds) {
    std::map<std::int64_t, std::string> names;
    if (taxonIds.empty()) co_return names;
    const auto taxons = co_await _database->read(&catalogue::TaxonsDao::findByIds, taxonIds);
    for (const auto& taxon : taxons) names[taxon.id] = taxon.name;
    co_return names;
}

}  // namespace brelo::ordering
