#pragma once

// The real configuration stack over loopback: a test database with the two store tables, the
// back-office client pointed at the fake back office, and the repository with a set-up
// switch.

#include "app/features/unified_configuration/data/config_dao.h"
#include "app/features/unified_configuration/data/config_repository_impl.h"
#include "app/network/api_client.h"
#include "testing/await_task.h"
#include "testing/fake_back_office.h"
#include "testing/test_database.h"

#include <QtNetwork/QNetworkProxy>

#include <memory>
#include <string>

namespace brelo::unified_config::testing {

class FixedTenantHost final : public TenantSource {
public:
    std::optional<std::string> tenantHost() const override { return "acme"; }
};

struct ConfigTestStack {
    ConfigTestStack() {
        ApiClientSettings settings;
        settings.scheme = "http://";
        settings.domain = "brelo.test";
        settings.receiveTimeout = std::chrono::milliseconds(5000);
        settings.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server.port());
        api = std::make_shared<ApiClient>(settings, log, reports);
        api->setTenantSource(std::make_shared<FixedTenantHost>());
        repository = std::make_shared<ConfigRepositoryImpl>(database, api, [this] { return setUp; });
    }

    // The store as {namespace: {key: value}}.
    Json stored() {
        auto job = database->read([](db::Executor& ex) { return ConfigDao::readNamespaceMap(ex); });
        return brelo::testing::awaitTask(std::move(job));
    }
    void scriptDocument(const Json& data) {
        server.reply("GET", kDeviceConfigPath, brelo::testing::FakeReply::json(200, Json{{"data", data}}));
    }
    // The GETs of the configuration so far.
    std::size_t downloads() const {
        std::size_t count = 0;
        for (const auto& request : server.requestsTo(kDeviceConfigPath)) count += request.method == "GET" ? 1 : 0;
        return count;
    }

    brelo::testing::FakeBackOffice server;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::shared_ptr<MemoryErrorReportSink> reports = std::make_shared<MemoryErrorReportSink>();
    brelo::testing::TestDatabase testDatabase{{.tables = {std::string(db::ConfigNamespacesTable::info().name),
                                                          std::string(db::ConfigItemsTable::info().name)},
                                               .fileName = "config.db"}};
    std::shared_ptr<db::Database> database = testDatabase.shared();
    std::shared_ptr<ApiClient> api;
    std::shared_ptr<ConfigRepositoryImpl> repository;
    bool setUp = true;
};

}  // namespace brelo::unified_config::testing
