#include "app/features/device_storage/domain/production_message_model.h"

#include "app/database/models/json_write.h"
#include "app/database/models/json_read.h"

namespace brelo::db::models {

namespace {
using Json = nlohmann::ordered_json;

using json_write::orNull;

template <typename T>
std::string textOf(const std::optional<T>& value) {
    if (!value) return "null";
    if constexpr (std::is_same_v<T, std::string>) {
        return *value;
    } else {
        return std::to_string(*value);
    }
}
}  // namespace

ProductionMessageModel ProductionMessageModel::fromRow(const ProductionMessage& row) {
    return {row.id, row.name, row.messageText, row.colorId, row.isActive, row.isEditable};
}

Json ProductionMessageModel::toJson() const {
    Json json = Json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["message_text"] = orNull(messageText);
    json["color_id"] = orNull(colorId);
    json["is_active"] = orNull(isActive);
    json["is_editable"] = orNull(isEditable);
    return json;
}

ProductionMessageModel ProductionMessageModel::fromJson(const Json& json) {
    static constexpr std::string_view owner = "ProductionMessageModel";
    return {json_read::optionalText(json, "id", owner),          json_read::optionalText(json, "name", owner),
            json_read::optionalText(json, "message_text", owner), json_read::optionalText(json, "color_id", owner),
            json_read::optionalTruncated(json, "is_active", owner),
            json_read::optionalTruncated(json, "is_editable", owner)};
}

std::string ProductionMessageModel::toString() const {
    return "ProductionMessageModel(id: " + textOf(id) + ", name: " + textOf(name) + ", messageText: " +
           textOf(messageText) + ", colorId: " + textOf(colorId) + ", isActive: " + textOf(isActive) +
           ", isEditable: " + textOf(isEditable) + ")";
}

}  // namespace brelo::db::models

std::size_t std::hash<brelo::db::models::ProductionMessageModel>::operator()(
    const brelo::db::models::ProductionMessageModel& m) const noexcept {
    std::size_t seed = 0;
    auto mix = [&seed](std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    auto text = [&](const std::optional<std::string>& v) { mix(v ? std::hash<std::string>{}(*v) : 0x51ULL); };
    auto number = [&](const std::optional<std::int64_t>& v) { mix(v ? std::hash<std::int64_t>{}(*v) : 0x51ULL); };
    text(m.id);
    text(m.name);
    text(m.messageText);
    text(m.colorId);
    number(m.isActive);
    number(m.isEditable);
    return seed;
}
