#include "app/storage/preferences.h"

namespace brelo {

namespace {
const std::string kPrefix = AtomicFilePreferencesStore::kFacadePrefix;
}

QCoro::Task<std::shared_ptr<Preferences>> Preferences::open(std::shared_ptr<AtomicFilePreferencesStore> store) {
    std::shared_ptr<Preferences> preferences(new Preferences(std::move(store)));
    co_await preferences->reload();
    co_return preferences;
}

QCoro::Task<void> Preferences::reload() {
    PreferencesFilter filter{kPrefix, std::nullopt};
    const PreferenceMap all = co_await _store->getAllWithParameters(std::move(filter));
    PreferenceMap values;
    for (const auto& [key, value] : all) values.emplace(key.substr(kPrefix.size()), value);
    _values = std::move(values);
}

std::optional<std::string> Preferences::getString(const std::string& key) const {
    const auto it = _values.find(key);
    if (it == _values.end() || !it->second.is_string()) return std::nullopt;
    return it->second.get<std::string>();
}

std::optional<double> Preferences::getDouble(const std::string& key) const {
    const auto it = _values.find(key);
    if (it == _values.end() || !it->second.is_number()) return std::nullopt;
    return it->second.get<double>();
}

std::optional<bool> Preferences::getBool(const std::string& key) const {
    const auto it = _values.find(key);
    if (it == _values.end() || !it->second.is_boolean()) return std::nullopt;
    return it->second.get<bool>();
}

std::optional<std::int64_t> Preferences::getInt(const std::string& key) const {
    const auto it = _values.find(key);
    if (it == _values.end() || !it->second.is_number_integer()) return std::nullopt;
    return it->second.get<std::int64_t>();
}

std::optional<std::vector<std::string>> Preferences::getStringList(const std::string& key) const {
    const auto it = _values.find(key);
    if (it == _values.end() || !it->second.is_array()) return std::nullopt;
    std::vector<std::string> list;
    for (const auto& item : it->second) {
        if (!item.is_string()) return std::nullopt;
        list.push_back(item.get<std::string>());
    }
    return list;
}

QCoro::Task<bool> Preferences::set(std::string type, std::string key, nlohmann::ordered_json value) {
    _values[key] = value;
    co_return co_await _store->setValue(std::move(type), kPrefix + key, std::move(value));
}

QCoro::Task<bool> Preferences::setString(std::string key, std::string value) {
    return set("String", std::move(key), std::move(value));
}
QCoro::Task<bool> Preferences::setDouble(std::string key, double value) {
    return set("Double", std::move(key), value);
}
QCoro::Task<bool> Preferences::setBool(std::string key, bool value) {
    return set("Bool", std::move(key), value);
}
QCoro::Task<bool> Preferences::setInt(std::string key, std::int64_t value) {
    return set("Int", std::move(key), value);
}
QCoro::Task<bool> Preferences::setStringList(std::string key, std::vector<std::string> value) {
    return set("StringList", std::move(key), nlohmann::ordered_json(value));
}

QCoro::Task<bool> Preferences::remove(std::string key) {
    _values.erase(key);
    co_return co_await _store->remove(kPrefix + key);
}

}  // namespace brelo
