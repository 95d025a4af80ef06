#include "app/utils/http_redaction.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

using Json = nlohmann::ordered_json;

TEST(RedactHttpBodyTest, SecretKeysAreReplacedWholeAndOthersKept) {
    const Json body = {{"PIN", "1234"},
                       {"name", "Ann"},
                       {"token", {{"value", "abc"}, {"expires", 5}}},
                       {"items", Json::array({{{"card_number", "4111"}, {"qty", 1}}, {{"card_number", "5500"}}})},
                       {"nested", {{"password", nullptr}, {"note", "pin"}}}};
    const Json redacted = redactHttpBody(body);
    EXPECT_EQ(redacted.dump(),
              R"({"PIN":"[REDACTED]","name":"Ann","token":"[REDACTED]",)"
              R"("items":[{"card_number":"[REDACTED]","qty":1},{"card_number":"[REDACTED]"}],)"
              R"("nested":{"password":"[REDACTED]","note":"pin"}})");
    EXPECT_EQ(body["PIN"], "1234");  // the input is untouched
}

TEST(RedactHttpBodyTest, SecretNamesInsideLongerKeysAreFound) {
    struct Case {
        const char* key;
        bool secret;
    };
    const Case cases[] = {
        {"accessToken", true},    {"user_pin", true},       {"PinCode", true},     {"X-Api-Key", true},
        {"apiKey", true},         {"APIKEY", true},         {"clientSecret", true}, {"userPassword", true},
        {"cardNumber", true},     {"cvv2", true},           {"refreshtoken", true}, {"authToken", true},
        {"isv_client_secret", true}, {"TOKEN", true},
        {"shipping", false},      {"spinner", false},       {"opinion", false},    {"monkey", false},
        {"pinned_at", false},     {"name", false},          {"card_type", false},  {"author", false},
    };
    for (const Case& c : cases) {
        const Json redacted = redactHttpBody(Json{{c.key, "v"}});
        EXPECT_EQ(redacted[c.key] == "[REDACTED]", c.secret) << c.key;
    }
}

TEST(RedactHttpBodyTest, ACallerCanPassItsOwnKeys) {
    const SensitiveNames keys{"pin", "session_id"};
    const Json redacted = redactHttpBody(Json{{"SessionId", "s"}, {"token", "t"}, {"pin", 1}}, keys);
    EXPECT_EQ(redacted.dump(), R"({"SessionId":"[REDACTED]","token":"t","pin":"[REDACTED]"})");
}

TEST(RedactHttpBodyTest, ScalarsTextsFormsAndBytesComeBackUnchanged) {
    EXPECT_EQ(redactHttpBody(Json(R"({"pin":"1234"})")), Json(R"({"pin":"1234"})"));
    EXPECT_EQ(redactHttpBody(Json(5)), Json(5));
    EXPECT_EQ(redactHttpBody(Json(nullptr)), Json(nullptr));
    const HttpPayload form = HttpFormData{{{"pin", "1"}}, {}};
    EXPECT_EQ(std::get<HttpFormData>(redactHttpBody(form)).fields[0].second, "1");
    const HttpPayload bytes = HttpBytes{1, 2, 3};
    EXPECT_EQ(std::get<HttpBytes>(redactHttpBody(bytes)), (HttpBytes{1, 2, 3}));
}

TEST(RedactHttpHeadersTest, SecretHeadersAreHiddenAndValuesJoined) {
    const HttpHeaders headers = {{"Authorization", {"Bearer abc"}},
                                 {"content-type", {"application/json"}},
                                 {"Accept", {"text/plain", "application/json"}},
                                 {"X-BRELO-USER", {"3"}},
                                 {"Set-Cookie", {"a=1", "b=2"}},
                                 {"X-Api-Key", {"k"}},
                                 {"Proxy-Authorization", {"Basic x"}},
                                 {"X-Empty", {}}};
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Authorization", "[REDACTED]"}, {"content-type", "application/json"},
        {"Accept", "text/plain, application/json"}, {"X-BRELO-USER", "[REDACTED]"},
        {"Set-Cookie", "[REDACTED]"}, {"X-Api-Key", "[REDACTED]"},
        {"Proxy-Authorization", "[REDACTED]"}, {"X-Empty", ""}};
    EXPECT_EQ(redactHttpHeaders(headers), expected);
}

