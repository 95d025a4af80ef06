#include "app/data/device_role_state.h"
#include "testing/await_task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo {
namespace {

using testing::awaitTask;

struct RoleCase {
    const char* name;
    const char* strategy;          // nullptr: no topology
    const char* masterIdentifier;  // nullptr: none
    std::vector<std::int64_t> recordExcluded;
    std::optional<std::string> localConfiguration;  // the local row's configuration JSON
    bool localReadFails;
    DeviceRoleEntity expected;
};

void PrintTo(const RoleCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr const char* kThisMachine = "192.168.1.10";

DeviceRecord recordFor(const RoleCase& c) {
    nlohmann::ordered_json json = {{"id", 7}, {"store", {{"name", "Harbour"}}}, {"location", {{"id", 3}, {"name", "Bar"}}}};
    if (c.strategy) {
        nlohmann::ordered_json topology = {{"master_selection_strategy", c.strategy}};
        if (c.masterIdentifier) topology["master_identifier"] = c.masterIdentifier;
        topology["configuration"] = {{"excluded_pos_device_ids", c.recordExcluded}};
        json["device_topology"] = topology;
    }
    return DeviceRecord::fromJson(json);
}

class RoleRuleTest : public ::testing::TestWithParam<RoleCase> {};

TEST_P(RoleRuleTest, GivesTheRole) {
    const RoleCase& c = GetParam();
    auto log = std::make_shared<MemoryLogSink>();
    DeviceRoleInputs inputs;
    inputs.isCurrentDevice = [](std::string address) -> QCoro::Task<bool> { co_return address == kThisMachine; };
    inputs.activeTopologyConfiguration = [c](std::int64_t locationId) -> QCoro::Task<std::optional<std::string>> {
        EXPECT_EQ(locationId, 3);
        if (c.localReadFails) throw std::runtime_error("database is locked");
        co_return c.localConfiguration;
    };
    GetDeviceRoleUseCase useCase(inputs, log);
    EXPECT_EQ(awaitTask(useCase.call(recordFor(c))), c.expected);
    if (c.localReadFails) {
        EXPECT_TRUE(log->contains("Topology :: Local exclusion read failed: database is locked"));
    }
}

const DeviceRoleEntity kMaster{DeviceRole::master, std::nullopt};
const DeviceRoleEntity kStandalone{DeviceRole::standalone, std::nullopt};
const DeviceRoleEntity kSlave{DeviceRole::slave, "192.168.1.50"};

INSTANTIATE_TEST_SUITE_P(
    Cases, RoleRuleTest,
    ::testing::Values(
        RoleCase{"master_even_when_excluded", "ip_address", kThisMachine, {7}, std::nullopt, false, kMaster},
        RoleCase{"slave_of_another_machine", "ip_address", "192.168.1.50", {}, std::nullopt, false, kSlave},
        RoleCase{"local_row_excludes", "ip_address", "192.168.1.50", {}, R"({"excluded_pos_device_ids":[7]})", false, kStandalone},
        RoleCase{"local_row_includes_over_record", "ip_address", "192.168.1.50", {7}, R"({"excluded_pos_device_ids":[8]})", false, kSlave},
        RoleCase{"empty_local_configuration", "ip_address", "192.168.1.50", {7}, "{}", false, kStandalone},
        RoleCase{"unparseable_local_configuration", "ip_address", "192.168.1.50", {}, "{torn", false, kSlave},
        RoleCase{"failing_local_read", "ip_address", "192.168.1.50", {7}, std::nullopt, true, kStandalone},
        RoleCase{"other_strategy", "manual", "192.168.1.50", {}, std::nullopt, false, kStandalone},
        RoleCase{"no_master_identifier", "ip_address", nullptr, {}, std::nullopt, false, kStandalone},
        RoleCase{"no_topology", nullptr, nullptr, {}, std::nullopt, false, kStandalone}),
    [](const auto& info) { return std::string(info.param.name); });

class TopologyRecorder final : public TopologyServices {
public:
    void startMasterServer() override { calls.push_back("master"); }
    QCoro::Task<void> resetLocalTables() override {
        calls.push_back("reset");
        co_return;
    }
    void connectToMaster(const std::string& address) override { calls.push_back("connect " + address); }
    std::vector<std::string> calls;
};

TEST(DeviceRoleStateTest, BeforeInitNothingIsReadyAndAfterItEverythingIs) {
    DeviceRoleInputs inputs;
    inputs.isCurrentDevice = [](std::string) -> QCoro::Task<bool> { co_return false; };
    DeviceReportScope scope;
    int announced = 0;
    DeviceRoleState::Hooks hooks;
    hooks.currentPatch = []() -> QCoro::Task<std::optional<int>> { throw std::runtime_error("updater offline"); co_return 1; };
    hooks.configureErrorScope = [&](const DeviceReportScope& s) { scope = s; };
    hooks.tillReady = [&](const DeviceRoleState& state) {
        EXPECT_TRUE(state.isReady());
        ++announced;
    };
    auto state = std::make_shared<DeviceRoleState>(std::make_shared<GetDeviceRoleUseCase>(inputs, nullptr), hooks);
    EXPECT_FALSE(state->isReady());
    EXPECT_FALSE(state->currentLocationName());
    EXPECT_THROW(state->role(), DeviceRoleNotReadyError);

    RoleCase slave{"slave", "ip_address", "192.168.1.50", {}, std::nullopt, false, {}};
    auto topology = std::make_shared<TopologyRecorder>();
    InitTopologyUseCase init(state, topology, nullptr);
    std::vector<std::string> progress;
    awaitTask(init.call(recordFor(slave), [&](const std::string& detail) { progress.push_back(detail); }));

    EXPECT_TRUE(state->isReady());
    EXPECT_EQ(state->role(), kSlave);
    EXPECT_EQ(state->locationId(), 3);
    EXPECT_EQ(state->posDeviceId(), 7);
    EXPECT_EQ(state->currentLocationName(), "Bar");
    EXPECT_FALSE(state->patchNumber());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(scope.userId, "device:7");
    EXPECT_EQ(scope.userName, "unknown");
    EXPECT_THAT(scope.tags, ::testing::Contains(std::pair<std::string, std::string>("brelo_patch_number", "null")));
    EXPECT_THAT(scope.tags, ::testing::Contains(std::pair<std::string, std::string>("brelo_role_name", "slave")));
    EXPECT_THAT(scope.tags, ::testing::Contains(std::pair<std::string, std::string>("brelo_device", "")));
    EXPECT_EQ(topology->calls, (std::vector<std::string>{"reset", "connect 192.168.1.50"}));
    EXPECT_EQ(progress, (std::vector<std::string>{"Resetting local tables", "Starting Slave Client",
                                                  "Connecting to 192.168.1.50"}));
}

TEST(DeviceRoleStateTest, ARecordWithoutALocationHasNoLocationId) {
    DeviceRoleInputs inputs;
    auto state = std::make_shared<DeviceRoleState>(std::make_shared<GetDeviceRoleUseCase>(inputs, nullptr));
    awaitTask(state->init(DeviceRecord::fromJson({{"id", 4}, {"store", {{"name", "S"}}}})));
    EXPECT_EQ(state->role(), kStandalone);
    try {
        (void)state->locationId();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), DeviceRoleState::kLocationMissing);
    }
}

TEST(DeviceRecordTest, RoundTripsItsJson) {
    const nlohmann::ordered_json json = {
        {"id", 12},
        {"store", {{"name", "Harbour"}}},
        {"location", {{"id", 3}, {"name", "Bar"}}},
        {"device_id", "dev-12"},
        {"device_friendly_name", "Till 2"},
        {"pre_bill_printer_id", nullptr},
        {"receipt_printer_id", "p1"},
        {"pos_configuration_id", "c9"},
        {"device_topology", {{"master_selection_strategy", "ip_address"}, {"master_identifier", "10.0.0.2"}}}};
    const DeviceRecord record = DeviceRecord::fromJson(json);
    EXPECT_EQ(record.toJson(), json);
    EXPECT_FALSE(record.deviceTopology->excludedPosDeviceIds);
    EXPECT_THROW(DeviceRecord::fromJson({{"store", nullptr}}), nlohmann::json::exception);
}

}  // namespace
}  // namespace brelo
