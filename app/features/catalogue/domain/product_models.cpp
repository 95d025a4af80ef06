#include "app/features/catalogue/domain/product_models.h"

namespace brelo::catalogue {

bool isVoucher(const ProductModel& product) { return product.type == "VOUCHER"; }

CheckoutFieldModel checkoutFieldModelFromDb(const db::CheckoutField& row) {
    CheckoutFieldModel out;
    out.id = row.id;
    out.name = row.name;
    out.isRequired = row.isRequired;
    out.fieldType = row.fieldType;
    return out;
}

}  // namespace brelo::catalogue
