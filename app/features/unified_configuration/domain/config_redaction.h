#pragma once

// The configuration's JSON form is complete (it is what round-trips), so it holds the
// terminal and cash-machine credentials and the maintenance PIN. Anything that writes it to
// a log line or an error report goes through these instead.

#include "app/features/unified_configuration/domain/config_models.h"

namespace brelo::unified_config {

// True for the keys whose values are secrets ("password", "api_key", "pin", ...), compared
// without regard to letter case.
bool isSensitiveConfigKey(std::string_view key);

// A copy of `value` in which every non-null value under a sensitive key, at any depth, is
// replaced by "****".
Json redactedConfigJson(const Json& value);

// The document's JSON form with its secrets masked, as compact text for logs and reports.
std::string configJsonForLog(const UnifiedConfigurationModel& document);

}  // namespace brelo::unified_config
