#include "app/features/device_storage/domain/pos_layout_models.h"

#include "app/database/models/json_write.h"
#include "app/database/models/iso_time.h"

namespace brelo::db::models {

namespace {
using Json = nlohmann::ordered_json;

using json_write::orNull;

template <typename T>
Json listOrNull(const std::optional<std::vector<T>>& list) {
    if (!list) return nullptr;
    Json out = Json::array();
    for (const auto& item : *list) {
        if constexpr (std::is_same_v<T, Json>) {
            out.push_back(item);
        } else {
            out.push_back(item.toJson());
        }
    }
    return out;
}
}  // namespace

Json POSLayoutTilesModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["pos_layout_page_id"] = posLayoutPageId;
    json["parent_tile_id"] = orNull(parentTileId);
    json["type"] = std::string(enumName(type));
    json["tileable_id"] = orNull(tileableId);
    json["name"] = orNull(name);
    json["color_light"] = orNull(colorLight);
    json["color_dark"] = orNull(colorDark);
    json["media_id"] = orNull(mediaId);
    json["media_file_name"] = orNull(mediaFileName);
    json["show_image"] = orNull(showImage);
    json["fav_link"] = orNull(favLink);
    json["variants"] = listOrNull(variants);
    json["orderIndex"] = orNull(orderIndex);
    json["url"] = orNull(url);
    json["action"] = action ? Json(std::string(enumName(*action))) : Json(nullptr);
    json["auto_return_after_selection"] = orNull(autoReturnAfterSelection);
    json["createdAt"] = isoOrNull(createdAt);
    json["updatedAt"] = isoOrNull(updatedAt);
    return json;
}

Json POSLayoutPagesModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["posLayoutId"] = posLayoutId;
    json["orderIndex"] = orderIndex;
    json["name"] = orNull(name);
    json["tiles"] = listOrNull(tiles);
    json["createdAt"] = isoOrNull(createdAt);
    json["updatedAt"] = isoOrNull(updatedAt);
    return json;
}

Json POSLayoutsModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = orNull(name);
    json["pages"] = listOrNull(pages);
    json["createdAt"] = isoOrNull(createdAt);
    json["updatedAt"] = isoOrNull(updatedAt);
    json["alwaysGoToHome"] = orNull(alwaysGoToHome);
    return json;
}

}  // namespace brelo::db::models
