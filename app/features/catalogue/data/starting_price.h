#pragma once

// The price that starts a sale line of a variant here, on this till, for this customer: the
// first applicable row of the `price_candidates` view in `pricing_order`, else the variant's
// own `price_unit`. A row applies when it names the variant (its id compared as text, so
// `idx_priceable` serves the look-up), has no location or the till's location, no till or
// this till, and starts a line for everyone, or starts one for a customer segment the
// customer (as user or as company) belongs to.

#include "app/database/sql_value.h"
#include "app/features/catalogue/domain/catalogue_models.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brelo::catalogue {

// Where the four values of a price scope are bound: ?<location>, ?<posDevice>, ?<userId>,
// ?<companyId>.
struct PriceScopePlaceholders {
    int location = 1;
    int posDevice = 2;
    int userId = 3;
    int companyId = 4;
};

// The starting price of the priceable of kind `priceableType` ("variant",
// "restaurant_menu_item") whose id is `idColumn` of an outer row: the price of its first
// applicable candidate, else `ownPrice`.
std::string startingPriceExpression(std::string_view priceableType, std::string_view idColumn,
                                    std::string_view ownPrice, const PriceScopePlaceholders& scope);

// The select-list item `unitPrice` over an outer `variants` row, with the placeholders ?1
// location id, ?2 POS device id, ?3 customer user id, ?4 customer company id.
std::string_view startingPriceColumn();

// The customer-free starting price over an outer `variants` row (segment rows never apply),
// an expression with the placeholders ?<locationPlaceholder> and ?<posDevicePlaceholder>.
std::string startingUnitPriceExpression(int locationPlaceholder, int posDevicePlaceholder);

// The body of a scalar subquery over `price_candidates AS c` that picks the winning row of
// the priceable `idExpression` (an integer id, compared as text) of `priceableType`: the
// conditions of the starting price, ordered by `pricing_order`, "LIMIT 1". The placeholders
// are ?<location>, ?<posDevice>, ?<userId> and ?<companyId>. The select list is the caller's.
std::string winningPriceCandidateClause(std::string_view priceableType, std::string_view idExpression,
                                        int locationPlaceholder, int posDevicePlaceholder, int userIdPlaceholder,
                                        int companyIdPlaceholder);

// The tables behind the two price views, which a priced statement declares as read so that
// its watched form runs again on price changes.
const std::vector<std::string>& pricingTables();

// Appends ?1 … ?4 of the inline price column: location, till, user id and company id (an
// absent id bound as NULL).
void bindPriceScope(db::SqlArgs& args, std::int64_t locationId, std::int64_t posDeviceId,
                    const PricingCustomer& customer);

// "?<first>, ?<first+1>, …" for `count` values; empty for none.
std::string numberedPlaceholders(int first, std::size_t count);

}  // namespace brelo::catalogue
