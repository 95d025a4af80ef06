#include "app/utils/http_redaction.h"
#include "app/utils/ascii.h"

#include <algorithm>

namespace brelo {

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
// Bytes of multi-byte UTF-8 characters count as lower-case letters: they never split a word.
bool isLower(char c) { return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80; }
char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// "X-Api-Key" -> x, api, key; "accessToken" -> access, token; "APIKey2" -> api, key, 2.
std::vector<std::string> splitWords(std::string_view name) {
    std::vector<std::string> words;
    std::string current;
    const auto flush = [&] {
        if (!current.empty()) words.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!isUpper(c) && !isLower(c) && !isAsciiDigit(c)) {
            flush();
            continue;
        }
        if (!current.empty()) {
            const char previous = name[i - 1];
            if (isUpper(c) && (isLower(previous) || isAsciiDigit(previous))) {
                flush();
            } else if (isUpper(c) && isUpper(previous) && i + 1 < name.size() && isLower(name[i + 1])) {
                flush();  // the last capital of an acronym starts the next word
            } else if (isAsciiDigit(c) != isAsciiDigit(previous)) {
                flush();
            }
        }
        current.push_back(toLower(c));
    }
    flush();
    return words;
}

std::string compactForm(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (isUpper(c) || isLower(c) || isAsciiDigit(c)) out.push_back(toLower(c));
    }
    return out;
}

constexpr std::size_t kSubstringMatchLength = 5;

void redactInto(const nlohmann::ordered_json& body, const SensitiveNames& keys, nlohmann::ordered_json& out) {
    if (body.is_object()) {
        out = nlohmann::ordered_json::object();
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (keys.matches(it.key())) {
                out[it.key()] = kRedacted;
            } else {
                redactInto(it.value(), keys, out[it.key()]);
            }
        }
    } else if (body.is_array()) {
        out = nlohmann::ordered_json::array();
        for (const auto& element : body) {
            out.push_back(nullptr);
            redactInto(element, keys, out.back());
        }
    } else {
        out = body;
    }
}

// application/x-www-form-urlencoded decoding: "+" is a space, bad escapes stay as written.
std::string decodeQueryComponent(std::string_view text) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string encodeQueryComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isUpper(c) || (c >= 'a' && c <= 'z') || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0f]);
        }
    }
    return out;
}

std::size_t codePointCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string truncated(std::string text) {
    const std::size_t length = codePointCount(text);
    if (length <= kMaxSerializedPayload) return text;
    // Cut before the first byte of character number 8193, never inside a character.
    std::size_t seen = 0;
    std::size_t cut = 0;
    for (; cut < text.size(); ++cut) {
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 && seen++ == kMaxSerializedPayload) break;
    }
    text.resize(cut);
    return text + "...[truncated, " + std::to_string(length - kMaxSerializedPayload) + " chars]";
}

}  // namespace

SensitiveNames::SensitiveNames(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) add(name);
}

SensitiveNames::SensitiveNames(const std::vector<std::string>& names) {
    for (const std::string& name : names) add(name);
}

void SensitiveNames::add(std::string_view name) {
    Entry entry{splitWords(name), compactForm(name)};
    if (!entry.words.empty()) _entries.push_back(std::move(entry));
}

SensitiveNames SensitiveNames::with(const SensitiveNames& other) const {
    SensitiveNames out;
    out._entries = _entries;
    out._entries.insert(out._entries.end(), other._entries.begin(), other._entries.end());
    return out;
}

bool SensitiveNames::matches(std::string_view name) const {
    const std::string compact = compactForm(name);
    std::vector<std::string> words;
    bool split = false;
    for (const Entry& entry : _entries) {
        if (entry.compact.size() >= kSubstringMatchLength) {
            if (compact.find(entry.compact) != std::string::npos) return true;
            continue;
        }
        if (compact == entry.compact) return true;
        if (!split) {
            words = splitWords(name);
            split = true;
        }
        if (std::search(words.begin(), words.end(), entry.words.begin(), entry.words.end()) != words.end()) {
            return true;
        }
    }
    return false;
}

