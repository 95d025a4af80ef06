#include "app/platform/file_system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brelo::platform {

namespace {

[[noreturn]] void fail(const char* operation, const QString& path, int error) {
    const auto kind = error == ENOENT ? FileSystemError::Kind::notFound : FileSystemError::Kind::other;
    throw FileSystemError(kind, error,
                          std::string(operation) + " " + path.toStdString() + ": " + std::strerror(error));
}

[[noreturn]] void unsuitable(const QString& path, const std::string& why) {
    throw FileSystemError(FileSystemError::Kind::unsuitable, 0, path.toStdString() + " " + why);
}

class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

void syncFolderOf(const QString& path) {
    const auto folder = std::filesystem::path(path.toStdString()).parent_path();
    Fd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());  // best effort: the rename itself already happened
}

class LinuxFileSystem final : public FileSystem {
public:
    bool exists(const QString& path) override {
        struct stat info {};
        return ::stat(path.toStdString().c_str(), &info) == 0;
    }

    QByteArray readAll(const QString& path, qint64 maxBytes) override {
        // Opened without blocking, so a named pipe with no writer cannot hold the caller; the
        // flag changes nothing for a regular file.
        Fd fd(::open(path.toStdString().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0) fail("open", path, errno);
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0) fail("stat", path, errno);
        if (!S_ISREG(info.st_mode)) unsuitable(path, "is not a regular file");
        if (info.st_size > maxBytes) unsuitable(path, "holds more than " + std::to_string(maxBytes) + " bytes");
        QByteArray bytes;
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                fail("read", path, errno);
            }
            if (n == 0) break;
            // The file may have grown since it was measured.
            if (bytes.size() + n > maxBytes) unsuitable(path, "holds more than " + std::to_string(maxBytes) + " bytes");
            bytes.append(buffer, n);
        }
        return bytes;
    }

    void writeSynced(const QString& path, const QByteArray& bytes) override {
        Fd fd(::open(path.toStdString().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (fd.get() < 0) fail("open", path, errno);
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd.get(), data, static_cast<size_t>(left));
            if (n < 0) {
                if (errno == EINTR) continue;
                fail("write", path, errno);
            }
            data += n;
            left -= n;
        }
        if (::fsync(fd.get()) != 0) fail("fsync", path, errno);
        if (::close(fd.release()) != 0) fail("close", path, errno);
    }

    void rename(const QString& from, const QString& to) override {
        if (::rename(from.toStdString().c_str(), to.toStdString().c_str()) != 0) fail("rename", from, errno);
        syncFolderOf(to);
    }

    void remove(const QString& path) override {
        if (::unlink(path.toStdString().c_str()) != 0) fail("delete", path, errno);
    }

    void createDirectories(const QString& path) override {
        std::error_code error;
        std::filesystem::create_directories(path.toStdString(), error);
        if (error) fail("create folder", path, error.value());
    }
};

}  // namespace

FileSystem& localFileSystem() {
    static LinuxFileSystem instance;
    return instance;
}

}  // namespace brelo::platform
