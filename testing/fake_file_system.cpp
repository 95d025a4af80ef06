#include "testing/fake_file_system.h"

namespace brelo::testing {

void FakeFileSystem::enter(Op op, const QString& path) {
    ++_calls[op];
    auto& failure = _failures[op];
    if (failure.times > 0) {
        --failure.times;
        throw platform::FileSystemError(platform::FileSystemError::Kind::other, failure.code,
                                        "injected failure on " + path.toStdString());
    }
}

bool FakeFileSystem::exists(const QString& path) {
    enter(Op::exists, path);
    return platform::localFileSystem().exists(path);
}
QByteArray FakeFileSystem::readAll(const QString& path, qint64 maxBytes) {
    enter(Op::readAll, path);
    return platform::localFileSystem().readAll(path, maxBytes);
}
void FakeFileSystem::writeSynced(const QString& path, const QByteArray& bytes) {
    enter(Op::writeSynced, path);
    platform::localFileSystem().writeSynced(path, bytes);
}
void FakeFileSystem::rename(const QString& from, const QString& to) {
    enter(Op::rename, from);
    platform::localFileSystem().rename(from, to);
}
void FakeFileSystem::remove(const QString& path) {
    enter(Op::remove, path);
    platform::localFileSystem().remove(path);
}
void FakeFileSystem::createDirectories(const QString& path) {
    enter(Op::createDirectories, path);
    platform::localFileSystem().createDirectories(path);
}

}  // namespace brelo::testing