TEST(SanitizeHttpUrlTest, SecretQueryValuesAreHidden) {
    struct Case {
        const char* url;
        const char* sanitized;
    };
    const Case cases[] = {
        {"https://a.example/api/pos/v1/users", "https://a.example/api/pos/v1/users"},
        {"https://a.example/x?", "https://a.example/x?"},
        {"https://a.example/x?page=2&token=abc", "https://a.example/x?page=2&token=%5BREDACTED%5D"},
        // Case and longer names are caught too.
        {"https://a.example/x?Token=abc&X-Api-Key=k&access_token=t&pin=1",
         "https://a.example/x?Token=%5BREDACTED%5D&X-Api-Key=%5BREDACTED%5D&access_token=%5BREDACTED%5D"
         "&pin=%5BREDACTED%5D"},
        // Each name once, at its first place with its last value.
        {"https://a.example/x?a=1&key=k1&a=2&key=k2", "https://a.example/x?a=2&key=%5BREDACTED%5D"},
        {"http://h:8080/p?q=caf%C3%A9+au+lait&auth=x#frag",
         "http://h:8080/p?q=caf%C3%A9+au+lait&auth=%5BREDACTED%5D#frag"},
        {"https://a.example/x#?token=abc", "https://a.example/x#?token=abc"},
        {"https://a.example/x?flag&keyword=k&monkey=m", "https://a.example/x?flag=&keyword=k&monkey=m"},
        {"https://a.example/x?secret=a%26b=c", "https://a.example/x?secret=%5BREDACTED%5D"},
    };
    for (const Case& c : cases) EXPECT_EQ(sanitizeHttpUrl(c.url), c.sanitized) << c.url;
    EXPECT_EQ(sanitizeHttpUrl(QUrl(QStringLiteral("https://t.example/api/pos/v1/sync/changes?cursor=5&token=a b"))),
              "https://t.example/api/pos/v1/sync/changes?cursor=5&token=%5BREDACTED%5D");
}

TEST(SerializeHttpPayloadTest, Summaries) {
    EXPECT_EQ(serializeHttpPayload(Json(nullptr)), "");
    EXPECT_EQ(serializeHttpPayload(HttpPayload(HttpFormData{{{"a", "1"}, {"b", "2"}, {"c", "3"}}, {{"f", "x.db", "", 9}}})),
              "[FormData: 3 fields, 1 files]");
    EXPECT_EQ(serializeHttpPayload(HttpPayload(HttpBytes(10))), "[Binary: 10 bytes]");
    EXPECT_EQ(serializeHttpPayload(Json("plain {text}")), "plain {text}");
    EXPECT_EQ(serializeHttpPayload(Json{{"a", 1}, {"b", Json::array({true, nullptr})}}), R"({"a":1,"b":[true,null]})");
    EXPECT_EQ(serializeHttpPayload(Json{{"bad", std::string("\xff\xfe")}}), "[Unserializable: object]");
}

TEST(SerializeHttpPayloadTest, CutAt8192Characters) {
    const std::string exact(8192, 'a');
    EXPECT_EQ(serializeHttpPayload(Json(exact)), exact);
    EXPECT_EQ(serializeHttpPayload(Json(exact + "b")), exact + "...[truncated, 1 chars]");
    EXPECT_EQ(serializeHttpPayload(Json(exact + "bcd")), exact + "...[truncated, 3 chars]");
    // Characters, not bytes: a multi-byte character is never split.
    std::string euros;
    for (int i = 0; i < 8193; ++i) euros += "€";
    const std::string cut = serializeHttpPayload(Json(euros));
    EXPECT_EQ(cut, euros.substr(0, 8192 * 3) + "...[truncated, 1 chars]");
    // JSON is cut after it is written.
    const std::string json = serializeHttpPayload(Json::array({std::string(9000, 'x')}));
    EXPECT_EQ(json.substr(0, 3), "[\"x");
    EXPECT_EQ(json.substr(8192), "...[truncated, 812 chars]");
}

}  // namespace
}  // namespace brelo
