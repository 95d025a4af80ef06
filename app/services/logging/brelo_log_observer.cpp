#include "app/services/logging/brelo_log_observer.h"

#include "app/utils/http_redaction.h"

#include "app/services/error_reporting/sentry_helper.h"
#include "app/utils/spawn.h"

#include <QtCore/QUrl>

namespace brelo {

using json = nlohmann::ordered_json;

LoggingConfigModel LoggingConfigModel::fromJson(const json& value) {
    LoggingConfigModel model;
    if (!value.is_object()) return model;
    if (const auto it = value.find("enabled"); it != value.end() && it->is_boolean()) model.enabled = it->get<bool>();
    if (const auto it = value.find("level"); it != value.end() && it->is_string()) {
        model.level = logLevelFromName(it->get<std::string>());
    }
    return model;
}

LogRedaction LogRedaction::standard() {
    LogRedaction redaction;
    redaction.sanitizeUrl = [](const std::string& url) { return sanitizeHttpUrl(url); };
    redaction.redactBody = [](const json& body) { return redactHttpBody(body); };
    redaction.redactStatementArgs = [](const std::string&, const json& args) { return args; };
    redaction.serialize = [](const json& payload) { return serializeHttpPayload(payload); };
    return redaction;
}

LogRedaction LogRedaction::passThrough() {
    LogRedaction redaction;
    redaction.sanitizeUrl = [](const std::string& url) { return url; };
    redaction.redactBody = [](const json& body) { return body; };
    redaction.redactStatementArgs = [](const std::string&, const json& args) { return args; };
    redaction.serialize = [](const json& payload) -> std::string {
        if (payload.is_null()) return "";
        if (payload.is_string()) return payload.get<std::string>();
        return payload.dump(-1, ' ', false, json::error_handler_t::replace);
    };
    return redaction;
}

BreloLogObserver::BreloLogObserver(ConfigSource config, LogRedaction redaction, ClientSource client)
    : _config(std::move(config)), _redaction(std::move(redaction)), _client(std::move(client)) {
    const auto fallback = LogRedaction::standard();
    if (!_redaction.sanitizeUrl) _redaction.sanitizeUrl = fallback.sanitizeUrl;
    if (!_redaction.redactBody) _redaction.redactBody = fallback.redactBody;
    if (!_redaction.redactStatementArgs) _redaction.redactStatementArgs = fallback.redactStatementArgs;
    if (!_redaction.serialize) _redaction.serialize = fallback.serialize;
    if (!_client) _client = [] { return SentryHelper::client(); };
}

bool BreloLogObserver::_shouldSendToSentry(const std::optional<LoggingConfigModel>& config,
                                           std::optional<LogLevel> level) {
    if (config && config->enabled == false) return false;
    const LogLevel threshold = config && config->level ? *config->level : LogLevel::error;
    return logLevelPriority(threshold) >= logLevelPriority(level.value_or(LogLevel::verbose));
}

SentryLogLevel BreloLogObserver::serviceLevel(std::optional<LogLevel> level) {
    if (!level) return SentryLogLevel::trace;
    switch (*level) {
    case LogLevel::info: return SentryLogLevel::info;
    case LogLevel::error: return SentryLogLevel::error;
    case LogLevel::critical: return SentryLogLevel::fatal;
    case LogLevel::debug: return SentryLogLevel::debug;
    case LogLevel::warning: return SentryLogLevel::warn;
    case LogLevel::verbose: return SentryLogLevel::trace;
    }
    return SentryLogLevel::trace;
}

namespace {

// The path of the address, without query.
std::string pathOf(const std::string& url) {
    return QUrl(QString::fromStdString(url)).path().toStdString();
}

}  // namespace

std::string BreloLogObserver::_formatBody(const LogRecord& record) {
    const std::string& title = record.title;
    if (record.database && record.database->operation) {
        std::string body = title + ": " + *record.database->operation;
        if (record.database->duration) body += " (" + std::to_string(record.database->duration->count() / 1000) + "ms)";
        return body;
    }
    if (record.http) {
        const auto& http = *record.http;
        std::string body = title + ": " + http.request.method + " " + pathOf(http.request.url);
        switch (http.type) {
        case HttpRecordType::failure:
            if (http.response && http.response->statusCode) body += " → " + std::to_string(*http.response->statusCode);
            return body;
        case HttpRecordType::response:
            return body + " → " +
                   (http.response && http.response->statusCode ? std::to_string(*http.response->statusCode) : "null");
        case HttpRecordType::request:
            return body;
        }
    }
    return title + ": " + record.message;
}

Attributes BreloLogObserver::buildAttributes(const LogRecord& record) const {
    Attributes attributes = SentryHelper::getLogAttributes();
    if (record.http) {
        const auto& http = *record.http;
        attributes.set("http.method", TypedAttribute::string(http.request.method));
        attributes.set("http.url", TypedAttribute::string(_redaction.sanitizeUrl(http.request.url)));
        attributes.set("http.request.body",
                       TypedAttribute::string(_redaction.serialize(_redaction.redactBody(http.request.body))));
        if (http.response && http.response->statusCode) {
            attributes.set("http.status_code", TypedAttribute::integer(*http.response->statusCode));
        }
        if (http.response) {
            attributes.set("http.response.body",
                           TypedAttribute::string(_redaction.serialize(_redaction.redactBody(http.response->body))));
        }
        if (http.type == HttpRecordType::failure) {
            attributes.set("http.error_type", TypedAttribute::string(http.errorType));
            if (http.errorMessage) attributes.set("http.error_message", TypedAttribute::string(*http.errorMessage));
        }
    }
    if (record.database && record.database->operation) {
        const auto& db = *record.database;
        attributes.set("db.system", TypedAttribute::string("sqlite"));
        attributes.set("db.operation", TypedAttribute::string(*db.operation));
        if (db.statement) attributes.set("db.statement", TypedAttribute::string(_redaction.serialize(*db.statement)));
        if (db.args && !db.args->empty()) {
            const json safe = _redaction.redactStatementArgs(db.statement.value_or(""), *db.args);
            attributes.set("db.args", TypedAttribute::string(_redaction.serialize(safe)));
        }
        if (db.duration) attributes.set("db.duration_ms", TypedAttribute::integer(db.duration->count() / 1000));
    }
    return attributes;
}

void BreloLogObserver::onLog(const LogRecord& record) { spawn(forward(record), "log forwarding"); }

QCoro::Task<void> BreloLogObserver::forward(LogRecord record) {
    std::optional<LoggingConfigModel> config;
    if (_config) {
        try {
            config = co_await _config();
        } catch (...) {
            config.reset();  // unreadable settings count as none
        }
    }
    if (!_shouldSendToSentry(config, record.level)) co_return;
    SentryClient* client = _client();
    if (!client) co_return;
    client->log(serviceLevel(record.level), _formatBody(record), buildAttributes(record));
}

}  // namespace brelo
