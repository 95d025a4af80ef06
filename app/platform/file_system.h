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
    // `unsuitable`: the path is not a regular file, or holds more than the reader accepts.
    enum class Kind { notFound, unsuitable, other };
    FileSystemError(Kind kind, int code, const std::string& message)
        : std::runtime_error(message), _kind(kind), _code(code) {}
    Kind kind() const { return _kind; }
    bool isNotFound() const { return _kind == Kind::notFound; }
    bool isUnsuitable() const { return _kind == Kind::unsuitable; }
    int code() const { return _code; }

private:
    Kind _kind;
    int _code;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool exists(const QString& path) = 0;
    // The whole of a regular file (a link to one is followed) of at most `maxBytes` bytes.
    // Anything else (a pipe, a device, a folder, a longer file) throws FileSystemError of kind
    // `unsuitable` without waiting for or reading past the bound; other failures throw too.
    virtual QByteArray readAll(const QString& path, qint64 maxBytes) = 0;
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
