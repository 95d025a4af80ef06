#pragma once

// The environment settings of the build flavour: a KEY=VALUE file shipped with the app's
// assets, read once at start, and typed read-only accessors over it.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brelo {

// The build flavour; absent when the plain entry point runs.
enum class Flavor { staging, production };

// Reading a key before the file was loaded.
class EnvNotInitializedError : public std::logic_error {
public:
    EnvNotInitializedError() : std::logic_error("The environment settings file has not been loaded") {}
};

// Values fixed when the till is built (see build_settings.h for their defaults).
struct EnvironmentBuildSettings {
    std::string productionDomain;
    std::string cdnHost;
};

class Environment {
public:
    // "config.production" for the production flavour, "config.development" otherwise.
    static QString fileNameFor(std::optional<Flavor> flavor);

    // Parses KEY=VALUE lines: blank lines and lines starting with "#" are skipped, blanks
    // around keys and values are trimmed, one pair of matching quotes around a value is
    // removed. A later line wins over an earlier one with the same key.
    static std::map<std::string, std::string> parse(const QByteArray& text);

    // Loads the flavour's file from the bundled assets (":/assets/<file name>"). Throws
    // std::runtime_error when the file cannot be read.
    static void load(std::optional<Flavor> flavor);
    // Loads settings from a text (tests, or a file read elsewhere).
    static void loadFromText(const QByteArray& text);
    // Forgets the loaded file (tests).
    static void unload();
    static bool isLoaded();

    static std::string domain();
    static std::string scheme();
    static std::string s3SpaceName();
    static bool logEnabled();
    static bool logHistory();
    static bool logConsoleLogs();

    static bool isStaging();
    static std::string sentryEnvironment();
    static std::string appcastUrl();
    // The update feed's file name from the host program's resource, worked out once.
    static std::string appcastFeedFileName();
    // The rule behind appcastFeedFileName, given the resource's bytes (absent when the
    // resource is missing or cannot be read).
    static std::string feedFileNameFrom(const std::optional<QByteArray>& resource);

    static const EnvironmentBuildSettings& buildSettings();
    static void setBuildSettings(EnvironmentBuildSettings settings);

    // A switch: trimmed, lower-cased; absent or empty gives the default; "true" or "1" is
    // true, anything else false.
    static bool _envBool(std::string_view key, bool defaultValue);

private:
    static const std::map<std::string, std::string>& values();
    static std::string text(std::string_view key);
};

}  // namespace brelo
