#pragma once

#include "app/database/generated/enums.h"

#include <concepts>
#include <optional>

// The common shape of the items the register grid shows and sells (a product, a menu item):
// each carries a taxonable type, which tells which of the two it is.

namespace brelo::catalogue {

template <typename T>
concept BaseItemModel = requires(const T& item) {
    { item.taxonableType } -> std::convertible_to<std::optional<db::TaxonableTypeEnum>>;
};

template <BaseItemModel T>
bool isProduct(const T& item) {
    return std::optional<db::TaxonableTypeEnum>(item.taxonableType) == db::TaxonableTypeEnum::product;
}

template <BaseItemModel T>
bool isMenuItem(const T& item) {
    return std::optional<db::TaxonableTypeEnum>(item.taxonableType) == db::TaxonableTypeEnum::menuItem;
}

}  // namespace brelo::catalogue
