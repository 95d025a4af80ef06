#include "app/network/log_interceptor.h"

#include <fmt/format.h>

namespace brelo {

namespace {

std::string renderPayload(const HttpPayload& payload) {
    if (const auto* json = std::get_if<nlohmann::ordered_json>(&payload)) {
        return json->is_null() ? std::string() : "\nData: " + LogInterceptor::renderBody(*json);
    }
    if (const auto* form = std::get_if<HttpFormData>(&payload)) {
        std::string text = "\nData:";
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        for (const auto& [name, value] : form->fields) fields[name] = value;
        const nlohmann::ordered_json redacted = redactHttpBody(fields);
        for (const auto& [name, value] : redacted.items()) text += fmt::format("\n{}: {}", name, value.get<std::string>());
        for (const auto& file : form->files) {
            text += fmt::format("\n{}: file {} ({}, {} bytes)", file.field, file.fileName, file.contentType, file.length);
        }
        return text;
    }
    return "\nData: " + serializeHttpPayload(payload);
}

std::string statusOf(const std::optional<HttpResponseInfo>& response) {
    return response && response->statusCode ? std::to_string(*response->statusCode) : std::string("-");
}

}  // namespace

LogInterceptor::LogInterceptor(std::shared_ptr<LogSink> log) : LogInterceptor(std::move(log), Options{}) {}

LogInterceptor::LogInterceptor(std::shared_ptr<LogSink> log, Options options)
    : _log(log ? std::move(log) : std::make_shared<NullLogSink>()), _options(options) {}

std::string LogInterceptor::renderBody(const nlohmann::ordered_json& body) {
    const nlohmann::ordered_json redacted = redactHttpBody(body);
    if (redacted.is_string()) return redacted.get<std::string>();
    return redacted.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LogInterceptor::onRequest(const std::string& method, const QUrl& url, const HttpPayload& body) {
    std::string entry = fmt::format("[{}] {}", method, sanitizeHttpUrl(url));
    try {
        entry += renderPayload(body);
    } catch (const std::exception&) {
    }
    _log->debug(entry);
}

void LogInterceptor::onResponse(const std::string& method, const QUrl& url, const HttpResponseInfo& response,
                                std::int64_t elapsedMs) {
    std::string entry = fmt::format("[{}] {} | {}", method, sanitizeHttpUrl(url), response.statusCode.value_or(0));
    if (_options.elapsed) entry += fmt::format(" | {} ms", elapsedMs);
    entry += " | " + response.statusMessage;
    if (_options.responseBody) {
        try {
            entry += "\n" + renderBody(response.body);
        } catch (const std::exception&) {
        }
    }
    _log->debug(entry);
}

void LogInterceptor::onFailure(const std::string& method, const QUrl& url, const HttpFailure& failure,
                               std::int64_t elapsedMs) {
    std::string entry = fmt::format("[{}] {} | {} | {} ms | {}", method, sanitizeHttpUrl(url), statusOf(failure.response),
                                    elapsedMs, failure.message);
    if (failure.response) {
        try {
            std::string details;
            if (!failure.response->body.is_null()) details += "\nData: " + renderBody(failure.response->body);
            details += "\nHeaders:";
            for (const auto& [name, value] : redactHttpHeaders(failure.response->headers)) {
                details += fmt::format("\n{}: {}", name, value);
            }
            entry += details;
        } catch (const std::exception&) {
        }
    }
    _log->error(entry);
}

}  // namespace brelo
