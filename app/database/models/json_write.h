#pragma once

#include <nlohmann/json.hpp>

#include <optional>

// Writers shared by the row records' JSON forms (see gen_records.py).

namespace brelo::db::models::json_write {

// The value, or JSON null when there is none.
template <typename T>
nlohmann::ordered_json orNull(const std::optional<T>& value) {
    if (!value) return nullptr;
    return *value;
}

}  // namespace brelo::db::models::json_write
