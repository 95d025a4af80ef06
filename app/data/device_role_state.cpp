#include "app/data/device_role_state.h"

#include <fmt/format.h>

#include <algorithm>

namespace brelo {

namespace {

std::optional<std::string> optionalText(const nlohmann::ordered_json& json, const char* key) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::int64_t> optionalInt(const nlohmann::ordered_json& json, const char* key) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

nlohmann::ordered_json orNull(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

std::vector<std::int64_t> excludedIdsOf(const nlohmann::ordered_json& configuration) {
    std::vector<std::int64_t> ids;
    auto it = configuration.find("excluded_pos_device_ids");
    if (it == configuration.end() || !it->is_array()) return ids;
    for (const auto& value : *it) {
        if (value.is_number_integer()) ids.push_back(value.get<std::int64_t>());
    }
    return ids;
}

std::string joinIds(const std::vector<std::int64_t>& ids) {
    std::string text = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? ", " : "") + std::to_string(ids[i]);
    return text + "]";
}

}  // namespace

DeviceTopologyResponse DeviceTopologyResponse::fromJson(const nlohmann::ordered_json& json) {
    DeviceTopologyResponse topology;
    topology.raw = json;
    topology.masterSelectionStrategy = optionalText(json, "master_selection_strategy").value_or("");
    topology.masterIdentifier = optionalText(json, "master_identifier");
    if (auto it = json.find("configuration"); it != json.end() && it->is_object()) {
        topology.excludedPosDeviceIds = excludedIdsOf(*it);
    }
    return topology;
}

DeviceRecord DeviceRecord::fromJson(const nlohmann::ordered_json& json) {
    DeviceRecord record;
    record.id = json.at("id").get<std::int64_t>();
    if (auto it = json.find("store"); it != json.end() && it->is_object()) record.store.name = optionalText(*it, "name");
    if (auto it = json.find("location"); it != json.end() && it->is_object()) {
        record.location = Location{optionalInt(*it, "id"), optionalText(*it, "name")};
    }
    record.deviceId = optionalText(json, "device_id");
    record.deviceFriendlyName = optionalText(json, "device_friendly_name");
    record.preBillPrinterId = optionalText(json, "pre_bill_printer_id");
    record.receiptPrinterId = optionalText(json, "receipt_printer_id");
    record.posConfigurationId = optionalText(json, "pos_configuration_id");
    if (auto it = json.find("device_topology"); it != json.end() && it->is_object()) {
        record.deviceTopology = DeviceTopologyResponse::fromJson(*it);
    }
    return record;
}

nlohmann::ordered_json DeviceRecord::toJson() const {
    nlohmann::ordered_json json;
    json["id"] = id;
    json["store"] = {{"name", orNull(store.name)}};
    if (location) {
        json["location"] = {{"id", location->id ? nlohmann::ordered_json(*location->id) : nlohmann::ordered_json(nullptr)},
                            {"name", orNull(location->name)}};
    } else {
        json["location"] = nullptr;
    }
    json["device_id"] = orNull(deviceId);
    json["device_friendly_name"] = orNull(deviceFriendlyName);
    json["pre_bill_printer_id"] = orNull(preBillPrinterId);
    json["receipt_printer_id"] = orNull(receiptPrinterId);
    json["pos_configuration_id"] = orNull(posConfigurationId);
    json["device_topology"] = deviceTopology ? deviceTopology->toJson() : nlohmann::ordered_json(nullptr);
    return json;
}

std::string deviceRoleName(DeviceRole role) {
    switch (role) {
    case DeviceRole::master: return "master";
    case DeviceRole::slave: return "slave";
    case DeviceRole::standalone: return "standalone";
    }
    return "standalone";
}

std::string DeviceRoleEntity::toString() const {
    return "DeviceRoleEntity(role: " + deviceRoleName(role) + ", masterIdentifier: " + masterIdentifier.value_or("null") + ")";
}

std::optional<std::vector<std::int64_t>> parseExcludedPosDeviceIds(const std::string& configurationJson) {
    const auto json = nlohmann::ordered_json::parse(configurationJson, nullptr, false);
    if (json.is_discarded() || !json.is_object() || json.empty()) return std::nullopt;
    return excludedIdsOf(json);
}

GetDeviceRoleUseCase::GetDeviceRoleUseCase(DeviceRoleInputs inputs, std::shared_ptr<LogSink> log)
    : _inputs(std::move(inputs)), _log(log ? std::move(log) : std::make_shared<NullLogSink>()) {}

QCoro::Task<DeviceRoleEntity> GetDeviceRoleUseCase::call(DeviceRecord record) {
    _log->info("GetDeviceRoleUseCase");
    _log->info("Topology " + (record.deviceTopology ? record.deviceTopology->toJson().dump() : std::string("null")));
    const auto& topology = record.deviceTopology;
    if (topology && topology->masterSelectionStrategy == "ip_address" && topology->masterIdentifier) {
        _log->info("Topology :: Needs to be set.");
        bool isMaster = false;
        try {
            isMaster = _inputs.isCurrentDevice ? co_await _inputs.isCurrentDevice(*topology->masterIdentifier) : false;
        } catch (...) {
            _log->warning("Topology :: Reading this machine's addresses failed: " + describeError(std::current_exception()));
        }
        _log->info(fmt::format("Topology :: isMaster: {}", isMaster));
        if (isMaster) {
            _log->info("Topology :: Current Device is Master");
            co_return DeviceRoleEntity{DeviceRole::master, std::nullopt};
        }
        if (!co_await isPosDeviceExcluded(record, *topology)) {
            _log->info("Topology :: Current Device is Slave");
            co_return DeviceRoleEntity{DeviceRole::slave, topology->masterIdentifier};
        }
    }
    _log->info("Topology :: Current Device is Standalone");
    co_return DeviceRoleEntity{DeviceRole::standalone, std::nullopt};
}

QCoro::Task<bool> GetDeviceRoleUseCase::isPosDeviceExcluded(const DeviceRecord& record,
                                                            const DeviceTopologyResponse& topology) {
    const std::optional<std::int64_t> locationId = record.location ? record.location->id : std::nullopt;
    if (locationId && _inputs.activeTopologyConfiguration) {
        try {
            const auto configuration = co_await _inputs.activeTopologyConfiguration(*locationId);
            if (configuration) {
                if (const auto ids = parseExcludedPosDeviceIds(*configuration)) {
                    const bool excluded = std::find(ids->begin(), ids->end(), record.id) != ids->end();
                    _log->info(fmt::format("Topology :: Local row excluded ids {}, device {} excluded: {}", joinIds(*ids),
                                           record.id, excluded));
                    co_return excluded;
                }
            }
        } catch (...) {
            _log->warning("Topology :: Local exclusion read failed: " + describeError(std::current_exception()));
        }
    }
    if (!topology.excludedPosDeviceIds) co_return false;
    const auto& ids = *topology.excludedPosDeviceIds;
    co_return std::find(ids.begin(), ids.end(), record.id) != ids.end();
}

DeviceRoleState::DeviceRoleState(std::shared_ptr<GetDeviceRoleUseCase> roleUseCase, Hooks hooks)
    : _roleUseCase(std::move(roleUseCase)), _hooks(std::move(hooks)) {}

const DeviceRecord& DeviceRoleState::deviceStatus() const {
    if (!_record) throw DeviceRoleNotReadyError();
    return *_record;
}

const DeviceRoleEntity& DeviceRoleState::role() const {
    if (!_role) throw DeviceRoleNotReadyError();
    return *_role;
}

std::int64_t DeviceRoleState::locationId() const {
    const DeviceRecord& record = deviceStatus();
    if (!record.location || !record.location->id) throw std::runtime_error(kLocationMissing);
    return *record.location->id;
}

std::optional<std::string> DeviceRoleState::currentLocationName() const {
    if (!_isReady || !_record || !_record->location) return std::nullopt;
    return _record->location->name;
}

QCoro::Task<std::optional<int>> DeviceRoleState::patch() const {
    if (!_hooks.currentPatch) co_return std::nullopt;
    try {
        co_return co_await _hooks.currentPatch();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> DeviceRoleState::init(DeviceRecord record) {
    _record = record;
    _role = co_await _roleUseCase->call(record);
    _patchNumber = co_await patch();

    if (_hooks.configureErrorScope) {
        const std::string idText = std::to_string(record.id);
        const std::string role = deviceRoleName(_role->role);
        const std::string friendly = record.deviceFriendlyName.value_or("unknown");
        DeviceReportScope scope;
        scope.userId = "device:" + idText;
        scope.userName = friendly;
        scope.userData = {{"pos_device_id", record.id},
                          {"device_friendly_name", friendly},
                          {"store_name", record.store.name.value_or("unknown")},
                          {"role", role}};
        const auto locationId = record.location && record.location->id ? std::to_string(*record.location->id) : std::string();
        const auto locationName = record.location ? record.location->name.value_or("") : std::string();
        scope.tags = {{"brelo_patch_number", _patchNumber ? std::to_string(*_patchNumber) : std::string("null")},
                      {"brelo_release", kRelease},
                      {"brelo_role_name", role},
                      {"brelo_device_id", idText},
                      {"brelo_device", record.deviceId.value_or("")},
                      {"brelo_device_friendly_name", record.deviceFriendlyName.value_or("")},
                      {"brelo_store_name", record.store.name.value_or("")},
                      {"brelo_location_id", locationId},
                      {"brelo_location_name", locationName}};
        _hooks.configureErrorScope(scope);
    }
    _isReady = true;
    if (_hooks.tillReady) _hooks.tillReady(*this);
}

InitTopologyUseCase::InitTopologyUseCase(std::shared_ptr<DeviceRoleState> state,
                                         std::shared_ptr<TopologyServices> services, std::shared_ptr<LogSink> log)
    : _state(std::move(state)), _services(std::move(services)), _log(log ? std::move(log) : std::make_shared<NullLogSink>()) {}

QCoro::Task<void> InitTopologyUseCase::call(DeviceRecord record, std::function<void(const std::string&)> progress) {
    const auto report = [&](const std::string& detail) {
        if (progress) progress(detail);
        _log->info(detail);
    };
    co_await _state->init(std::move(record));
    const DeviceRoleEntity role = _state->role();
    if (role.role == DeviceRole::master) {
        report("Starting Master Server");
        if (_services) _services->startMasterServer();
    } else if (role.role == DeviceRole::slave) {
        report("Resetting local tables");
        if (_services) co_await _services->resetLocalTables();
        report("Starting Slave Client");
        const std::string address = role.masterIdentifier.value_or("");
        report("Connecting to " + address);
        if (_services) _services->connectToMaster(address);
    }
}

}  // namespace brelo
