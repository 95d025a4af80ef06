#pragma once

// What the till does to events and breadcrumbs before they go to the error-reporting
// service: credentials in request headers and query values never leave the machine.

#include "app/services/error_reporting/sentry_client.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace brelo::error_reporting {

// The address with the values of "token", "key", "secret", "password", "auth" and "api_key"
// (exact names) replaced by "[REDACTED]"; an address that cannot be parsed comes back as is.
std::string sanitizeUrlString(const std::string& address);

// The request record without the headers "authorization", "x-brelo-device", "x-brelo-user",
// "cookie" and "set-cookie" (any case).
nlohmann::ordered_json sanitizeRequest(nlohmann::ordered_json request);

// The event with its request sanitised; other fields unchanged.
nlohmann::ordered_json beforeSend(nlohmann::ordered_json event);

// HTTP breadcrumbs lose their bodies and have their address sanitised; others pass as they
// are.
std::optional<SentryBreadcrumb> beforeBreadcrumb(std::optional<SentryBreadcrumb> breadcrumb);

// The client's options: release, environment, address and the two hooks above.
SentryClient::Options clientOptions(const std::string& dsn, const std::string& environment);

}  // namespace brelo::error_reporting

namespace brelo::error_reporting {

// The line for an error the UI toolkit reports itself: "<toolkit> error [<library>] thrown
// <context>: <error>", or "<toolkit> error [<library>]: <error>" without a context.
std::string uiErrorMessage(const std::string& toolkit, const std::string& library, const std::string& context,
                           const std::string& error);

}  // namespace brelo::error_reporting
