#include "app/features/unified_configuration/data/config_repository_impl.h"

#include "app/database/database.h"
#include "app/network/api_client.h"
#include "app/utils/clock.h"
#include "app/utils/spawn.h"

#include <set>
#include <utility>

namespace brelo::unified_config {

void SharedCompletion::finish(std::exception_ptr error) {
    if (_done) return;
    _done = true;
    _error = std::move(error);
    const auto waiters = std::exchange(_waiters, {});
    for (auto handle : waiters) handle.resume();
}

ConfigRepositoryImpl::ConfigRepositoryImpl(std::shared_ptr<db::Database> database, std::shared_ptr<ApiClient> api,
                                           std::function<bool()> isSetUp, std::function<std::int64_t()> nowMicros)
    : _database(std::move(database)), _api(std::move(api)), _isSetUp(std::move(isSetUp)), _now(std::move(nowMicros)) {
    if (!_now) _now = [] { return systemClock().nowMicros(); };
}

QCoro::Task<ConfigLoadResult> ConfigRepositoryImpl::getConfiguration() {
    co_return co_await _database->read(&ConfigDao::readConfiguration);
}

QCoro::Task<void> ConfigRepositoryImpl::syncAll() {
    std::shared_ptr<SharedCompletion> completion = _inFlightSync;
    if (!completion) {
        completion = std::make_shared<SharedCompletion>();
        _inFlightSync = completion;
        spawn(runDownload(shared_from_this(), completion), "configuration download");
    }
    co_await waitFor(completion);
}

QCoro::Task<void> ConfigRepositoryImpl::runDownload(std::shared_ptr<ConfigRepositoryImpl> self,
                                                    std::shared_ptr<SharedCompletion> completion) {
    (void)self;  // held until the download ends
    std::exception_ptr error;
    try {
        co_await download();
    } catch (...) {
        error = std::current_exception();
    }
    // Emptied before the waiters resume, so one of them may start the next download.
    if (_inFlightSync == completion) _inFlightSync.reset();
    completion->finish(error);
}

ConfigItemMap ConfigRepositoryImpl::itemMapOf(const std::string& namespaceName, const Json& value) {
    if (!value.is_object()) {
        const JsonPath root{nullptr, "data"};
        throwTypeError(&root, namespaceName, "an object of keys", value);
    }
    ConfigItemMap items;
    items.reserve(value.size());
    for (const auto& item : value.items()) items.emplace_back(item.key(), ConfigItemValue{item.value().dump()});
    return items;
}

QCoro::Task<void> ConfigRepositoryImpl::download() {
    if (_isSetUp && !_isSetUp()) co_return;
    auto request = _api->get(kDeviceConfigPath);
    const Json body = co_await std::move(request);
    if (!body.is_object()) {
        throw ConfigTypeError(std::string("The configuration response is not a JSON object (got ") +
                              body.type_name() + ")");
    }
    const auto data = body.find("data");
    if (data == body.end() || !data->is_object()) {
        throw ConfigTypeError(std::string("The configuration response has no object under \"data\" (got ") +
                              (data == body.end() ? "nothing" : data->type_name()) + ")");
    }
    if (data->empty()) co_return;
    std::set<std::string> names;
    for (const auto& ns : data->items()) {
        ConfigItemMap items = itemMapOf(ns.key(), ns.value());
        co_await _database->write(&ConfigDao::upsertNamespace, std::move(items), ns.key(), _now());
        names.insert(ns.key());
    }
    co_await _database->write(&ConfigDao::deleteNamespacesNotIn, std::move(names));
}

QCoro::Task<void> ConfigRepositoryImpl::updateConfig(std::string key, Json value) {
    Json body = Json::object();
    body["key"] = std::move(key);
    body["value"] = std::move(value);
    auto request = _api->put(kDeviceConfigPath, std::move(body));
    co_await std::move(request);
}

QCoro::Task<void> ConfigRepositoryImpl::deleteConfig(std::string key) {
    Json body = Json::object();
    body["key"] = std::move(key);
    auto request = _api->del(kDeviceConfigPath, std::move(body));
    co_await std::move(request);
}

}  // namespace brelo::unified_config
