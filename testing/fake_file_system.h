#pragma once

#include "app/platform/file_system.h"

#include <map>
#include <string>

namespace brelo::testing {

// The local disk with failures on demand: failNext(op, n) makes the next n calls of that
// operation throw a FileSystemError ("other", EIO unless told) before touching the disk.
class FakeFileSystem final : public platform::FileSystem {
public:
    enum class Op { exists, readAll, writeSynced, rename, remove, createDirectories };

    void failNext(Op op, int times, int code = 5 /* EIO */) { _failures[op] = {times, code}; }
    int calls(Op op) const {
        const auto it = _calls.find(op);
        return it == _calls.end() ? 0 : it->second;
    }

    bool exists(const QString& path) override;
    QByteArray readAll(const QString& path, qint64 maxBytes) override;
    void writeSynced(const QString& path, const QByteArray& bytes) override;
    void rename(const QString& from, const QString& to) override;
    void remove(const QString& path) override;
    void createDirectories(const QString& path) override;

private:
    void enter(Op op, const QString& path);

    struct Failure {
        int times = 0;
        int code = 5;
    };
    std::map<Op, Failure> _failures;
    std::map<Op, int> _calls;
};

}  // namespace brelo::testing
