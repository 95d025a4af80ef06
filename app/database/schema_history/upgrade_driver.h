#pragma once

#include "app/database/executor.h"
#include "app/database/schema_history/migrator.h"
#include "app/database/schema_history/snapshot.h"
#include "app/database/schema_migration.h"

#include <functional>
#include <map>

// The step-by-step upgrade: a file of version k (2 up to the one before the current version)
// goes through the step from k to k+1, then k+1 to k+2, and so on; each step works against the
// snapshot of its target version, and the file records each version it reaches.

namespace brelo::db::history {

// One step, from version k to k+1: given a migrator bound to the database and to the snapshot
// of version k+1, and that snapshot.
using UpgradeStep = std::function<void(SchemaMigrator& migrator, SchemaSnapshot& snapshot)>;
// The steps by start version k (2 up to the version before the current one).
using UpgradeSteps = std::map<int, UpgradeStep>;

// Runs the one step that starts at `from` and returns the version reached (from + 1). Throws
// std::invalid_argument "Unknown migration from <from>" for a version without a step.
int migrationSteps(int from, Executor& database, const UpgradeSteps& steps);

// Runs the steps from `from` up to `to`, each in one transaction with the "pragma
// user_version = <v>" it reaches, with foreign keys off for the whole run. Throws
// std::logic_error when `to` is below `from`; a failing step's error ends the upgrade, the
// file keeping the last version reached and none of the failed step's changes.
void upgrade(Executor& database, int from, int to, const UpgradeSteps& steps);

// The upgrade function of the database, over `steps`, for `migrateSchema`.
SchemaUpgrade stepByStep(UpgradeSteps steps);

// The database's own steps, one for each start version (upgrade_steps.cpp).
const UpgradeSteps& upgradeSteps();

}  // namespace brelo::db::history
