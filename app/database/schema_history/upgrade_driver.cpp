#include "app/database/schema_history/upgrade_driver.h"

#include "app/database/generated/schema_catalog.h"
#include "app/database/sql_value.h"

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

namespace {

bool foreignKeysOn(Executor& database) {
    const Rows rows = database.runSelect("PRAGMA foreign_keys", {});
    return !rows.empty() && readInteger(rows.values[0][0]) != 0;
}

int fileVersionInStep(Executor& database) {
    const Rows rows = database.runSelect("PRAGMA user_version", {});
    return rows.empty() ? 0 : static_cast<int>(readInteger(rows.values[0][0]));
}

}  // namespace

void upgrade(Executor& database, int from, int to, const UpgradeSteps& steps) {
    if (to < from) {
        throw std::logic_error(fmt::format(
            "The schema steps only upgrade: the target version {} is lower than the stored version {}", to, from));
    }
    // Tables are dropped, recreated and rebuilt with rows in them; foreign keys are checked
    // again by the till's own writes. The switch only works outside a transaction.
    const bool foreignKeys = foreignKeysOn(database);
    if (foreignKeys) database.runCustom("PRAGMA foreign_keys = OFF", {});
    try {
        int current = from;
        while (current < to) {
            // A step and the version it reaches are stored together: an interrupted step
            // leaves the file at the version before it, and the step runs again in full.
            transaction(database, [&](Executor& tx) {
                // Another connection may have run this step meanwhile: go on from the version
                // the file holds now.
                const int stored = fileVersionInStep(tx);
                if (stored != current) {
                    current = stored;
                    return;
                }
                const int reached = migrationSteps(current, tx, steps);
                tx.runCustom(fmt::format("pragma user_version = {}", reached), {});
                current = reached;
            });
        }
    } catch (...) {
        if (foreignKeys) database.runCustom("PRAGMA foreign_keys = ON", {});
        throw;
    }
    if (foreignKeys) database.runCustom("PRAGMA foreign_keys = ON", {});
}

SchemaUpgrade stepByStep(UpgradeSteps steps) {
    return [steps = std::move(steps)](Executor& database, int from) { upgrade(database, from, schemaVersion, steps); };
}

}  // namespace brelo::db::history
