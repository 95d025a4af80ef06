#include "app/features/unified_configuration/domain/points_model.h"

namespace brelo::unified_config {

PointsModel PointsModel::fromJson(const Json& object, const JsonPath* path) {
    if (!object.is_object()) throwTypeError(path, {}, "an object", object);
    PointsModel m;
    const Json* formatted = presentValue(object, "formatted");
    if (!formatted) throwMissing(path, "formatted");
    m.formatted = readText(*formatted, path, "formatted");
    const Json* value = presentValue(object, "value");
    if (!value) throwMissing(path, "value");
    m.value = readWholeNumber(*value, path, "value");
    return m;
}

Json PointsModel::toJson() const {
    Json out = Json::object();
    out["formatted"] = formatted;
    out["value"] = value;
    return out;
}

std::string PointsModel::toString() const {
    return "PointsModel(formatted: " + formatted + ", value: " + std::to_string(value) + ")";
}

std::size_t PointsModel::hash() const {
    std::size_t seed = std::hash<std::string_view>{}("PointsModel");
    cfgHash(seed, formatted);
    cfgHash(seed, value);
    return seed;
}

}  // namespace brelo::unified_config