const SensitiveNames& defaultSensitiveBodyKeys() {
    static const SensitiveNames keys{"pin",          "password",      "token",   "secret",
                                     "client_secret", "isv_client_secret", "access_token",
                                     "refresh_token", "api_key",       "card_number", "cvv"};
    return keys;
}

const SensitiveNames& sensitiveHeaderNames() {
    static const SensitiveNames names =
        SensitiveNames{"authorization", "x-brelo-device", "x-brelo-user", "cookie", "set-cookie"}.with(
            defaultSensitiveBodyKeys());
    return names;
}

const SensitiveNames& sensitiveQueryNames() {
    static const SensitiveNames names =
        SensitiveNames{"token", "key", "secret", "password", "auth", "api_key"}.with(defaultSensitiveBodyKeys());
    return names;
}

nlohmann::ordered_json redactHttpBody(const nlohmann::ordered_json& body, const SensitiveNames& sensitiveKeys) {
    nlohmann::ordered_json out;
    redactInto(body, sensitiveKeys, out);
    return out;
}

HttpPayload redactHttpBody(const HttpPayload& body, const SensitiveNames& sensitiveKeys) {
    if (const auto* json = std::get_if<nlohmann::ordered_json>(&body)) return redactHttpBody(*json, sensitiveKeys);
    return body;
}

std::vector<std::pair<std::string, std::string>> redactHttpHeaders(const HttpHeaders& headers) {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(headers.size());
    for (const auto& [name, values] : headers) {
        if (sensitiveHeaderNames().matches(name)) {
            out.emplace_back(name, std::string(kRedacted));
            continue;
        }
        std::string joined;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i != 0) joined += ", ";
            joined += values[i];
        }
        out.emplace_back(name, std::move(joined));
    }
    return out;
}

std::string sanitizeHttpUrl(std::string_view url) {
    const std::size_t fragment = url.find('#');
    const std::size_t question = url.substr(0, fragment).find('?');
    if (question == std::string_view::npos) return std::string(url);
    const std::string_view query =
        url.substr(question + 1, fragment == std::string_view::npos ? std::string_view::npos : fragment - question - 1);

    // Each name once, at its first place, with its last value.
    std::vector<std::pair<std::string, std::string>> parameters;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view element = query.substr(start, end - start);
        start = end + 1;
        if (element.empty()) continue;
        const std::size_t equals = element.find('=');
        if (equals == 0) continue;
        std::string name = decodeQueryComponent(element.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : decodeQueryComponent(element.substr(equals + 1));
        const auto it = std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) { return p.first == name; });
        if (it != parameters.end()) {
            it->second = std::move(value);
        } else {
            parameters.emplace_back(std::move(name), std::move(value));
        }
    }
    if (parameters.empty()) return std::string(url);

    std::string out(url.substr(0, question + 1));
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i != 0) out += '&';
        out += encodeQueryComponent(parameters[i].first);
        out += '=';
        out += encodeQueryComponent(sensitiveQueryNames().matches(parameters[i].first) ? kRedacted
                                                                                         : std::string_view(parameters[i].second));
    }
    if (fragment != std::string_view::npos) out += url.substr(fragment);
    return out;
}

std::string sanitizeHttpUrl(const QUrl& url) {
    return sanitizeHttpUrl(std::string_view(url.toString(QUrl::FullyEncoded).toStdString()));
}

std::string serializeHttpPayload(const nlohmann::ordered_json& payload) {
    if (payload.is_null()) return "";
    if (payload.is_string()) return truncated(payload.get<std::string>());
    try {
        return truncated(payload.dump());
    } catch (const std::exception&) {
        return std::string("[Unserializable: ") + payload.type_name() + "]";
    }
}

std::string serializeHttpPayload(const HttpPayload& payload) {
    if (const auto* form = std::get_if<HttpFormData>(&payload)) {
        return "[FormData: " + std::to_string(form->fields.size()) + " fields, " + std::to_string(form->files.size()) +
               " files]";
    }
    if (const auto* bytes = std::get_if<HttpBytes>(&payload)) {
        return "[Binary: " + std::to_string(bytes->size()) + " bytes]";
    }
    return serializeHttpPayload(std::get<nlohmann::ordered_json>(payload));
}

}  // namespace brelo
