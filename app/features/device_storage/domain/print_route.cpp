#include "app/features/device_storage/domain/print_route.h"

#include "app/database/models/iso_time.h"

namespace brelo::db::models {

namespace {
using Json = nlohmann::ordered_json;

Json textOrNull(const std::optional<std::string>& value) {
    if (!value) return nullptr;
    return *value;
}
}  // namespace

PrintRoute PrintRoute::map(const RowView& row, std::string_view prefix) {
    const auto r = PrintRoutesTable::map(row, prefix);
    PrintRoute out;
    out.id = r.id;
    out.name = r.name;
    out.description = r.description;
    out.strategy = r.strategy;
    out.configuration = r.configuration;
    out.priority = r.priority;
    out.isActive = r.isActive;
    out.createdAt = r.createdAt;
    out.updatedAt = r.updatedAt;
    out.deletedAt = r.deletedAt;
    return out;
}

Json PrintRoute::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    json["description"] = textOrNull(description);
    json["strategy"] = strategy;
    json["configuration"] = textOrNull(configuration);
    json["priority"] = priority;
    json["is_active"] = isActive ? 1 : 0;
    json["created_at"] = isoOrNull(createdAt);
    json["updated_at"] = isoOrNull(updatedAt);
    json["deleted_at"] = isoOrNull(deletedAt);
    json["production_center_ids"] = productionCenterIds ? Json(*productionCenterIds) : Json(nullptr);
    return json;
}

PrintRouteTarget PrintRouteTarget::map(const RowView& row, std::string_view prefix) {
    const auto r = PrintRouteTargetsTable::map(row, prefix);
    return {r.id, r.printRouteId, r.targetableType, r.targetableId, r.configuration, r.createdAt, r.updatedAt};
}

Json PrintRouteTarget::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["print_route_id"] = printRouteId;
    json["targetable_type"] = targetableType;
    json["targetable_id"] = targetableId;
    json["configuration"] = textOrNull(configuration);
    json["created_at"] = isoOrNull(createdAt);
    json["updated_at"] = isoOrNull(updatedAt);
    return json;
}

PosConfigurationPrintRoute PosConfigurationPrintRoute::map(const RowView& row, std::string_view prefix) {
    return {PosConfigurationPrintRoutesTable::map(row, prefix).id};
}

}  // namespace brelo::db::models
