#pragma once

// How the device role state reaches error reporting: the identity every report and metric
// reads, and the report scope set once the role is known.

#include "app/services/error_reporting/sentry_helper.h"

namespace brelo {

class ServiceRegistry;
struct DeviceReportScope;

// The device role state of `registry` once it has been created and is ready; absent before.
// Never creates the state itself.
SentryHelper::IdentitySource deviceRoleIdentity(ServiceRegistry& registry);

// Sets the installed error-reporting client's user and tags from `scope`; nothing without a
// client.
void applyDeviceReportScope(const DeviceReportScope& scope);

}  // namespace brelo
