#include "app/features/catalogue/domain/product_models.h"

namespace brelo::catalogue {

bool isVoucher(const ProductModel& product) { return product.type == "VOUCHER"; }

ProductModel productModelFromProductsSearch(const ProductsSearchDto& hit) {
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

CheckoutFieldModel checkoutFieldModelFromDb(const db::CheckoutField& row) {
    CheckoutFieldModel out;
    out.id = row.id;
    out.name = row.name;
    out.isRequired = row.isRequired;
    out.fieldType = row.fieldType;
    return out;
}

}  // namespace brelo::catalogue
