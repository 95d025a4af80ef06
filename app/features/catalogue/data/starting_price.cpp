#include "app/features/catalogue/data/starting_price.h"

namespace brelo::catalogue {

std::string startingPriceExpression(std::string_view priceableType, std::string_view idColumn,
                                    std::string_view ownPrice, const PriceScopePlaceholders& scope) {
    const auto ph = [](int n) { return "?" + std::to_string(n); };
    std::string out = "COALESCE((SELECT c.price FROM price_candidates AS c WHERE c.priceable_type = '";
    out += priceableType;
    out += "' AND c.priceable_id = CAST(";
    out += idColumn;
    out += " AS TEXT) AND(c.location_id IS NULL OR c.location_id = " + ph(scope.location) +
           ")AND(c.pos_device_id IS NULL OR c.pos_device_id = " + ph(scope.posDevice) +
           ")AND(c.starts_line OR c.starts_for_segment AND c.customer_segment_id IN (SELECT m.customer_segment_id "
           "FROM customer_segment_members AS m WHERE m.member_type = 'user' AND m.member_id = " +
           ph(scope.userId) + " OR m.member_type = 'company' AND m.member_id = " + ph(scope.companyId) +
           "))ORDER BY c.pricing_order LIMIT 1), ";
    out += ownPrice;
    out += ")";
    return out;
}

std::string_view startingPriceColumn() {
    static const std::string column =
        startingPriceExpression("variant", "variants.id", "variants.price_unit", {1, 2, 3, 4}) + " AS unitPrice";
    return column;
}

std::string startingUnitPriceExpression(int locationPlaceholder, int posDevicePlaceholder) {
    const std::string location = "?" + std::to_string(locationPlaceholder);
    const std::string posDevice = "?" + std::to_string(posDevicePlaceholder);
    return "COALESCE((SELECT price_candidates.price FROM price_candidates WHERE price_candidates.priceable_type = "
           "'variant' AND price_candidates.priceable_id = CAST(variants.id AS TEXT) AND "
           "(price_candidates.location_id IS NULL OR price_candidates.location_id = " +
           location +
           ") AND (price_candidates.pos_device_id IS NULL OR price_candidates.pos_device_id = " + posDevice +
           ") AND price_candidates.starts_line ORDER BY price_candidates.pricing_order ASC LIMIT 1), "
           "variants.price_unit)";
}

std::string winningPriceCandidateClause(std::string_view priceableType, std::string_view idExpression,
                                        int locationPlaceholder, int posDevicePlaceholder, int userIdPlaceholder,
                                        int companyIdPlaceholder) {
    const auto ph = [](int n) { return "?" + std::to_string(n); };
    std::string out = "FROM price_candidates AS c WHERE c.priceable_type = '";
    out.append(priceableType).append("' AND c.priceable_id = CAST(").append(idExpression).append(" AS TEXT)");
    out += " AND (c.location_id IS NULL OR c.location_id = " + ph(locationPlaceholder) + ")";
    out += " AND (c.pos_device_id IS NULL OR c.pos_device_id = " + ph(posDevicePlaceholder) + ")";
    out += " AND (c.starts_line OR c.starts_for_segment AND c.customer_segment_id IN (SELECT m.customer_segment_id "
           "FROM customer_segment_members AS m WHERE m.member_type = 'user' AND m.member_id = " +
           ph(userIdPlaceholder) + " OR m.member_type = 'company' AND m.member_id = " + ph(companyIdPlaceholder) +
           ")) ORDER BY c.pricing_order LIMIT 1";
    return out;
}

const std::vector<std::string>& pricingTables() {
    static const std::vector<std::string> tables = {"price_index",       "price_lists", "segmentables",
                                                    "customer_segments", "memberships", "membership_plans"};
    return tables;
}

void bindPriceScope(db::SqlArgs& args, std::int64_t locationId, std::int64_t posDeviceId,
                    const PricingCustomer& customer) {
    args.emplace_back(locationId);
    args.emplace_back(posDeviceId);
    args.push_back(customer.userId ? db::SqlValue(*customer.userId) : db::SqlValue());
    args.push_back(customer.companyId ? db::SqlValue(*customer.companyId) : db::SqlValue());
}

std::string numberedPlaceholders(int first, std::size_t count) {
    std::string out;
    out.reserve(count * 7);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ", ";
        out += '?';
        out += std::to_string(first + static_cast<int>(i));
    }
    return out;
}

}  // namespace brelo::catalogue
