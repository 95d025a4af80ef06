#pragma once

// Walking a key path through the configuration models: each step is a member pointer, and
// an absent object or value anywhere ends the walk with a null pointer.
//
//   const bool* flag = walk(root, &UnifiedConfigurationModel::pos, &PosConfigModel::ui, ...);

#include <memory>
#include <optional>
#include <utility>

namespace brelo::unified_config::path {

template <typename T>
const T* step(const std::shared_ptr<const T>& object) { return object.get(); }
template <typename T>
const T* step(const std::optional<T>& value) { return value ? &*value : nullptr; }
template <typename T>
const T* step(const T& value) { return &value; }

template <typename Object>
const Object* walk(const Object* object) { return object; }

template <typename Object, typename Member, typename... Rest>
auto walk(const Object* object, Member Object::*member, Rest... rest) {
    using Result = decltype(walk(step(std::declval<const Object&>().*member), rest...));
    if (!object) return Result(nullptr);
    return walk(step(object->*member), rest...);
}

// The value found, or `fallback`.
template <typename T, typename D>
T orElse(const T* found, D&& fallback) {
    return found ? *found : T(std::forward<D>(fallback));
}

// The value found, or no value.
template <typename T>
std::optional<T> maybe(const T* found) {
    return found ? std::optional<T>(*found) : std::nullopt;
}

}  // namespace brelo::unified_config::path
