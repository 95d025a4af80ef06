#include "app/features/pricing_storage/domain/price_index_row.h"

#include "app/database/daos/dao_support.h"
#include "app/database/models/iso_time.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace brelo::pricing_storage {

namespace {

std::optional<std::int64_t> priceIndexOptionalInteger(const db::RowView& row, std::string_view column) {
    const auto& value = row[column];
    return db::isNull(value) ? std::nullopt : std::optional<std::int64_t>(db::readInteger(value));
}

std::optional<std::string> priceIndexOptionalText(const db::RowView& row, std::string_view column) {
    const auto& value = row[column];
    return db::isNull(value) ? std::nullopt : std::optional<std::string>(db::readText(value));
}

template <typename T>
nlohmann::ordered_json priceIndexJson(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json priceIndexTimeJson(const std::optional<std::int64_t>& micros) {
    return micros ? nlohmann::ordered_json(db::models::isoTextFromMicros(*micros)) : nlohmann::ordered_json(nullptr);
}

}  // namespace

PriceIndex PriceIndex::fromRow(const db::RowView& row) {
    PriceIndex out;
    out.id = db::daos::requiredInteger(row, "id");
    out.priceListId = db::daos::requiredText(row, "price_list_id");
    out.priceableType = db::daos::requiredText(row, "priceable_type");
    out.priceableId = db::daos::requiredText(row, "priceable_id");
    out.taxonId = priceIndexOptionalInteger(row, "taxon_id");
    out.locationId = priceIndexOptionalInteger(row, "location_id");
    out.salesChannel = priceIndexOptionalText(row, "sales_channel");
    out.customerSegmentId = priceIndexOptionalText(row, "customer_segment_id");
    out.posDeviceId = priceIndexOptionalInteger(row, "pos_device_id");
    out.price = db::daos::requiredInteger(row, "price");
    out.basePrice = db::daos::requiredInteger(row, "base_price");
    out.hasFixedPrice = db::daos::requiredInteger(row, "has_fixed_price");
    out.validFrom = priceIndexOptionalText(row, "valid_from");
    out.validTo = priceIndexOptionalText(row, "valid_to");
    out.createdAt = priceIndexOptionalInteger(row, "created_at");
    out.updatedAt = priceIndexOptionalInteger(row, "updated_at");
    return out;
}

nlohmann::ordered_json PriceIndex::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = id;
    json["price_list_id"] = priceListId;
    json["priceable_type"] = priceableType;
    json["priceable_id"] = priceableId;
    json["taxon_id"] = priceIndexJson(taxonId);
    json["location_id"] = priceIndexJson(locationId);
    json["sales_channel"] = priceIndexJson(salesChannel);
    json["customer_segment_id"] = priceIndexJson(customerSegmentId);
    json["pos_device_id"] = priceIndexJson(posDeviceId);
    json["price"] = price;
    json["base_price"] = basePrice;
    json["has_fixed_price"] = hasFixedPrice;
    json["valid_from"] = priceIndexJson(validFrom);
    json["valid_to"] = priceIndexJson(validTo);
    json["created_at"] = priceIndexTimeJson(createdAt);
    json["updated_at"] = priceIndexTimeJson(updatedAt);
    return json;
}

}  // namespace brelo::pricing_storage
