#include "app/platform/secret_store.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brelo::platform {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw SecretStoreError("Secure storage :: " + what + " " + path + ": " + std::strerror(error));
}

}  // namespace

std::map<std::string, std::string> OwnerOnlyFileSecretStore::load() const {
    const std::string path = _path.toStdString();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        fail("cannot open", path, errno);
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            fail("cannot read", path, error);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (bytes.empty()) return {};
    const auto document = nlohmann::json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        throw SecretStoreError("Secure storage :: " + path + " is damaged");
    }
    std::map<std::string, std::string> entries;
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.value().is_string()) entries[it.key()] = it.value().get<std::string>();
    }
    return entries;
}

void OwnerOnlyFileSecretStore::save(const std::map<std::string, std::string>& entries) const {
    const std::filesystem::path path(_path.toStdString());
    std::error_code error;
    const auto folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) fail("cannot create", folder.string(), error.value());
        ::chmod(folder.c_str(), 0700);
    }
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : entries) document[key] = value;
    const std::string bytes = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    const std::string temp = path.string() + ".tmp";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) fail("cannot create", temp, errno);
    ::fchmod(fd, 0600);  // whatever the umask
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            fail("cannot write", temp, e);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        fail("cannot flush", temp, e);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        fail("cannot replace", path.string(), e);
    }
}

QCoro::Task<bool> OwnerOnlyFileSecretStore::containsKey(std::string key) {
    co_return load().contains(key);
}

QCoro::Task<std::optional<std::string>> OwnerOnlyFileSecretStore::read(std::string key) {
    const auto entries = load();
    const auto it = entries.find(key);
    if (it == entries.end()) co_return std::nullopt;
    co_return it->second;
}

QCoro::Task<void> OwnerOnlyFileSecretStore::write(std::string key, std::string value) {
    auto entries = load();
    entries[key] = std::move(value);
    save(entries);
    co_return;
}

QCoro::Task<void> OwnerOnlyFileSecretStore::deleteAll() {
    save({});
    co_return;
}

std::unique_ptr<SecretStore> makeSecretStore(const QString& applicationSupportFolder) {
    return std::make_unique<OwnerOnlyFileSecretStore>(applicationSupportFolder + QStringLiteral("/secure_storage.json"));
}

QCoro::Task<bool> FakeSecretStore::containsKey(std::string key) {
    if (failAll) throw SecretStoreError("secure storage unavailable");
    co_return entries.contains(key);
}

QCoro::Task<std::optional<std::string>> FakeSecretStore::read(std::string key) {
    if (failAll) throw SecretStoreError("secure storage unavailable");
    ++reads;
    const auto it = entries.find(key);
    if (it == entries.end()) co_return std::nullopt;
    co_return it->second;
}

QCoro::Task<void> FakeSecretStore::write(std::string key, std::string value) {
    if (failAll) throw SecretStoreError("secure storage unavailable");
    entries[key] = std::move(value);
    co_return;
}

QCoro::Task<void> FakeSecretStore::deleteAll() {
    if (failAll) throw SecretStoreError("secure storage unavailable");
    entries.clear();
    co_return;
}

}  // namespace brelo::platform
