#pragma once

#include "app/features/unified_configuration/domain/config_support.h"

namespace brelo::unified_config {

// When the till runs its Z reading by itself: never (`disabled`) or every day at a time of
// day (`daily`, the time kept exactly as configured, such as "22:30").
class ZReadingScheduleConfigModel {
public:
    enum class Kind { disabled, daily };

    static ZReadingScheduleConfigModel disabled() { return ZReadingScheduleConfigModel(); }
    static ZReadingScheduleConfigModel daily(std::string dailyAt) {
        ZReadingScheduleConfigModel m;
        m._kind = Kind::daily;
        m._dailyAt = std::move(dailyAt);
        return m;
    }

    Kind kind() const { return _kind; }
    bool isDaily() const { return _kind == Kind::daily; }
    // The time of a daily schedule; empty for the disabled one.
    const std::string& dailyAt() const { return _dailyAt; }

    // Reads {"is_enabled": flag, "daily_at": text}: daily only when the flag is true and a
    // time is present. Both keys are checked before the decision.
    static ZReadingScheduleConfigModel fromJson(const Json& object, const JsonPath* path = nullptr);
    Json toJson() const;
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const ZReadingScheduleConfigModel& other) const {
        return _kind == other._kind && (_kind == Kind::disabled || _dailyAt == other._dailyAt);
    }

private:
    ZReadingScheduleConfigModel() = default;
    Kind _kind = Kind::disabled;
    std::string _dailyAt;
};

}  // namespace brelo::unified_config
