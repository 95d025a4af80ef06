#include "testing/source_tree.h"

// The tree's path is given to this unit alone, so that no other unit's compilation depends on
// where the checkout lies (the compiler cache is shared between checkouts).
#ifndef BRELO_SOURCE_DIR
#error "BRELO_SOURCE_DIR must name the top of the source tree"
#endif

namespace brelo::testing {

std::filesystem::path sourcePath(std::string_view relative) {
    return std::filesystem::path(BRELO_SOURCE_DIR) / std::filesystem::path(relative);
}

}  // namespace brelo::testing
