#pragma once

#include "app/database/executor.h"
#include "app/database/schema_history/migrator.h"
#include "app/database/schema_history/snapshot.h"

#include <string>
#include <string_view>
#include <vector>

// What the upgrade steps share: adding a column only when it is missing, the outbox column
// rename, and the queue of tables the sync engine downloads again after their shape changed.

namespace brelo::db::history {

// `name` in double quotes, as an identifier in a statement.
std::string quoted(std::string_view name);

// Adds `column` (its definition as `table` holds it) to the table unless the file already has
// a column named `name`. True when it added the column.
bool addColumnIfMissing(SchemaMigrator& migrator, const TableShape& table, const ColumnDefinition& column,
                        std::string_view name);

// Renames the column `table_name` of `table` to `target_table` when the table has it; a
// missing table, or one without that column, is left alone.
void renameOutboxColumnIfNeeded(Executor& database, std::string_view table);

// Merges `tables` into the JSON list of the "pending_bootstrap_tables" row of `sync_meta`,
// keeping the stored names first and each name once. A stored value that is not a JSON list
// of names is replaced by a well-formed one.
void queuePendingBootstrap(Executor& database, const std::vector<std::string>& tables);

}  // namespace brelo::db::history
