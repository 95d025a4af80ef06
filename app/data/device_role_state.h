#pragma once

// Which till this is, where it stands and which part it plays among the venue's tills
// (master, satellite or standalone), filled once at start-up from the till's device record.

#include "app/utils/log_sink.h"

#include <QtCore/QDateTime>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo {

// The venue's device topology as the back office sends it. The whole object is kept
// (`raw`) for the parts other features read.
struct DeviceTopologyResponse {
    std::string masterSelectionStrategy;
    std::optional<std::string> masterIdentifier;
    // From its "configuration"; nullopt when it has none.
    std::optional<std::vector<std::int64_t>> excludedPosDeviceIds;
    nlohmann::ordered_json raw;

    static DeviceTopologyResponse fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const { return raw; }
};

struct DeviceRecord {
    struct Store {
        std::optional<std::string> name;
    };
    struct Location {
        std::optional<std::int64_t> id;
        std::optional<std::string> name;
    };

    std::int64_t id = 0;
    Store store;
    std::optional<Location> location;
    std::optional<std::string> deviceId;
    std::optional<std::string> deviceFriendlyName;
    std::optional<std::string> preBillPrinterId;
    std::optional<std::string> receiptPrinterId;
    std::optional<std::string> posConfigurationId;
    std::optional<DeviceTopologyResponse> deviceTopology;

    // Throws nlohmann::json::exception for a record without an integer "id".
    static DeviceRecord fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};

enum class DeviceRole { master, slave, standalone };
std::string deviceRoleName(DeviceRole role);

struct DeviceRoleEntity {
    DeviceRole role = DeviceRole::standalone;
    std::optional<std::string> masterIdentifier;  // the master's address, for a satellite

    bool operator==(const DeviceRoleEntity&) const = default;
    std::string toString() const;
};

// The excluded till ids in a topology configuration JSON text; nullopt when it is not a
// non-empty JSON object.
std::optional<std::vector<std::int64_t>> parseExcludedPosDeviceIds(const std::string& configurationJson);

// The collaborators the role rule needs from other features.
struct DeviceRoleInputs {
    // Whether one of this machine's IPv4 addresses (loopback and link-local left out) equals
    // the text exactly.
    std::function<QCoro::Task<bool>(std::string address)> isCurrentDevice;
    // The configuration JSON of the location's active topology row, nullopt when there is none.
    std::function<QCoro::Task<std::optional<std::string>>(std::int64_t locationId)> activeTopologyConfiguration;
};

class GetDeviceRoleUseCase {
public:
    GetDeviceRoleUseCase(DeviceRoleInputs inputs, std::shared_ptr<LogSink> log);
    // Never throws.
    QCoro::Task<DeviceRoleEntity> call(DeviceRecord record);

private:
    QCoro::Task<bool> isPosDeviceExcluded(const DeviceRecord& record, const DeviceTopologyResponse& topology);

    DeviceRoleInputs _inputs;
    std::shared_ptr<LogSink> _log;
};

// What the error-reporting service is told about this till once its role is known.
struct DeviceReportScope {
    std::string userId;
    std::string userName;
    nlohmann::ordered_json userData;
    std::vector<std::pair<std::string, std::string>> tags;
};

class DeviceRoleNotReadyError : public std::logic_error {
public:
    DeviceRoleNotReadyError() : std::logic_error("DeviceRoleState has not been initialised") {}
};

class DeviceRoleState {
public:
    static constexpr const char* kRelease = "brelo_pos@5.40.0";
    static constexpr const char* kLocationMissing =
        "Location ID not found on DeviceRoleState. The device might not be properly configured.";

    struct Hooks {
        // The installed over-the-air patch number, nullopt when there is none.
        std::function<QCoro::Task<std::optional<int>>()> currentPatch;
        std::function<void(const DeviceReportScope&)> configureErrorScope;
        std::function<void(const DeviceRoleState&)> tillReady;
    };

    DeviceRoleState(std::shared_ptr<GetDeviceRoleUseCase> roleUseCase, Hooks hooks = {});

    QCoro::Task<void> init(DeviceRecord record);

    bool isReady() const { return _isReady; }
    // Throw DeviceRoleNotReadyError before init.
    const DeviceRecord& deviceStatus() const;
    const DeviceRoleEntity& role() const;
    // Throws std::runtime_error(kLocationMissing) without a location id.
    std::int64_t locationId() const;
    std::int64_t posDeviceId() const { return deviceStatus().id; }
    std::optional<std::string> currentLocationName() const;
    std::optional<int> patchNumber() const { return _patchNumber; }
    // The installed patch, nullopt when there is none or the updater fails.
    QCoro::Task<std::optional<int>> patch() const;

private:
    std::shared_ptr<GetDeviceRoleUseCase> _roleUseCase;
    Hooks _hooks;
    std::optional<DeviceRecord> _record;
    std::optional<DeviceRoleEntity> _role;
    std::optional<int> _patchNumber;
    bool _isReady = false;
};

// Starts what the role needs: the master's server, or the satellite's client after its
// replica tables are emptied.
class TopologyServices {
public:
    virtual ~TopologyServices() = default;
    virtual void startMasterServer() = 0;
    virtual QCoro::Task<void> resetLocalTables() = 0;
    virtual void connectToMaster(const std::string& address) = 0;
};

class InitTopologyUseCase {
public:
    static constexpr const char* kTaskId = "topology";
    static constexpr const char* kTaskLabel = "Initializing device topology";

    InitTopologyUseCase(std::shared_ptr<DeviceRoleState> state, std::shared_ptr<TopologyServices> services,
                        std::shared_ptr<LogSink> log);
    // `progress` receives the detail text of each step (the "topology" task, in progress).
    QCoro::Task<void> call(DeviceRecord record, std::function<void(const std::string& detail)> progress);

private:
    std::shared_ptr<DeviceRoleState> _state;
    std::shared_ptr<TopologyServices> _services;
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo
