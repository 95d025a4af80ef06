#include "app/database/schema_history/upgrade_driver.h"

#include "app/database/generated/tables.h"

#include <fmt/format.h>

#include <stdexcept>

namespace brelo::db::history {

int migrationSteps(int from, Executor& database, const UpgradeSteps& steps) {
    const auto step = steps.find(from);
    if (from < 2 || from >= schemaVersion || step == steps.end() || !step->second) {
        throw std::invalid_argument(fmt::format("Unknown migration from {}", from));
    }
    SchemaSnapshot snapshot(from + 1, database);
    SchemaMigrator migrator(database, snapshot);
    step->second(migrator, snapshot);
    return from + 1;
}

void upgrade(Executor& database, int from, int to, const UpgradeSteps& steps) {
    if (to < from) {
        throw std::logic_error(fmt::format(
            "The schema steps only upgrade: the target version {} is lower than the stored version {}", to, from));
    }
    int current = from;
    while (current < to) {
        current = migrationSteps(current, database, steps);
        try {
            database.runCustom(fmt::format("pragma user_version = {}", current), {});
        } catch (const std::exception&) {
            // The version is written again after the next step and once the upgrade is done.
        }
    }
}

SchemaUpgrade stepByStep(UpgradeSteps steps) {
    return [steps = std::move(steps)](Executor& database, int from) { upgrade(database, from, schemaVersion, steps); };
}

}  // namespace brelo::db::history
