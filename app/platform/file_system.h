#pragma once

// Whole-file operations on the local disk, behind an interface so that tests can inject
// failures.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <stdexcept>
#include <string>

namespace brelo::platform {

// A failure reported by the file system.
class FileSystemError : public std::runtime_error {
public:
    enum class Kind { notFound, other };
    FileSystemError(Kind kind, int code, const std::string& message)
        : std::runtime_error(message), _kind(kind), _code(code) {}
    Kind kind() const { return _kind; }
    bool isNotFound() const { return _kind == Kind::notFound; }
    int code() const { return _code; }

private:
    Kind _kind;
    int _code;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool exists(const QString& path) = 0;
    // The whole file. Throws FileSystemError.
    virtual QByteArray readAll(const QString& path) = 0;
    // Creates or truncates the file, writes `bytes` and flushes them to the disk.
    virtual void writeSynced(const QString& path, const QByteArray& bytes) = 0;
    // Moves `from` over `to`, replacing it in one step, and flushes the folder.
    virtual void rename(const QString& from, const QString& to) = 0;
    virtual void remove(const QString& path) = 0;
    // Creates the folder with any missing parents.
    virtual void createDirectories(const QString& path) = 0;
};

// The local disk.
FileSystem& localFileSystem();

}  // namespace brelo::platform
