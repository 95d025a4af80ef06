#pragma once

#include "app/database/generated/tables_catalogue.h"
#include "app/features/catalogue/domain/catalogue_models.h"

// Hand-written members of the catalogue read models that the generated records do not offer.

namespace brelo::catalogue {

// A voucher product: its type is exactly "VOUCHER" (letter case counts).
bool isVoucher(const ProductModel& product);

// The grid item of a product search hit: its id and title, taxonable type `product`, and the
// product's and the variant's picture fields (same names on the hit); nothing else is set.
template <typename SearchHit>
ProductModel productModelFromProductsSearch(const SearchHit& hit) {
    ProductModel out;
    out.id = hit.id;
    out.title = hit.title;
    out.taxonableType = TaxonableTypeEnum::product;
    out.itemMediaId = hit.itemMediaId;
    out.itemMediaName = hit.itemMediaName;
    out.itemMediaFileName = hit.itemMediaFileName;
    out.itemMediumSquare = hit.itemMediumSquare;
    out.itemMediumContain = hit.itemMediumContain;
    out.variantMediaId = hit.variantMediaId;
    out.variantMediaName = hit.variantMediaName;
    out.variantMediaFileName = hit.variantMediaFileName;
    out.variantMediumSquare = hit.variantMediumSquare;
    out.variantMediumContain = hit.variantMediumContain;
    return out;
}

// The model of a checkout field row: id, name, `is_required` and field type as stored; the
// times (deletion included) are not carried.
CheckoutFieldModel checkoutFieldModelFromDb(const db::CheckoutField& row);

}  // namespace brelo::catalogue
