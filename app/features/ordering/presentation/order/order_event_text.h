#pragma once

// Text forms of event and state fields, shared by the files that define the events' and
// states' members. Not for use outside this folder.

#include "app/features/ordering/domain/discount/discount_entities.h"
#include "app/features/ordering/domain/repositories/transaction_records.h"
#include "app/database/enum_support.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace brelo::ordering::event_text {

template <typename T>
std::string of(const std::optional<T>& value);
template <typename T>
std::string of(const std::shared_ptr<const T>& value);
template <typename T>
std::string of(const std::vector<T>& values);
template <typename T>
std::string of(const std::set<T>& values);
template <typename K, typename V>
std::string of(const std::map<K, V>& values);

std::string of(const DiscountEntity& value);
std::string of(const TransactionEntity& value);
std::string of(const CalculatedDiscountEntity& value);
inline std::string of(const std::string& value) { return value; }
inline std::string of(const char* value) { return value; }
inline std::string of(bool value) { return value ? "true" : "false"; }
inline std::string of(std::int64_t value) { return std::to_string(value); }
inline std::string of(int value) { return std::to_string(value); }
template <typename E>
    requires std::is_enum_v<E>
std::string of(E value) {
    return db::enumText(value);
}
template <typename T>
    requires requires(const T& t) { t.toString(); }
std::string of(const T& value) {
    return value.toString();
}
template <typename T>
std::string of(const std::optional<T>& value) {
    return value ? of(*value) : std::string("null");
}
template <typename T>
std::string of(const std::shared_ptr<const T>& value) {
    return value ? of(*value) : std::string("null");
}
template <typename T>
std::string of(const std::vector<T>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + of(values[i]);
    return out + "]";
}
template <typename T>
std::string of(const std::set<T>& values) {
    std::string out = "{";
    bool first = true;
    for (const auto& value : values) {
        out += (first ? "" : ", ") + of(value);
        first = false;
    }
    return out + "}";
}
template <typename K, typename V>
std::string of(const std::map<K, V>& values) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : values) {
        out += (first ? "" : ", ") + of(key) + ": " + of(value);
        first = false;
    }
    return out + "}";
}

// "<prefix><name>(field: value, ...)".
class Fields {
public:
    Fields(std::string_view prefix, std::string_view name) : _out(std::string(prefix) + std::string(name) + "(") {}
    template <typename T>
    Fields& operator()(std::string_view field, const T& value) {
        if (!_first) _out += ", ";
        _first = false;
        _out += std::string(field) + ": " + of(value);
        return *this;
    }
    std::string done() { return _out + ")"; }

private:
    std::string _out;
    bool _first = true;
};

inline Fields event(std::string_view factory) { return Fields("OrderEvent.", factory); }

}  // namespace brelo::ordering::event_text
