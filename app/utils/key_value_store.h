#pragma once

// The key-value preferences the services of this folder keep between runs. The preferences
// store of the application implements it; MemoryKeyValueStore serves tests.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace brelo {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // Each may throw when the store cannot be read or written.
    virtual std::optional<std::int64_t> getInt(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, std::int64_t value) = 0;
    virtual std::optional<std::string> getString(const std::string& key) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
};

class MemoryKeyValueStore final : public KeyValueStore {
public:
    std::optional<std::int64_t> getInt(const std::string& key) const override {
        auto it = _ints.find(key);
        return it == _ints.end() ? std::nullopt : std::optional(it->second);
    }
    void setInt(const std::string& key, std::int64_t value) override { _ints[key] = value; }
    std::optional<std::string> getString(const std::string& key) const override {
        auto it = _strings.find(key);
        return it == _strings.end() ? std::nullopt : std::optional(it->second);
    }
    void setString(const std::string& key, const std::string& value) override { _strings[key] = value; }
    void remove(const std::string& key) override {
        _ints.erase(key);
        _strings.erase(key);
    }

private:
    std::map<std::string, std::int64_t> _ints;
    std::map<std::string, std::string> _strings;
};

}  // namespace brelo
