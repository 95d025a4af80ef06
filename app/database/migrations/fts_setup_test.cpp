// The full-text tables over minimal stand-ins of their source tables: only the indexed
// columns and the key matter to them.

#include "app/database/migrations/fts_setup.h"
#include "app/database/schema_migration.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo::db {
namespace {

class FtsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ex.runCustom("CREATE TABLE products (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, title TEXT NULL)", {});
        ex.runCustom("CREATE TABLE users (id TEXT NOT NULL, first_name TEXT NULL, last_name TEXT NULL, email TEXT NULL, "
                     "mobile_number TEXT NULL, ref_id TEXT NULL, PRIMARY KEY (id))",
                     {});
        ex.runCustom("CREATE TABLE menu_items (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, name TEXT NULL)", {});
        // The plain tables the schema declares under the full-text names.
        ex.runCustom("CREATE TABLE fts_products (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, "
                     "fts_products TEXT NOT NULL, rank TEXT NOT NULL)",
                     {});
        ex.runCustom("CREATE TABLE fts_menu_items (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                     "fts_menu_items TEXT NOT NULL, rank TEXT NOT NULL)",
                     {});
    }

    std::vector<std::int64_t> match(const std::string& table, const std::string& search) {
        std::vector<std::int64_t> ids;
        const Rows rows = ex.runSelect("SELECT rowid FROM " + table + " WHERE " + table + " MATCH ? ORDER BY rowid",
                                       {ftsMatchText(search)});
        for (const auto& row : rows.values) ids.push_back(readInteger(row[0]));
        return ids;
    }
    Rows schema() { return ex.runSelect("SELECT type, name, sql FROM sqlite_master ORDER BY name", {}); }
    std::int64_t count(const std::string& sql) { return readInteger(ex.runSelect(sql, {}).values[0][0]); }

    brelo::testing::TempDir dir;
    Connection connection{dir.stdPath("fts.db")};
    BaseExecutor ex{connection};
};

TEST_F(FtsTest, ReplacesThePlaceholderTablesAndASecondStartChangesNothing) {
    EXPECT_TRUE(hasLegacyFtsTable(ex, "products"));
    EXPECT_FALSE(hasLegacyFtsTable(ex, "users"));
    configureFts(ex);
    for (const auto& source : {"products", "users", "menu_items"}) {
        EXPECT_FALSE(hasLegacyFtsTable(ex, source));
    }
    const Rows sql = ex.runSelect("SELECT sql FROM sqlite_master WHERE name = 'fts_products'", {});
    ASSERT_EQ(sql.size(), 1u);
    EXPECT_EQ(readText(sql.values[0][0]),
              "CREATE VIRTUAL TABLE fts_products USING fts5(title, content='', contentless_delete=1, "
              "tokenize='trigram case_sensitive 0')");
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 9);

    ex.runCustom("INSERT INTO products (title) VALUES ('Flat white')", {});
    const Rows before = schema();
    configureFts(ex);
    EXPECT_EQ(schema().values, before.values);
    EXPECT_EQ(match("fts_products", "white"), std::vector<std::int64_t>{1}) << "the entry survives a second start";
}

TEST_F(FtsTest, FollowsInsertsUpdatesAndDeletesOfTheSource) {
    configureFts(ex);
    ex.runCustom("INSERT INTO products (id, title) VALUES (1, NULL), (2, 'Iced Latte'), (3, 'Latte macchiato')", {});
    EXPECT_EQ(count("SELECT count(*) FROM fts_products"), 2) << "a NULL title gets no entry";
    EXPECT_EQ(match("fts_products", "LATTE"), (std::vector<std::int64_t>{2, 3})) << "letter case is ignored";

    ex.runCustom("UPDATE products SET title = 'Oat latte' WHERE id = 1", {});
    EXPECT_EQ(match("fts_products", "oat"), std::vector<std::int64_t>{1});

    // Setting every indexed column to NULL keeps the previous entry; deleting removes it.
    ex.runCustom("UPDATE products SET title = NULL WHERE id = 2", {});
    EXPECT_EQ(match("fts_products", "iced"), std::vector<std::int64_t>{2});
    ex.runCustom("DELETE FROM products WHERE id = 2", {});
    EXPECT_TRUE(match("fts_products", "iced").empty());

    ex.runCustom("INSERT INTO menu_items (id, name) VALUES (7, 'Club Sandwich')", {});
    EXPECT_EQ(match("fts_menu_items", "sandw"), std::vector<std::int64_t>{7});
}

