#pragma once

// Why the till's database file could not be opened, in the few kinds the start-up failure
// screen tells apart.

#include <exception>
#include <stdexcept>
#include <string>

namespace brelo::db {

enum class OpenFailureKind {
    other,
    diskFull,       // nothing more can be written: the disk (or the file's size limit) is full
    inUse,          // another program held the file locked longer than the wait
    newerVersion,   // the file's schema version is newer than this build knows
    unknownVersion, // a version no upgrade starts from (1, negative)
    damaged,        // not a database file, or a damaged one
    noAccess,       // the file or its folder cannot be opened, read or written
};

// The file's schema version is newer than this build knows.
class NewerSchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kind of an error thrown while opening the file (its creation or upgrade included).
OpenFailureKind classifyOpenFailure(std::exception_ptr error);

// The open of the database at `path` failed; `what()` is the original error's text.
class DatabaseOpenError : public std::runtime_error {
public:
    DatabaseOpenError(OpenFailureKind kind, std::string path, const std::string& message)
        : std::runtime_error(message), _kind(kind), _path(std::move(path)) {}
    OpenFailureKind kind() const { return _kind; }
    const std::string& path() const { return _path; }

private:
    OpenFailureKind _kind;
    std::string _path;
};

}  // namespace brelo::db
