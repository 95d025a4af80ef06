#include "app/features/unified_configuration/domain/z_reading_schedule_config_model.h"

namespace brelo::unified_config {

ZReadingScheduleConfigModel ZReadingScheduleConfigModel::fromJson(const Json& object,
                                                                  const JsonPath* path) {
    if (!object.is_object()) throwTypeError(path, {}, "an object", object);
    bool enabled = false;
    if (const Json* v = presentValue(object, "is_enabled")) enabled = readFlag(*v, path, "is_enabled");
    std::optional<std::string> time;
    if (const Json* v = presentValue(object, "daily_at")) time = readText(*v, path, "daily_at");
    if (enabled && time) return daily(std::move(*time));
    return disabled();
}

Json ZReadingScheduleConfigModel::toJson() const {
    Json out = Json::object();
    if (_kind == Kind::disabled) {
        out["is_enabled"] = false;
    } else {
        out["is_enabled"] = true;
        out["daily_at"] = _dailyAt;
    }
    return out;
}

std::string ZReadingScheduleConfigModel::toString() const {
    if (_kind == Kind::disabled) return "ZReadingScheduleConfigModel.disabled()";
    return "ZReadingScheduleConfigModel.daily(dailyAt: " + _dailyAt + ")";
}

std::size_t ZReadingScheduleConfigModel::hash() const {
    if (_kind == Kind::disabled) {
        return std::hash<std::string_view>{}("ZReadingScheduleConfigModel.disabled");
    }
    std::size_t seed = std::hash<std::string_view>{}("ZReadingScheduleConfigModel.daily");
    cfgHash(seed, _dailyAt);
    return seed;
}

}  // namespace brelo::unified_config
