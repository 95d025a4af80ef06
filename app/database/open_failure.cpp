#include "app/database/open_failure.h"

#include "app/database/sql_value.h"

#include <sqlite3.h>

namespace brelo::db {

OpenFailureKind classifyOpenFailure(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const DatabaseOpenError& e) {
        return e.kind();
    } catch (const NewerSchemaError&) {
        return OpenFailureKind::newerVersion;
    } catch (const SqliteException& e) {
        switch (e.code() & 0xff) {
        case SQLITE_FULL: return OpenFailureKind::diskFull;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return OpenFailureKind::inUse;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return OpenFailureKind::damaged;
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return OpenFailureKind::noAccess;
        default: return OpenFailureKind::other;
        }
    } catch (const std::invalid_argument&) {
        // "Unknown migration from <v>"
        return OpenFailureKind::unknownVersion;
    } catch (...) {
    }
    return OpenFailureKind::other;
}

}  // namespace brelo::db
