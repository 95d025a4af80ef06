#pragma once

// Groups an order's lines by catalogue category for the gift-receipt sheet.

#include "app/features/ordering/domain/models/gift_receipt_records.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {

// The catalogue's categories of products and menu items, as far as the grouping reads them.
class PrimaryProductsDataProvider {
public:
    using TaxonIdsByItem = std::map<std::int64_t, std::set<std::int64_t>>;
    virtual ~PrimaryProductsDataProvider() = default;
    virtual QCoro::Task<TaxonIdsByItem> getTaxonIdsByProductIds(std::vector<std::int64_t> productIds) = 0;
    virtual QCoro::Task<TaxonIdsByItem> getTaxonIdsByMenuItemIds(std::vector<std::int64_t> menuItemIds) = 0;
    // Taxon id to name, for the live categories among the ids.
    virtual QCoro::Task<std::map<std::int64_t, std::string>> findTaxonsByIds(std::vector<std::int64_t> taxonIds) = 0;
};

class GroupOrderablesByTaxonUseCase {
public:
    static constexpr const char* kUncategorised = "Uncategorised";

    explicit GroupOrderablesByTaxonUseCase(std::shared_ptr<PrimaryProductsDataProvider> products);

    // Groups in first-appearance order, then sorted: by name ignoring case, the group without
    // a category last. A line's category is the smallest taxon id of its product or menu item.
    QCoro::Task<std::vector<GiftReceiptTaxonGroup>> call(std::vector<OrderableWithDetailsDto> lines);

private:
    std::shared_ptr<PrimaryProductsDataProvider> _products;
};

}  // namespace brelo::ordering
