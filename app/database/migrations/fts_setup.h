#pragma once

#include "app/database/executor.h"

#include <string>
#include <string_view>
#include <vector>

// The full-text tables: contentless FTS5 trigram tables over product titles, customers and
// menu item names, kept current by triggers on their source tables. A full-text row carries
// the `rowid` of its source row.

namespace brelo::db {

struct FtsDefinition {
    std::string_view source;
    std::vector<std::string_view> columns;

    std::string table() const { return "fts_" + std::string(source); }
};

// products, users, menu_items: the order every operation walks them in.
const std::vector<FtsDefinition>& ftsDefinitions();

// Whether the full-text table of `source` is a plain table with an `id` column (the shape
// the schema declares before the full-text table replaces it). False on any error.
bool hasLegacyFtsTable(Executor& executor, std::string_view source);

// Run on every start: replaces legacy-shaped tables, creates the full-text tables when
// missing, then the triggers.
void configureFts(Executor& executor);
// Creates the nine triggers when missing (those of a source table that does not exist are
// left out).
void createFtsTriggers(Executor& executor);
// Drops the nine triggers when they exist.
void dropFtsTriggers(Executor& executor);
// Drops the triggers, empties and refills the full-text tables from their sources, creates
// the triggers again.
void rebuildFts(Executor& executor);

// The text given to MATCH for a search text: each white-space separated word quoted as its
// own string (inner double quotes doubled), so every word must match and none is read as
// query syntax. Empty when the text has no word (MATCH must then not be run).
std::string ftsMatchText(std::string_view search);

// Whether every word of `search` (blank-separated) has at least three characters. The
// full-text tables index trigrams, so a shorter word sets no condition at all: a text with
// one is kept away from MATCH (it finds no title) rather than matching every row.
bool ftsEveryWordIsATrigram(std::string_view search);

}  // namespace brelo::db
