#include "app/startup/error_reporting_options.h"

#include <gtest/gtest.h>

namespace brelo::error_reporting {
namespace {

TEST(SanitizeUrlString, RedactsExactSensitiveNamesOnly) {
    EXPECT_EQ(sanitizeUrlString("https://api.example/items?token=abc123&page=2"),
              "https://api.example/items?token=[REDACTED]&page=2");
    EXPECT_EQ(sanitizeUrlString("https://api.example/items?Token=abc123&page=2"),
              "https://api.example/items?Token=abc123&page=2");
    EXPECT_EQ(sanitizeUrlString("https://api.example/x?api_key=k&secret=s&password=p&auth=a&key=1"),
              "https://api.example/x?api_key=[REDACTED]&secret=[REDACTED]&password=[REDACTED]&auth=[REDACTED]&key=[REDACTED]");
    EXPECT_EQ(sanitizeUrlString("http://[::1"), "http://[::1");
}

TEST(BeforeSend, KeepsOnlyHarmlessRequestHeaders) {
    nlohmann::ordered_json event = {{"event_id", "e1"},
                                    {"request",
                                     {{"url", "https://api.example/x"},
                                      {"headers", {{"Authorization", "Bearer s"}, {"Accept", "application/json"},
                                                   {"X-BRELO-USER", "7"}, {"Cookie", "c"}}}}}};
    const auto sent = beforeSend(event);
    EXPECT_EQ(sent["request"]["headers"], (nlohmann::ordered_json{{"Accept", "application/json"}}));
    EXPECT_EQ(sent["request"]["url"], "https://api.example/x");
    EXPECT_EQ(sent["event_id"], "e1");
    const nlohmann::ordered_json plain = {{"event_id", "e2"}};
    EXPECT_EQ(beforeSend(plain), plain);
}

TEST(BeforeBreadcrumb, HttpBreadcrumbsLoseBodiesAndSecrets) {
    SentryBreadcrumb navigation;
    navigation.category = "navigation";
    navigation.data = nlohmann::ordered_json{{"url", "https://x/?token=1"}};
    EXPECT_EQ(beforeBreadcrumb(navigation)->data, navigation.data);

    SentryBreadcrumb http;
    http.category = "http";
    http.data = nlohmann::ordered_json{{"url", 5}, {"request_body", "pin=1234"}, {"response_body", "{}"}, {"status", 200}};
    const auto kept = beforeBreadcrumb(http);
    EXPECT_EQ(kept->data, (nlohmann::ordered_json{{"url", 5}, {"status", 200}}));

    http.data = nlohmann::ordered_json{{"url", "https://x/a?token=1"}};
    EXPECT_EQ((*beforeBreadcrumb(http)->data)["url"], "https://x/a?token=[REDACTED]");
    EXPECT_FALSE(beforeBreadcrumb(std::nullopt).has_value());
}

}  // namespace
}  // namespace brelo::error_reporting

namespace brelo::error_reporting {
namespace {

TEST(UiErrorMessage, NamesTheLibraryAndTheContextWhenThereIsOne) {
    EXPECT_EQ(uiErrorMessage("Qt Quick", "qrc:/Brelo/App/qml/Main.qml", "at line 12", "Unable to assign"),
              "Qt Quick error [qrc:/Brelo/App/qml/Main.qml] thrown at line 12: Unable to assign");
    EXPECT_EQ(uiErrorMessage("Qt Quick", "qml", "", "Binding loop"), "Qt Quick error [qml]: Binding loop");
}

}  // namespace
}  // namespace brelo::error_reporting
