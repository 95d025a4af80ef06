#pragma once

// The permissions the signed-in staff member holds, by key ("pos.parked_sale.retrieve").

#include <string>

namespace brelo::ordering {

class HeldPermissionsState {
public:
    virtual ~HeldPermissionsState() = default;
    virtual bool has(const std::string& permissionKey) const = 0;
};

// The held permissions before staff sign-in provides them: nothing is held, so every
// restricted choice stays closed.
class NoHeldPermissionsState final : public HeldPermissionsState {
public:
    bool has(const std::string& /*permissionKey*/) const override { return false; }
};

}  // namespace brelo::ordering
