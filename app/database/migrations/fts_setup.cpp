#include "app/database/migrations/fts_setup.h"

#include "app/database/schema_migration.h"

namespace brelo::db {

const std::vector<FtsDefinition>& ftsDefinitions() {
    static const std::vector<FtsDefinition> list{
        {"products", {"title"}},
        {"users", {"first_name", "last_name", "email", "mobile_number", "ref_id"}},
        {"menu_items", {"name"}},
    };
    return list;
}

namespace {

std::string join(const FtsDefinition& fts, std::string_view before, std::string_view after, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < fts.columns.size(); ++i) {
        if (i) out += separator;
        out += before;
        out += fts.columns[i];
        out += after;
    }
    return out;
}

std::string triggerName(std::string_view kind, const FtsDefinition& fts) {
    return "fts_" + std::string(kind) + "_trigger_" + std::string(fts.source);
}

}  // namespace

bool hasLegacyFtsTable(Executor& executor, std::string_view source) {
    try {
        return !executor.runSelect("SELECT name FROM pragma_table_xinfo(?) WHERE name = 'id'",
                                   {"fts_" + std::string(source)})
                    .empty();
    } catch (...) {
        return false;
    }
}

void configureFts(Executor& executor) {
    for (const auto& fts : ftsDefinitions()) {
        if (hasLegacyFtsTable(executor, fts.source)) executor.runCustom("DROP TABLE IF EXISTS " + fts.table(), {});
        executor.runCustom("CREATE VIRTUAL TABLE IF NOT EXISTS " + fts.table() + " USING fts5(" + join(fts, "", "", ", ") +
                               ", content='', contentless_delete=1, tokenize='trigram case_sensitive 0')",
                           {});
    }
    createFtsTriggers(executor);
}

void createFtsTriggers(Executor& executor) {
    for (const auto& fts : ftsDefinitions()) {
        // A source table not declared (yet) has nothing to follow.
        if (!tableExists(executor, fts.source)) continue;
        const std::string source(fts.source);
        const std::string body = "INSERT OR REPLACE INTO " + fts.table() + "(rowid, " + join(fts, "", "", ", ") +
                                 ") VALUES (NEW.rowid, " + join(fts, "COALESCE(NEW.", ", '')", ", ") + ");";
        const std::string when = join(fts, "NEW.", " IS NOT NULL", " OR ");
        executor.runCustom("CREATE TRIGGER IF NOT EXISTS " + triggerName("insert", fts) + " AFTER INSERT ON " + source +
                               " WHEN " + when + " BEGIN " + body + " END",
                           {});
        executor.runCustom("CREATE TRIGGER IF NOT EXISTS " + triggerName("update", fts) + " AFTER UPDATE ON " + source +
                               " WHEN " + when + " BEGIN " + body + " END",
                           {});
        executor.runCustom("CREATE TRIGGER IF NOT EXISTS " + triggerName("delete", fts) + " AFTER DELETE ON " + source +
                               " BEGIN DELETE FROM " + fts.table() + " WHERE rowid = OLD.rowid; END",
                           {});
    }
}

void dropFtsTriggers(Executor& executor) {
    for (const auto& fts : ftsDefinitions()) {
        for (std::string_view kind : {"insert", "update", "delete"}) {
            executor.runCustom("DROP TRIGGER IF EXISTS " + triggerName(kind, fts), {});
        }
    }
}

void rebuildFts(Executor& executor) {
    dropFtsTriggers(executor);
    for (const auto& fts : ftsDefinitions()) {
        const std::string table = fts.table();
        executor.runCustom("INSERT INTO " + table + "(" + table + ") VALUES('delete-all')", {});
        if (!tableExists(executor, fts.source)) continue;
        executor.runCustom("INSERT INTO " + table + "(rowid, " + join(fts, "", "", ", ") + ") SELECT rowid, " +
                               join(fts, "COALESCE(", ", '')", ", ") + " FROM " + std::string(fts.source) + " WHERE " +
                               join(fts, "", " IS NOT NULL", " OR "),
                           {});
    }
    createFtsTriggers(executor);
}

std::string ftsMatchText(std::string_view search) {
    std::string out;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (i < search.size()) {
        while (i < search.size() && blank(search[i])) ++i;
        if (i >= search.size()) break;
        if (!out.empty()) out += ' ';
        out += '"';
        while (i < search.size() && !blank(search[i])) {
            if (search[i] == '"') out += '"';
            out += search[i++];
        }
        out += '"';
    }
    return out;
}

bool ftsEveryWordIsATrigram(std::string_view search) {
    std::size_t characters = 0;
    bool inWord = false;
    for (const char c : search) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        if (blank) {
            if (inWord && characters < 3) return false;
            inWord = false;
            characters = 0;
            continue;
        }
        inWord = true;
        // UTF-8: count the first byte of each character only.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    }
    return !inWord || characters >= 3;
}

}  // namespace brelo::db
