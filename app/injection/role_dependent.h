#pragma once

// Services with two implementations chosen by the till's role: the one named "Primary"
// reads and writes the till's own tables, the one named "Local" the satellite's replica of
// the master's tables. A RoleDependentChoice answers "Local" on a satellite till and
// "Primary" on a master or standalone one, asking for the role at every call.
//
// The unnamed entry of such a service is a lazy singleton whose creator returns the choice
// of a newly looked-up chooser (registerRoleChosen): the choice made at its first lookup
// stands for the life of the process. Before the role is known the chooser throws, nothing
// is stored and the next lookup chooses again.

#include "app/injection/service_registry.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace brelo {

inline constexpr std::string_view kPrimaryProvider = "Primary";
inline constexpr std::string_view kLocalProvider = "Local";

template <typename T>
class RoleDependentChoice {
public:
    // `isSatellite` gives the till's current role, or nothing while the role is not known
    // yet; `unknownRoleMessage` is the error text for that case.
    RoleDependentChoice(std::function<std::optional<bool>()> isSatellite, std::shared_ptr<T> local,
                        std::shared_ptr<T> primary, std::string unknownRoleMessage)
        : _isSatellite(std::move(isSatellite)),
          _local(std::move(local)),
          _primary(std::move(primary)),
          _unknownRoleMessage(std::move(unknownRoleMessage)) {}

    // Throws std::logic_error while the role is not known.
    const std::shared_ptr<T>& current() const {
        const std::optional<bool> satellite = _isSatellite();
        if (!satellite) throw std::logic_error(_unknownRoleMessage);
        return *satellite ? _local : _primary;
    }

private:
    std::function<std::optional<bool>()> _isSatellite;
    std::shared_ptr<T> _local;
    std::shared_ptr<T> _primary;
    std::string _unknownRoleMessage;
};

// Registers the unnamed entry of `T` as a lazy singleton holding the current choice of a
// `Chooser` (a per-request entry with `current()`, such as a dynamic data provider).
template <typename T, typename Chooser>
void registerRoleChosen(ServiceRegistry& registry) {
    registry.registerLazySingleton<T>([&registry]() -> std::shared_ptr<T> {
        return registry.get<Chooser>()->current();
    });
}

}  // namespace brelo
