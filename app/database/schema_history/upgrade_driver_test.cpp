// The step-by-step upgrade, run with steps of the test's own.

#include "app/database/schema_history/upgrade_driver.h"

#include "app/database/connection.h"
#include "app/database/generated/schema_catalog.h"
#include "app/database/schema_migration.h"
#include "app/database/sql_value.h"

#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace brelo::db::history {
namespace {

using ::testing::HasSubstr;

struct Call {
    int from;
    int snapshotVersion;
    int storedBefore;
    bool operator==(const Call&) const = default;
};

class UpgradeDriverTest : public ::testing::Test {
protected:
    void writeFile(int version) {
        Connection raw(path);
        raw.open();
        raw.execute("CREATE TABLE marker (id INTEGER)", {});
        raw.execute("PRAGMA user_version = " + std::to_string(version), {});
    }
    int storedVersion() {
        Connection raw(path);
        raw.open();
        return static_cast<int>(readInteger(raw.select("PRAGMA user_version", {}).values[0][0]));
    }
    // Steps that record each call; the step from `failAt` throws once `failures` is positive.
    UpgradeSteps recordingSteps() {
        UpgradeSteps steps;
        for (int k = 2; k < schemaVersion; ++k) {
            steps[k] = [this, k](SchemaMigrator& migrator, SchemaSnapshot& snapshot) {
                EXPECT_EQ(&migrator.snapshot(), &snapshot);
                EXPECT_EQ(snapshot.builtShapes(), 0u) << "a snapshot is new for each step";
                calls.push_back({k, snapshot.version(), userVersion(migrator.database())});
                if (k == failAt && failures > 0) {
                    --failures;
                    throw std::runtime_error("step failed");
                }
            };
        }
        return steps;
    }
    void open(const UpgradeSteps& steps) {
        Connection connection(path);
        BaseExecutor executor(connection, schemaSetUp(stepByStep(steps)));
        executor.runSelect("SELECT 1", {});
    }

    brelo::testing::TempDir dir;
    std::string path = dir.stdPath("old.db");
    std::vector<Call> calls;
    int failAt = 0;
    int failures = 0;
};

TEST_F(UpgradeDriverTest, VersionTwoRunsEveryStepInOrderRecordingEachVersion) {
    writeFile(2);
    open(recordingSteps());
    ASSERT_EQ(calls.size(), 46u);
    for (int i = 0; i < 46; ++i) EXPECT_EQ(calls[static_cast<std::size_t>(i)], (Call{i + 2, i + 3, i + 2}));
    EXPECT_EQ(storedVersion(), 48);
}

TEST_F(UpgradeDriverTest, VersionFortySevenRunsOneStepWithTheCurrentSnapshot) {
    writeFile(47);
    open(recordingSteps());
    EXPECT_EQ(calls, (std::vector<Call>{{47, 48, 47}}));
    EXPECT_EQ(storedVersion(), 48);
}

TEST_F(UpgradeDriverTest, TheCurrentVersionRunsNoStep) {
    writeFile(48);
    open(recordingSteps());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(storedVersion(), 48);
}

TEST_F(UpgradeDriverTest, ANewFileIsCreatedWithoutAnyStep) {
    open(recordingSteps());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(storedVersion(), 48);
}

struct RefusedCase {
    int version;
    const char* message;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << "v" << c.version; }

class RefusedVersionTest : public UpgradeDriverTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedVersionTest, FailsWithoutRunningAStepOrChangingTheFile) {
    writeFile(GetParam().version);
    try {
        open(recordingSteps());
        ADD_FAILURE() << "opened a file of version " << GetParam().version;
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(storedVersion(), GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(Versions, RefusedVersionTest,
                         ::testing::Values(RefusedCase{1, "Unknown migration from 1"},
                                           RefusedCase{-3, "Unknown migration from -3"},
                                           RefusedCase{49, "schema version 49"}));

TEST_F(UpgradeDriverTest, AFailingStepKeepsTheLastVersionReachedAndTheNextOpenResumesThere) {
    writeFile(25);
    failAt = 30;
    failures = 1;
    const UpgradeSteps steps = recordingSteps();
    EXPECT_THROW(open(steps), std::runtime_error);
    EXPECT_EQ(storedVersion(), 30);
    EXPECT_EQ(calls.back(), (Call{30, 31, 30}));
    calls.clear();
    open(steps);
    ASSERT_EQ(calls.size(), 18u);
    EXPECT_EQ(calls.front(), (Call{30, 31, 30}));
    EXPECT_EQ(storedVersion(), 48);
}

TEST_F(UpgradeDriverTest, DispatchRefusesAVersionWithoutAStep) {
    Connection connection(path);
    BaseExecutor executor(connection);
    const UpgradeSteps steps = recordingSteps();
    for (int version : {-1, 0, 1, 48, 49}) {
        try {
            migrationSteps(version, executor, steps);
            ADD_FAILURE() << "ran a step from " << version;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Unknown migration from " + std::to_string(version));
        }
    }
    EXPECT_EQ(migrationSteps(47, executor, steps), 48);
    EXPECT_THROW(upgrade(executor, 48, 47, steps), std::logic_error);
}

TEST_F(UpgradeDriverTest, TheDatabasesOwnStepsCoverEveryStartVersion) {
    const UpgradeSteps& steps = upgradeSteps();
    ASSERT_EQ(steps.size(), 46u);
    EXPECT_EQ(steps.begin()->first, 2);
    EXPECT_EQ(steps.rbegin()->first, 47);
}

}  // namespace
}  // namespace brelo::db::history
