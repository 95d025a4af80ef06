#include "app/database/read_memo.h"

namespace brelo::db {

std::shared_ptr<const void> ReadMemo::find(std::string_view key, const DataVersion& version) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->key != key) continue;
        if (!(it->version == version)) {
            _entries.erase(it);
            return nullptr;
        }
        _entries.splice(_entries.begin(), _entries, it);
        return _entries.front().value;
    }
    return nullptr;
}

std::optional<ReadMemo::Kept> ReadMemo::findAny(std::string_view key) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->key != key) continue;
        _entries.splice(_entries.begin(), _entries, it);
        return Kept{_entries.front().version, _entries.front().value};
    }
    return std::nullopt;
}

void ReadMemo::keep(std::string key, const DataVersion& version, std::shared_ptr<const void> value) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->key == key) {
            _entries.erase(it);
            break;
        }
    }
    if (_capacity == 0) return;
    _entries.push_front(Entry{std::move(key), version, std::move(value)});
    if (_entries.size() > _capacity) _entries.pop_back();
}

}  // namespace brelo::db
