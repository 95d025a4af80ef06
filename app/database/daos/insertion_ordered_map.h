#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace brelo::db::daos {

// A map that keeps its keys in the order their first row arrived.
template <typename K, typename V>
class InsertionOrderedMap {
public:
    V& operator[](const K& key) {
        for (auto& entry : _entries) {
            if (entry.first == key) return entry.second;
        }
        _entries.emplace_back(key, V{});
        return _entries.back().second;
    }
    const V* find(const K& key) const {
        for (const auto& entry : _entries) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    bool contains(const K& key) const { return find(key) != nullptr; }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    bool operator==(const InsertionOrderedMap&) const = default;

private:
    std::vector<std::pair<K, V>> _entries;
};

}  // namespace brelo::db::daos
