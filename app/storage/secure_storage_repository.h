#pragma once

// The till's access to the operating system's secure storage.

#include "app/platform/secret_store.h"

#include <optional>
#include <string>

namespace brelo {

class SecureStorageRepository {
public:
    explicit SecureStorageRepository(platform::SecretStore& store) : _store(store) {}

    // Stores `value` under `key`, replacing an earlier value.
    QCoro::Task<void> storeDataInLocal(std::string value, std::string key);
    // The stored value, or absent when the key does not exist (then nothing is read).
    QCoro::Task<std::optional<std::string>> getDataFromLocal(std::string key);
    QCoro::Task<void> deleteAll();

private:
    platform::SecretStore& _store;
};

}  // namespace brelo
