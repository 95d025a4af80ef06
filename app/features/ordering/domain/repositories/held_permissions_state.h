#pragma once

// The permissions the signed-in staff member holds, by key ("pos.parked_sale.retrieve").

#include <set>
#include <string>

namespace brelo::ordering {

class HeldPermissionsState {
public:
    virtual ~HeldPermissionsState() = default;
    virtual bool has(const std::string& permissionKey) const = 0;
    // The keys held now, copied for work that runs away from this thread (a database job). A
    // state that cannot list its keys answers none: such work then opens no restricted choice.
    virtual std::set<std::string> heldKeys() const { return {}; }
};

// The held permissions before staff sign-in provides them: nothing is held, so every
// restricted choice stays closed.
class NoHeldPermissionsState final : public HeldPermissionsState {
public:
    bool has(const std::string& /*permissionKey*/) const override { return false; }
    std::set<std::string> heldKeys() const override { return {}; }
};

}  // namespace brelo::ordering
