#pragma once

// The operating system's store of secrets: text values under text keys, kept for the user
// and surviving restarts. Failures are thrown as SecretStoreError.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace brelo::platform {

class SecretStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<bool> containsKey(std::string key) = 0;
    virtual QCoro::Task<std::optional<std::string>> read(std::string key) = 0;
    virtual QCoro::Task<void> write(std::string key, std::string value) = 0;
    virtual QCoro::Task<void> deleteAll() = 0;
};

// Linux: a JSON file readable and writable by its owner only (mode 0600, in a folder of mode
// 0700), replaced atomically on every change. It is not encrypted at rest: it relies on the
// user account's file permissions, as a desktop secret service without a login keyring would.
class OwnerOnlyFileSecretStore final : public SecretStore {
public:
    explicit OwnerOnlyFileSecretStore(QString path) : _path(std::move(path)) {}

    QCoro::Task<bool> containsKey(std::string key) override;
    QCoro::Task<std::optional<std::string>> read(std::string key) override;
    QCoro::Task<void> write(std::string key, std::string value) override;
    QCoro::Task<void> deleteAll() override;

    const QString& path() const { return _path; }

private:
    std::map<std::string, std::string> load() const;
    void save(const std::map<std::string, std::string>& entries) const;

    QString _path;
};

// The store for this machine: the owner-only file in `applicationSupportFolder`.
std::unique_ptr<SecretStore> makeSecretStore(const QString& applicationSupportFolder);

// In memory, with failures on demand (tests).
class FakeSecretStore final : public SecretStore {
public:
    QCoro::Task<bool> containsKey(std::string key) override;
    QCoro::Task<std::optional<std::string>> read(std::string key) override;
    QCoro::Task<void> write(std::string key, std::string value) override;
    QCoro::Task<void> deleteAll() override;

    std::map<std::string, std::string> entries;
    int reads = 0;
    bool failAll = false;
};

}  // namespace brelo::platform
