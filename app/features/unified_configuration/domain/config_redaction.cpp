#include "app/features/unified_configuration/domain/config_redaction.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace brelo::unified_config {

namespace {

constexpr std::array<std::string_view, 12> kSensitiveKeys = {
    "password", "site_password", "secret", "token", "api_key", "client_secret",
    "isv_client_secret", "access_token", "refresh_token", "auth_token", "pin", "affiliate_key"};

void redactInPlace(Json& value) {
    if (value.is_object()) {
        for (auto& item : value.items()) {
            if (isSensitiveConfigKey(item.key())) {
                if (!item.value().is_null()) item.value() = "****";
            } else {
                redactInPlace(item.value());
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) redactInPlace(element);
    }
}

}  // namespace

bool isSensitiveConfigKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kSensitiveKeys.begin(), kSensitiveKeys.end(), lower) != kSensitiveKeys.end();
}

Json redactedConfigJson(const Json& value) {
    Json copy = value;
    redactInPlace(copy);
    return copy;
}

std::string configJsonForLog(const UnifiedConfigurationModel& document) {
    return redactedConfigJson(document.toJson()).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace brelo::unified_config
