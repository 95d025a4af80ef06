#pragma once

#include "brelo_core/http_failure.h"

#include <QtCore/QUrl>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace brelo {

// Hiding secrets in HTTP exchanges before they reach logs and error reports, and turning any
// body into a bounded text. Every function is pure and never throws for the values it takes.

inline constexpr std::string_view kRedacted = "[REDACTED]";
inline constexpr std::size_t kMaxSerializedPayload = 8192;

// A set of secret names, matched without regard to case and also inside longer names:
// a name is secret when one of the set appears in it as a run of whole words ("accessToken",
// "user_pin", "X-Api-Key", "CVV2" hold "token", "pin", "api_key", "cvv"), and names of five
// letters or more also when they appear anywhere in its letters and digits ("accesstoken",
// "userPassword"). Short names (pin, key, cvv, auth) only match as words, so "shipping",
// "monkey" and "author" stay readable.
class SensitiveNames {
public:
    SensitiveNames(std::initializer_list<std::string_view> names);
    explicit SensitiveNames(const std::vector<std::string>& names);

    bool matches(std::string_view name) const;
    // The union of this set and `other`.
    SensitiveNames with(const SensitiveNames& other) const;

private:
    SensitiveNames() = default;
    void add(std::string_view name);

    struct Entry {
        std::vector<std::string> words;  // lower case
        std::string compact;             // lower-case letters and digits only
    };
    std::vector<Entry> _entries;
};

// "pin", "password", "token", "secret", "client_secret", "isv_client_secret", "access_token",
// "refresh_token", "api_key", "card_number", "cvv".
const SensitiveNames& defaultSensitiveBodyKeys();
// "authorization", "x-brelo-device", "x-brelo-user", "cookie", "set-cookie", and the body keys.
const SensitiveNames& sensitiveHeaderNames();
// "token", "key", "secret", "password", "auth", "api_key", and the body keys.
const SensitiveNames& sensitiveQueryNames();

struct HttpFormFile {
    std::string field;
    std::string fileName;
    std::string contentType;
    std::int64_t length = 0;
};

// A multipart body: text fields and file parts.
struct HttpFormData {
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<HttpFormFile> files;
};

using HttpBytes = std::vector<std::uint8_t>;

// A request or response body as the HTTP client holds it: decoded JSON (null when there is
// none, a string for a text body), a multipart form, or raw bytes.
using HttpPayload = std::variant<nlohmann::ordered_json, HttpFormData, HttpBytes>;

// A copy of the body in which every object entry whose key is secret holds "[REDACTED]"
// whatever it held; other values are redacted recursively. Texts are not parsed.
nlohmann::ordered_json redactHttpBody(const nlohmann::ordered_json& body,
                                      const SensitiveNames& sensitiveKeys = defaultSensitiveBodyKeys());
// Forms and bytes come back unchanged.
HttpPayload redactHttpBody(const HttpPayload& body, const SensitiveNames& sensitiveKeys = defaultSensitiveBodyKeys());

// Each header once per entry, in order, with its values joined by ", ", or "[REDACTED]"
// for a secret header. Names are kept as given.
std::vector<std::pair<std::string, std::string>> redactHttpHeaders(const HttpHeaders& headers);

// The address with the values of secret query parameters replaced by "%5BREDACTED%5D".
// The query is rebuilt with each name once (its last value); everything else stays as written.
// An address without query parameters comes back unchanged.
std::string sanitizeHttpUrl(std::string_view url);
std::string sanitizeHttpUrl(const QUrl& url);

// "" for null; "[FormData: F fields, G files]"; "[Binary: N bytes]"; a string as it is;
// anything else as compact JSON ("[Unserializable: <type>]" when it cannot be written).
// Longer than 8192 characters: the first 8192 and "...[truncated, N chars]".
std::string serializeHttpPayload(const HttpPayload& payload);
std::string serializeHttpPayload(const nlohmann::ordered_json& payload);

}  // namespace brelo
