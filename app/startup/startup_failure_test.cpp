#include "app/startup/startup_failure.h"

#include "app/database/open_failure.h"
#include "app/database/sql_value.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <stdexcept>

namespace brelo {
namespace {

struct CauseCase {
    const char* name;
    std::exception_ptr error;
    const char* headline;  // empty: the cause is not known
    bool fileNamed;
    bool restartOffered;
};

void PrintTo(const CauseCase& c, std::ostream* out) { *out << c.name; }

std::exception_ptr openFailure(std::exception_ptr original) {
    const db::OpenFailureKind kind = db::classifyOpenFailure(original);
    try {
        std::rethrow_exception(original);
    } catch (const std::exception& e) {
        return std::make_exception_ptr(db::DatabaseOpenError(kind, "/data/brelo_pos/brelo_pos.db", e.what()));
    }
}

std::exception_ptr sqlite(int code, const char* text) {
    return openFailure(std::make_exception_ptr(db::SqliteException(code, text)));
}

class StartupFailureCauses : public ::testing::TestWithParam<CauseCase> {};

TEST_P(StartupFailureCauses, PutTheCauseFirstAndOfferRestartOnlyWhereItHelps) {
    const CauseCase& c = GetParam();
    StartupFailureInfo info{std::nullopt, "details", startupFailureCause(c.error)};
    const std::string body = info.bodyText();
    if (std::string(c.headline).empty()) {
        EXPECT_EQ(body, "Restart the app to try again. If it keeps happening, contact Brelo support.");
        EXPECT_TRUE(info.cause.restartHelps);
        return;
    }
    EXPECT_EQ(body.rfind(c.headline, 0), 0u) << body;
    EXPECT_EQ(body.find("Database file: /data/brelo_pos/brelo_pos.db") != std::string::npos, c.fileNamed) << body;
    EXPECT_EQ(info.cause.restartHelps, c.restartOffered);
    std::string lower = body;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_EQ(lower.find("restart") != std::string::npos, c.restartOffered) << body;
    // No SQL and no error code in the body: those stay in the details.
    EXPECT_EQ(body.find("PRAGMA"), std::string::npos);
    EXPECT_EQ(body.find("code"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, StartupFailureCauses,
    ::testing::Values(
        CauseCase{"diskFull", sqlite(SQLITE_FULL, "\"INSERT\" failed: database or disk is full (code 13)"),
                  "The disk is full", true, false},
        CauseCase{"locked", sqlite(SQLITE_BUSY, "\"BEGIN IMMEDIATE\" failed: database is locked (code 5)"),
                  "The till's database is in use by another program.", true, true},
        CauseCase{"lockedSnapshot", sqlite(SQLITE_BUSY_SNAPSHOT, "database is locked"),
                  "The till's database is in use by another program.", true, true},
        CauseCase{"newer", openFailure(std::make_exception_ptr(db::NewerSchemaError("schema version 49"))),
                  "The till's database was made by a newer version of the till.", true, false},
        CauseCase{"unknownVersion",
                  openFailure(std::make_exception_ptr(std::invalid_argument("Unknown migration from 1"))),
                  "The till's database is of a version this till cannot open.", true, false},
        CauseCase{"notADatabase", sqlite(SQLITE_NOTADB, "file is not a database"),
                  "The till's database is damaged or is not a database file.", true, false},
        CauseCase{"cannotOpen", sqlite(SQLITE_CANTOPEN, "unable to open database file"),
                  "The till cannot open or write its database file.", true, true},
        CauseCase{"otherDatabaseError", sqlite(SQLITE_ERROR, "no such table"),
                  "The till's database could not be opened.", true, true},
        CauseCase{"notTheDatabase",
                  std::make_exception_ptr(std::runtime_error("The environment settings file cannot be read")), "",
                  false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupFailureCauses, AReferenceEndsTheBody) {
    StartupFailureInfo info{std::string("8c1f0e2a9b7d4c3e8f1a2b3c4d5e6f70"), "details",
                            startupFailureCause(sqlite(SQLITE_FULL, "database or disk is full"))};
    const std::string body = info.bodyText();
    EXPECT_EQ(body.substr(body.size() - 29), "and quote reference 8C1F0E2A.") << body;
}

}  // namespace
}  // namespace brelo
