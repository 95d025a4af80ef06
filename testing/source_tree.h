#pragma once

// Files of the checkout the tests were built from (golden lists, the registration manifest).

#include <filesystem>
#include <string_view>

namespace brelo::testing {

// `relative` (for example "app/injection/manifest.txt") under the top of the source tree.
std::filesystem::path sourcePath(std::string_view relative);

}  // namespace brelo::testing
