#pragma once

// The services that the start-up sequence builds before the registration function runs and
// hands to the registry: the log that creators write to, the preferences, the
// error-reporting service, the back-office address and the time server. Every creator that
// needs one of them looks it up in the registry like any other collaborator.

#include "app/network/api_client.h"
#include "app/services/time_service.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/key_value_store.h"
#include "app/utils/log_sink.h"

#include <memory>

namespace brelo {

class Preferences;
class ServiceRegistry;

struct StartupServices {
    std::shared_ptr<LogSink> log;
    std::shared_ptr<KeyValueStore> preferences;
    // The preferences facade the key-value store above reads through.
    std::shared_ptr<Preferences> preferencesFacade;
    std::shared_ptr<ErrorReportSink> errorReports;
    ApiClientSettings backOffice;
    TimeServiceSettings timeServer;
};

// Registers the start-up's objects as eager entries (LogSink, KeyValueStore, Preferences,
// ErrorReportSink, ApiClientSettings, TimeServiceSettings) and the application's resume
// events (AppResumeSource, a lazy entry over the AppLifecycleService entry). Called once,
// before registerServices(); a missing object fails with the registry's error naming it.
void registerStartupProvidedServices(ServiceRegistry& registry, StartupServices services);

}  // namespace brelo
