// Every table of the current schema, created from its declaration, must have exactly the
// columns the golden lists in app/database/schema/golden/ give: name, order, type,
// not-null, default and key position, as `PRAGMA table_info` reports them.
//
// A golden file holds one line per column, `table|cid|name|type|notnull|dflt_value|pk`
// (dflt_value empty when there is none); blank lines and lines starting with `#` are
// ignored. The lists are written from the table descriptions of the storage areas, never
// from the declarations, so a typing slip in either shows up here.

#include "app/database/connection.h"
#include "app/database/generated/schema_catalog.h"

#include "testing/temp_dir.h"
#include "testing/source_tree.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brelo::db {
namespace {

using ColumnLines = std::vector<std::string>;

std::map<std::string, ColumnLines> readGoldenLists(std::vector<std::string>& files) {
    std::map<std::string, ColumnLines> tables;
    const QDir dir(QString::fromStdString(brelo::testing::sourcePath("app/database/schema/golden").string()));
    for (const QString& name : dir.entryList({QStringLiteral("*.golden")}, QDir::Files, QDir::Name)) {
        files.push_back(name.toStdString());
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            tables[line.section(QLatin1Char('|'), 0, 0).toStdString()].push_back(line.toStdString());
        }
    }
    return tables;
}

std::string text(const SqlValue& value) {
    return std::holds_alternative<std::monostate>(value) ? std::string() : sqlValueText(value);
}

TEST(SchemaGoldenTest, EveryListedTableHasExactlyItsGoldenColumns) {
    std::vector<std::string> files;
    const auto golden = readGoldenLists(files);
    ASSERT_FALSE(golden.empty()) << "no golden lists found";

    brelo::testing::TempDir dir;
    Connection connection(dir.stdPath("golden.db"));
    connection.open();
    for (std::string_view statement : createStatementsAt(48)) connection.execute(std::string(statement), {});

    for (const auto& [table, expected] : golden) {
        const Rows rows = connection.select("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM "
                                            "pragma_table_info(?)", {SqlValue(table)});
        ColumnLines actual;
        for (const auto& row : rows.values) {
            std::string line = table;
            for (const auto& value : row) line += "|" + text(value);
            actual.push_back(line);
        }
        EXPECT_EQ(actual, expected) << "table " << table;
    }
}

TEST(SchemaGoldenTest, EveryCurrentTableHasAGoldenList) {
    std::vector<std::string> files;
    const auto golden = readGoldenLists(files);
    for (const TableInfo* table : currentTables()) {
        EXPECT_TRUE(golden.count(std::string(table->name))) << "no golden list for " << table->name;
    }
}

}  // namespace
}  // namespace brelo::db
