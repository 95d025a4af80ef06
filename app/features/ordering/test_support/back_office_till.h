#pragma once

// A till's whole registry, over a data folder of the test's own, whose back office is a fake
// listening on loopback: every request goes to it as through a proxy, for tenant
// "acme.brelo.test".

#include "app/environment/environment.h"
#include "app/injection.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/network/api_client.h"
#include "app/storage/atomic_file_preferences_store.h"
#include "app/storage/preferences.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/key_value_store.h"
#include "app/utils/log_sink.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <QtNetwork/QNetworkProxy>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace brelo::ordering::testing {

inline void openTillAgainstBackOffice(ServiceRegistry& registry, const brelo::testing::TempDir& data,
                                      std::shared_ptr<LogSink> log, quint16 backOfficePort) {
    Environment::loadFromText("DOMAIN=brelo.test\nSCHEME=http://\n");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    StartupServices services;
    services.log = std::move(log);
    services.preferences = std::make_shared<MemoryKeyValueStore>();
    auto file = std::make_shared<AtomicFilePreferencesStore>(data.filePath("shared_preferences.json"), nullptr);
    services.preferencesFacade = brelo::testing::awaitTask(Preferences::open(std::move(file)));
    services.errorReports = std::make_shared<NullErrorReportSink>();
    services.backOffice.scheme = "http://";
    services.backOffice.domain = "brelo.test";
    services.backOffice.receiveTimeout = std::chrono::milliseconds(3000);
    services.backOffice.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), backOfficePort);
    registerStartupProvidedServices(registry, std::move(services));
    brelo::testing::awaitTask(configureDependencies(registry));
    struct Tenant final : TenantSource {
        std::optional<std::string> tenantHost() const override { return "acme.brelo.test"; }
    };
    registry.get<ApiClient>()->setTenantSource(std::make_shared<Tenant>());
}

// Leaves the environment as the test found it.
inline void closeTillAgainstBackOffice() {
    Environment::unload();
    qunsetenv("XDG_DATA_HOME");
}

}  // namespace brelo::ordering::testing
