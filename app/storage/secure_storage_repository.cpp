#include "app/storage/secure_storage_repository.h"

namespace brelo {

QCoro::Task<void> SecureStorageRepository::storeDataInLocal(std::string value, std::string key) {
    co_await _store.write(std::move(key), std::move(value));
}

QCoro::Task<std::optional<std::string>> SecureStorageRepository::getDataFromLocal(std::string key) {
    const bool exists = co_await _store.containsKey(key);
    if (!exists) co_return std::nullopt;
    co_return co_await _store.read(std::move(key));
}

QCoro::Task<void> SecureStorageRepository::deleteAll() { co_await _store.deleteAll(); }

}  // namespace brelo