TEST_F(FtsTest, FindsACustomerByThreeDigitsOfTheMobileNumber) {
    configureFts(ex);
    ex.runCustom("INSERT INTO users (id, mobile_number) VALUES ('u1', '+356 7912 3456')", {});
    ex.runCustom("INSERT INTO users (id, first_name, email) VALUES ('u2', 'Maria', 'maria@example.org')", {});
    const auto rowidOf = [this](const std::string& id) {
        return readInteger(ex.runSelect("SELECT rowid FROM users WHERE id = ?", {id}).values[0][0]);
    };
    EXPECT_EQ(match("fts_users", "912"), std::vector<std::int64_t>{rowidOf("u1")});
    EXPECT_EQ(match("fts_users", "EXAMPLE"), std::vector<std::int64_t>{rowidOf("u2")});
}

TEST_F(FtsTest, SearchWordsAreNeverQuerySyntax) {
    configureFts(ex);
    ex.runCustom("INSERT INTO products (id, title) VALUES (1, 'Ben & Jerry''s Cookie Dough'), (2, 'AND gate')", {});
    // No title holds the word "AND" (a word under three characters, "&", sets no condition
    // under the trigram tokenizer: searches keep such texts away from MATCH).
    EXPECT_TRUE(match("fts_products", "Ben & Jerry's AND").empty());
    EXPECT_TRUE(ftsEveryWordIsATrigram("Ben Jerry's"));
    EXPECT_FALSE(ftsEveryWordIsATrigram("Ben & Jerry's"));
    EXPECT_FALSE(ftsEveryWordIsATrigram("ea"));
    EXPECT_TRUE(ftsEveryWordIsATrigram("  caf\xc3\xa9  "));  // four characters in five bytes
    EXPECT_FALSE(ftsEveryWordIsATrigram("\xc3\xa9t"));      // two characters in three bytes
    EXPECT_EQ(match("fts_products", "jerry's cookie"), std::vector<std::int64_t>{1});
    EXPECT_EQ(match("fts_products", "AND"), std::vector<std::int64_t>{2});
    for (const auto& text : {"\"", "dough*", "NEAR(a b)", "OR", "title:cookie", "a\"b\"c"}) {
        EXPECT_NO_THROW(match("fts_products", text)) << text;
    }
}

TEST(FtsMatchTextTest, QuotesEachWord) {
    EXPECT_EQ(ftsMatchText("Ben & Jerry's AND"), "\"Ben\" \"&\" \"Jerry's\" \"AND\"");
    EXPECT_EQ(ftsMatchText("  say \"hi\"\t"), "\"say\" \"\"\"hi\"\"\"");
    EXPECT_EQ(ftsMatchText("   "), "");
}

TEST_F(FtsTest, RebuildRefillsFromTheSourcesAfterABulkLoad) {
    configureFts(ex);
    dropFtsTriggers(ex);
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 0);
    ex.runCustom("INSERT INTO products (id, title) VALUES (1, 'Espresso'), (2, NULL)", {});
    ex.runCustom("INSERT INTO users (id, last_name) VALUES ('u1', 'Borg')", {});
    EXPECT_TRUE(match("fts_products", "espresso").empty()) << "no triggers during the bulk load";

    rebuildFts(ex);
    EXPECT_EQ(match("fts_products", "espresso"), std::vector<std::int64_t>{1});
    EXPECT_EQ(count("SELECT count(*) FROM fts_products"), 1);
    EXPECT_EQ(match("fts_users", "borg").size(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 9);
    ex.runCustom("INSERT INTO products (id, title) VALUES (3, 'Ristretto')", {});
    EXPECT_EQ(match("fts_products", "stret"), std::vector<std::int64_t>{3});
}

TEST_F(FtsTest, RebuildOnEmptySourcesLeavesEmptyTablesAndTheTriggers) {
    configureFts(ex);
    ex.runCustom("INSERT INTO products (id, title) VALUES (1, 'Espresso')", {});
    ex.runCustom("DELETE FROM products", {});
    rebuildFts(ex);
    EXPECT_EQ(count("SELECT count(*) FROM fts_products"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM fts_users"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM fts_menu_items"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 9);
}

TEST(FtsWithoutSourcesTest, CreatesTheTablesAndLeavesOutTriggersOfMissingSources) {
    brelo::testing::TempDir dir;
    Connection connection(dir.stdPath("bare.db"));
    BaseExecutor ex(connection);
    ex.runCustom("CREATE TABLE menu_items (id INTEGER PRIMARY KEY, name TEXT)", {});
    configureFts(ex);
    rebuildFts(ex);
    EXPECT_EQ(readInteger(ex.runSelect("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'", {}).values[0][0]), 3);
    EXPECT_TRUE(tableExists(ex, "fts_users"));
}

}  // namespace
}  // namespace brelo::db
