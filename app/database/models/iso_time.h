#pragma once

#include "app/kernel/marked_time.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The ISO-8601 text of UTC instants that the row records use in their JSON
// forms (print-job payloads keep them in the local job queue).

namespace brelo::db::models {

// "2023-11-14T22:13:20.000Z": milliseconds always, three more digits only when the
// microsecond part is not zero ("2023-11-14T22:13:20.000123Z").
std::string isoTextFromMicros(std::int64_t micros);

// Parses "YYYY-MM-DD", optionally followed by "T" (or a blank) and "HH:MM[:SS[.fraction]]"
// and a zone ("Z", "+HH:MM", "+HHMM", "+HH"); a text without a zone counts as UTC. Digits
// of the fraction beyond microseconds are dropped. Throws std::invalid_argument for any
// other text.
std::int64_t microsFromIsoText(std::string_view text);

// A marked time: a UTC one as isoTextFromMicros writes it; a local one as the wall clock of
// the local zone at that instant, in the same form without the "Z".
std::string isoTextFromMarked(const MarkedTime& time);

// Reads the texts microsFromIsoText reads; one with a zone ("Z" or an offset) gives a UTC
// time, one without a zone the local time of that wall clock. Throws std::invalid_argument.
MarkedTime markedTimeFromIsoText(std::string_view text);

// The ISO text, or null.
nlohmann::ordered_json isoOrNull(const std::optional<std::int64_t>& micros);

}  // namespace brelo::db::models
