#include "app/features/catalogue/domain/search_hits.h"

namespace brelo::catalogue {

bool isProduct(const ProductsSearchDto& hit) { return hit.type == "product"; }

bool isMenuItem(const ProductsSearchDto& hit) { return hit.type == "menu_item"; }

std::span<const std::string> matchedVariantNames(const ProductsSearchDto& hit) {
    return hit.matchedVariantNames.names;
}

std::span<const std::string> variantNamesForMatchedCode(const ProductsSearchDto& hit) {
    if (!hit.matchedCode || hit.variantCount.value_or(1) <= 1) return {};
    return hit.matchedVariantNames.names;
}

}  // namespace brelo::catalogue
