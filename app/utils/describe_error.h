#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace brelo {

// The text of an error: what() of a standard exception; `ifUnknown` for anything else
// thrown; `ifNone` when there is no error. Callers name their own fallbacks where a log line
// or a report has always read that way.
std::string describeError(std::exception_ptr error, std::string_view ifNone = {},
                          std::string_view ifUnknown = "unknown error");

}  // namespace brelo
