#pragma once

// The shared catalogue look-ups by code: it adds the till's scope (location and till id from
// the device role, the sale's pricing customer) to the priced variant queries and composes
// the multi-code look-ups, keeping each variant once at the position of its first code.

#include "app/data/device_role_state.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/catalogue/domain/menu_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brelo {

using catalogue::MenuItemModel;
using catalogue::PricingCustomer;
using catalogue::ProductVariantModel;

// The location, till and customer a priced query applies.
struct PriceScope {
    std::int64_t locationId = 0;
    std::int64_t posDeviceId = 0;
    PricingCustomer customer;
    bool operator==(const PriceScope&) const = default;
};

// The named catalogue queries of the local database.
class CatalogueQueries {
public:
    virtual ~CatalogueQueries() = default;
    // Priced variants whose live SKU code equals `code` exactly (SKU type other than "SUPREF").
    virtual QCoro::Task<std::vector<ProductVariantModel>> productVariantsBySku(std::string code, PriceScope scope) = 0;
    // Distinct live SKU codes equal to `code` once leading zeros are removed from both,
    // types "SUPREF", "CUSTOM_WEIGHT" and "CUSTOM_PRICE" left out.
    virtual QCoro::Task<std::vector<std::string>> skuCodesIgnoringLeadingZeros(std::string code) = 0;
    // Distinct live SKU codes with that normalised code, the same types left out.
    virtual QCoro::Task<std::vector<std::string>> skuCodesByNormalizedCode(std::string normalizedCode) = 0;
    // The menu items among `ids` (deleted ones too) at their own price, in no set order.
    virtual QCoro::Task<std::vector<MenuItemModel>> menuItemsByIds(std::vector<std::int64_t> ids) = 0;
};

// A scanned code in its comparable form: leading zeros removed, then, when the rest is one
// or more digits and shorter than 15, left-padded with "0" to 14 digits; nullopt otherwise
// (so a code of zeros alone, or an empty one, has no normalised form).
std::optional<std::string> normalizedCodeOf(std::string_view code);

class SharedDataProvider {
public:
    SharedDataProvider(std::shared_ptr<CatalogueQueries> queries, std::shared_ptr<DeviceRoleState> deviceRole);

    // For location L and till D of the device role (failing without a location) and the
    // customer's user and company.
    QCoro::Task<std::vector<ProductVariantModel>> productVariantsBySKU(std::string code, PricingCustomer customer);
    QCoro::Task<std::vector<ProductVariantModel>> productVariantsBySKUIgnoringLeadingZeros(std::string code,
                                                                                          PricingCustomer customer);
    // When the code as typed is one of the stored codes sharing its normalised form, only
    // its variants; else those of all of them.
    QCoro::Task<std::vector<ProductVariantModel>> productVariantsByNormalizedCode(std::string code,
                                                                                 PricingCustomer customer);
    // Answers an empty list at once for no ids.
    QCoro::Task<std::vector<MenuItemModel>> findMenuItemsByIds(std::vector<std::int64_t> ids);

private:
    QCoro::Task<std::vector<ProductVariantModel>> variantsOfCodes(std::vector<std::string> codes, PricingCustomer customer);

    std::shared_ptr<CatalogueQueries> _queries;
    std::shared_ptr<DeviceRoleState> _deviceRole;
};

}  // namespace brelo
