#pragma once

// A cryptographically secure source of random bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brelo::ordering {

class SecureRandomSource {
public:
    virtual ~SecureRandomSource() = default;
    // `count` random bytes; throws when the source cannot give them.
    virtual std::vector<std::uint8_t> bytes(std::size_t count) = 0;
};

}  // namespace brelo::ordering
