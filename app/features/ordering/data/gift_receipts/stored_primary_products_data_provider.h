#pragma once

// The catalogue's categories of products and menu items from this till's database.

#include "app/features/ordering/domain/gift_receipts/group_orderables_by_taxon_use_case.h"

#include <memory>

namespace brelo::db {
class Database;
}

namespace brelo::ordering {

class StoredPrimaryProductsDataProvider final : public PrimaryProductsDataProvider {
public:
    explicit StoredPrimaryProductsDataProvider(std::shared_ptr<db::Database> database) : _database(std::move(database)) {}

    QCoro::Task<TaxonIdsByItem> getTaxonIdsByProductIds(std::vector<std::int64_t> productIds) override;
    QCoro::Task<TaxonIdsByItem> getTaxonIdsByMenuItemIds(std::vector<std::int64_t> menuItemIds) override;
    QCoro::Task<std::map<std::int64_t, std::string>> findTaxonsByIds(std::vector<std::int64_t> taxonIds) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::ordering
