#pragma once

// The key/value preferences facade the rest of the till uses. It reads the whole store once
// (keys carry the facade's prefix in the store), serves reads from its own copy and sends
// every write through the store with the prefixed key.

#include "app/storage/atomic_file_preferences_store.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {

class Preferences {
public:
    // Reads the store's entries with the facade's prefix.
    static QCoro::Task<std::shared_ptr<Preferences>> open(std::shared_ptr<AtomicFilePreferencesStore> store);

    std::optional<std::string> getString(const std::string& key) const;
    std::optional<double> getDouble(const std::string& key) const;
    std::optional<bool> getBool(const std::string& key) const;
    std::optional<std::int64_t> getInt(const std::string& key) const;
    std::optional<std::vector<std::string>> getStringList(const std::string& key) const;
    bool containsKey(const std::string& key) const { return _values.contains(key); }

    // Each yields true when the store wrote the file.
    QCoro::Task<bool> setString(std::string key, std::string value);
    QCoro::Task<bool> setDouble(std::string key, double value);
    QCoro::Task<bool> setBool(std::string key, bool value);
    QCoro::Task<bool> setInt(std::string key, std::int64_t value);
    QCoro::Task<bool> setStringList(std::string key, std::vector<std::string> value);
    QCoro::Task<bool> remove(std::string key);

    // Re-reads the store's map (answered from its memory).
    QCoro::Task<void> reload();

private:
    explicit Preferences(std::shared_ptr<AtomicFilePreferencesStore> store) : _store(std::move(store)) {}
    QCoro::Task<bool> set(std::string type, std::string key, nlohmann::ordered_json value);

    std::shared_ptr<AtomicFilePreferencesStore> _store;
    PreferenceMap _values;  // without the prefix
};

}  // namespace brelo
