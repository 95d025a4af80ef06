#pragma once

// How a customer's membership shows at the till, from its stored status and expiry.

namespace brelo::pricing_storage {

enum class MembershipDisplayStatus { active, expired, revoked, inactive };

}  // namespace brelo::pricing_storage
