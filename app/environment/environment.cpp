#include "app/environment/environment.h"

#include "app/environment/build_settings.h"
#include "app/platform/app_resources.h"

#include <QtCore/QFile>


namespace brelo {

namespace {

std::optional<std::map<std::string, std::string>>& loaded() {
    static std::optional<std::map<std::string, std::string>> values;
    return values;
}

EnvironmentBuildSettings& settings() {
    static EnvironmentBuildSettings value{BRELO_PRODUCTION_DOMAIN, BRELO_CDN_HOST};
    return value;
}

std::string trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace

QString Environment::fileNameFor(std::optional<Flavor> flavor) {
    return flavor == Flavor::production ? QStringLiteral("config.production") : QStringLiteral("config.development");
}

std::map<std::string, std::string> Environment::parse(const QByteArray& text) {
    std::map<std::string, std::string> values;
    const std::string all = text.toStdString();
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        const std::string line = trimmed(std::string_view(all).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = trimmed(std::string_view(line).substr(0, equals));
        if (key.rfind("export ", 0) == 0) key = trimmed(std::string_view(key).substr(7));
        std::string value = trimmed(std::string_view(line).substr(equals + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (!key.empty()) values[key] = value;
    }
    return values;
}

void Environment::load(std::optional<Flavor> flavor) {
    QFile file(QStringLiteral(":/assets/") + fileNameFor(flavor));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("Cannot read the environment settings file " + file.fileName().toStdString());
    }
    loadFromText(file.readAll());
}

void Environment::loadFromText(const QByteArray& text) { loaded() = parse(text); }
void Environment::unload() { loaded().reset(); }
bool Environment::isLoaded() { return loaded().has_value(); }

const std::map<std::string, std::string>& Environment::values() {
    if (!loaded()) throw EnvNotInitializedError();
    return *loaded();
}

std::string Environment::text(std::string_view key) {
    const auto& map = values();
    const auto it = map.find(std::string(key));
    return it == map.end() ? std::string() : it->second;
}

std::string Environment::domain() { return text("DOMAIN"); }
std::string Environment::scheme() { return text("SCHEME"); }
std::string Environment::s3SpaceName() { return text("S3_SPACE_NAME"); }
bool Environment::logEnabled() { return _envBool("LOG_ENABLED", true); }
bool Environment::logHistory() { return _envBool("LOG_HISTORY", false); }
bool Environment::logConsoleLogs() { return _envBool("LOG_CONSOLE_LOGS", false); }

bool Environment::_envBool(std::string_view key, bool defaultValue) {
    const auto& map = values();
    const auto it = map.find(std::string(key));
    if (it == map.end()) return defaultValue;
    std::string value = trimmed(it->second);
    if (value.empty()) return defaultValue;
    for (auto& c : value) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return value == "true" || value == "1";
}

bool Environment::isStaging() {
    const auto& map = values();
    const auto it = map.find("DOMAIN");
    return it == map.end() || it->second != settings().productionDomain;
}

std::string Environment::sentryEnvironment() { return isStaging() ? "staging" : "production"; }

std::string Environment::appcastUrl() {
    return "https://" + s3SpaceName() + "." + settings().cdnHost + "/" + appcastFeedFileName();
}

std::string Environment::feedFileNameFrom(const std::optional<QByteArray>& resource) {
    if (!resource || resource->isEmpty()) return "appcast.xml";
    std::string name;
    name.reserve(static_cast<std::size_t>(resource->size()));
    for (const char c : *resource) {
        if (c != '\0') name.push_back(c);
    }
    name = trimmed(name);
    return name.empty() ? "appcast.xml" : name;
}

std::string Environment::appcastFeedFileName() {
    static const std::string name = feedFileNameFrom(platform::readAppcastFeedResource());
    return name;
}

const EnvironmentBuildSettings& Environment::buildSettings() { return settings(); }
void Environment::setBuildSettings(EnvironmentBuildSettings value) { settings() = std::move(value); }

}  // namespace brelo
