#pragma once

#include "app/features/catalogue/domain/search_models.h"

#include <span>
#include <string>

// Derived members of a product search hit.

namespace brelo::catalogue {

// The hit's kind by its `type`, compared exactly: "product" or "menu_item".
bool isProduct(const ProductsSearchDto& hit);
bool isMenuItem(const ProductsSearchDto& hit);

// The names of the variants that carry the matched code, read-only.
std::span<const std::string> matchedVariantNames(const ProductsSearchDto& hit);

// The names the result tile shows under a code hit ("Barcode on: …"): the matched variant
// names when a code matched and the product has more than one live variant (an absent count
// taken as 1); otherwise none.
std::span<const std::string> variantNamesForMatchedCode(const ProductsSearchDto& hit);

}  // namespace brelo::catalogue
