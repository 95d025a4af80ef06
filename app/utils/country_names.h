#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brelo {

// The English name of one of the 245 two-letter country codes (upper case); "" for others.
std::string_view countryName(std::string_view code);

// The English name of a code given in any case with white space around it; an unknown code
// comes back trimmed but otherwise as given; absent or blank text gives nullopt.
std::optional<std::string> countryNameFromAlpha2(const std::optional<std::string>& text);

}  // namespace brelo
