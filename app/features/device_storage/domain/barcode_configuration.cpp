#include "app/features/device_storage/domain/barcode_configuration.h"

#include "app/database/models/iso_time.h"

namespace brelo::db::models {

BarcodeConfiguration BarcodeConfiguration::map(const RowView& row, std::string_view prefix) {
    const auto r = BarcodeConfigurationsTable::map(row, prefix);
    return {r.id, r.name, r.description, r.barcodePrefix, r.isActive, r.createdAt, r.updatedAt, r.deletedAt};
}

nlohmann::ordered_json BarcodeConfiguration::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = id;
    json["name"] = name;
    json["description"] = description ? nlohmann::ordered_json(*description) : nlohmann::ordered_json(nullptr);
    json["barcode_prefix"] = barcodePrefix;
    json["is_active"] = isActive;
    json["created_at"] = isoOrNull(createdAt);
    json["updated_at"] = isoOrNull(updatedAt);
    json["deleted_at"] = isoOrNull(deletedAt);
    return json;
}

PosConfigurationBarcodeConfiguration PosConfigurationBarcodeConfiguration::map(const RowView& row,
                                                                               std::string_view prefix) {
    return {PosConfigurationBarcodeConfigurationsTable::map(row, prefix).id};
}

}  // namespace brelo::db::models
