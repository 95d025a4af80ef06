#pragma once

// Reads the registration manifest (app/injection/manifest.txt) and checks what a
// registration function registered against it.

#include "app/injection/service_registry.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brelo::testing {

struct ManifestRow {
    int position = 0;  // 0 for an entry outside the numbered table ("x")
    ServiceKind kind = ServiceKind::Factory;
    std::string type;      // simple name, or namespace::Name where two classes share a name
    std::string name;      // empty when unnamed
    std::string provider;  // Module.method, or empty
};

struct Manifest {
    std::vector<ManifestRow> rows;
    std::vector<std::string> modules;  // in creation order
};

std::optional<ServiceKind> parseServiceKind(std::string_view text);

// Throws std::runtime_error naming the line of the first malformed row.
Manifest parseManifest(std::istream& input);
Manifest loadManifest(const std::filesystem::path& path);

// "brelo::device_details::PosDeviceDataProvider" -> "PosDeviceDataProvider".
std::string simpleTypeName(std::string_view typeName);

// Whether a registered (demangled) type is the manifest's type.
bool typeMatches(std::string_view manifestType, std::string_view registeredType);

struct ManifestReport {
    std::vector<std::string> problems;  // registrations that break the manifest
    std::vector<int> registered;        // numbered positions registered, ascending
    std::vector<int> pending;           // numbered positions not registered yet, ascending
};

ManifestReport checkRegistrations(const Manifest& manifest,
                                  const std::vector<ServiceRegistry::Registration>& registrations);

// "1-4, 7, 9-12".
std::string describePositions(const std::vector<int>& positions);

}  // namespace brelo::testing
