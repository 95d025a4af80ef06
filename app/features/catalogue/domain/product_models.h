#pragma once

#include "app/database/generated/tables_catalogue.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/catalogue/domain/search_models.h"

// Hand-written members of the catalogue read models that the generated records do not offer.

namespace brelo::catalogue {

// A voucher product: its type is exactly "VOUCHER" (letter case counts).
bool isVoucher(const ProductModel& product);

// The grid item of a product search hit: its id and title, taxonable type `product`, and the
// product's and the variant's picture fields (same names on the hit); nothing else is set.
ProductModel productModelFromProductsSearch(const ProductsSearchDto& hit);

// The model of a checkout field row: id, name, `is_required` and field type as stored; the
// times (deletion included) are not carried.
CheckoutFieldModel checkoutFieldModelFromDb(const db::CheckoutField& row);

}  // namespace brelo::catalogue
