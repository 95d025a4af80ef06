#include "app/startup/error_reporting_options.h"

#include "app/services/error_reporting/sentry_helper.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <algorithm>
#include <array>
#include <cctype>

namespace brelo::error_reporting {

std::string sanitizeUrlString(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid()) return address;
    QUrlQuery query(url);
    bool changed = false;
    static const std::array<const char*, 6> keys = {"token", "key", "secret", "password", "auth", "api_key"};
    auto items = query.queryItems(QUrl::FullyEncoded);
    for (auto& [name, value] : items) {
        for (const char* key : keys) {
            if (name == QLatin1String(key)) {
                value = QStringLiteral("[REDACTED]");
                changed = true;
            }
        }
    }
    if (!changed) return address;
    QUrlQuery rebuilt;
    rebuilt.setQueryItems(items);
    QUrl result(url);
    result.setQuery(rebuilt.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return result.toString(QUrl::FullyEncoded).toStdString();
}

nlohmann::ordered_json sanitizeRequest(nlohmann::ordered_json request) {
    static const std::array<const char*, 5> hidden = {"authorization", "x-brelo-device", "x-brelo-user", "cookie",
                                                      "set-cookie"};
    auto isHidden = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return std::any_of(hidden.begin(), hidden.end(), [&](const char* h) { return name == h; });
    };
    if (!request.is_object()) return request;
    auto headers = request.find("headers");
    if (headers == request.end() || !headers->is_object()) return request;
    nlohmann::ordered_json kept = nlohmann::ordered_json::object();
    for (auto it = headers->begin(); it != headers->end(); ++it) {
        if (!isHidden(it.key())) kept[it.key()] = it.value();
    }
    request["headers"] = std::move(kept);
    return request;
}

nlohmann::ordered_json beforeSend(nlohmann::ordered_json event) {
    if (!event.is_object()) return event;
    auto request = event.find("request");
    if (request == event.end() || request->is_null()) return event;
    *request = sanitizeRequest(*request);
    return event;
}

std::optional<SentryBreadcrumb> beforeBreadcrumb(std::optional<SentryBreadcrumb> breadcrumb) {
    if (!breadcrumb) return std::nullopt;
    if (breadcrumb->category != "http") return breadcrumb;
    nlohmann::ordered_json data =
        breadcrumb->data && breadcrumb->data->is_object() ? *breadcrumb->data : nlohmann::ordered_json::object();
    auto url = data.find("url");
    if (url != data.end() && url->is_string()) *url = sanitizeUrlString(url->get<std::string>());
    data.erase("request_body");
    data.erase("response_body");
    breadcrumb->data = std::move(data);
    return breadcrumb;
}

SentryClient::Options clientOptions(const std::string& dsn, const std::string& environment) {
    SentryClient::Options options;
    options.dsn = dsn;
    options.release = SentryHelper::kRelease;
    options.environment = environment;
    options.beforeSend = [](nlohmann::ordered_json event) { return beforeSend(std::move(event)); };
    options.beforeBreadcrumb = [](SentryBreadcrumb crumb) { return beforeBreadcrumb(std::move(crumb)); };
    return options;
}

}  // namespace brelo::error_reporting

namespace brelo::error_reporting {

std::string uiErrorMessage(const std::string& toolkit, const std::string& library, const std::string& context,
                           const std::string& error) {
    if (context.empty()) return toolkit + " error [" + library + "]: " + error;
    return toolkit + " error [" + library + "] thrown " + context + ": " + error;
}

}  // namespace brelo::error_reporting
