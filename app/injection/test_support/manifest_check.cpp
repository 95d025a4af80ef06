#include "app/injection/test_support/manifest_check.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace brelo::testing {

namespace {

constexpr ServiceKind kKinds[] = {
    ServiceKind::EagerSingleton, ServiceKind::EagerAsyncSingleton, ServiceKind::LazySingleton,
    ServiceKind::AsyncLazySingleton, ServiceKind::Factory, ServiceKind::AsyncFactory,
    ServiceKind::FactoryWithParams,
};

bool isEager(ServiceKind kind) {
    return kind == ServiceKind::EagerSingleton || kind == ServiceKind::EagerAsyncSingleton;
}

std::string describe(std::string_view type, std::string_view name) {
    std::string text(type);
    if (!name.empty()) text += " named \"" + std::string(name) + "\"";
    return text;
}

}  // namespace

std::optional<ServiceKind> parseServiceKind(std::string_view text) {
    for (ServiceKind kind : kKinds) {
        if (serviceKindText(kind) == text) return kind;
    }
    return std::nullopt;
}

Manifest parseManifest(std::istream& input) {
    Manifest manifest;
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error("manifest line " + std::to_string(lineNumber) + ": " + why);
    };
    while (std::getline(input, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        std::vector<std::string> tokens;
        for (std::string token; fields >> token;) tokens.push_back(token);
        if (tokens.empty() || tokens[0].starts_with('#')) continue;
        if (tokens[0] == "module") {
            if (tokens.size() < 3) fail("a module needs its number, name and providers");
            if (tokens[1] != std::to_string(manifest.modules.size() + 1)) fail("modules must be numbered in order");
            manifest.modules.push_back(tokens[2]);
            continue;
        }
        if (tokens.size() != 5) fail("expected position, kind, type, name and provider");
        ManifestRow row;
        if (tokens[0] != "x") {
            try {
                std::size_t used = 0;
                row.position = std::stoi(tokens[0], &used);
                if (used != tokens[0].size() || row.position <= 0) fail("bad position " + tokens[0]);
            } catch (const std::logic_error&) {
                fail("bad position " + tokens[0]);
            }
        }
        auto kind = parseServiceKind(tokens[1]);
        if (!kind) fail("unknown kind " + tokens[1]);
        row.kind = *kind;
        row.type = tokens[2];
        if (tokens[3] != "-") {
            if (tokens[3].size() < 3 || tokens[3].front() != '"' || tokens[3].back() != '"') {
                fail("a name is written in double quotes");
            }
            row.name = tokens[3].substr(1, tokens[3].size() - 2);
        }
        if (tokens[4] != "-") row.provider = tokens[4];
        manifest.rows.push_back(std::move(row));
    }
    return manifest;
}

Manifest loadManifest(const std::filesystem::path& path) {
    std::ifstream input(path);
    if (!input) throw std::runtime_error("cannot read " + path.string());
    return parseManifest(input);
}

std::string simpleTypeName(std::string_view typeName) {
    static const std::regex qualifier(R"((\(anonymous namespace\)|[A-Za-z_][A-Za-z0-9_]*)::)");
    std::string simple = std::regex_replace(std::string(typeName), qualifier, "");
    simple.erase(std::remove(simple.begin(), simple.end(), ' '), simple.end());
    return simple;
}

bool typeMatches(std::string_view manifestType, std::string_view registeredType) {
    if (simpleTypeName(manifestType) != simpleTypeName(registeredType)) return false;
    if (manifestType.find("::") == std::string_view::npos) return true;
    if (registeredType == manifestType) return true;
    const std::string suffix = "::" + std::string(manifestType);
    return registeredType.ends_with(suffix);
}

ManifestReport checkRegistrations(const Manifest& manifest,
                                  const std::vector<ServiceRegistry::Registration>& registrations) {
    ManifestReport report;
    std::vector<bool> matched(manifest.rows.size(), false);
    int lastEagerPosition = 0;
    for (const auto& registration : registrations) {
        const std::string what = describe(registration.typeName, registration.name);
        std::vector<std::size_t> candidates;
        std::string sameSimpleName;  // rows told apart by namespace that the type could be
        for (std::size_t i = 0; i < manifest.rows.size(); ++i) {
            const auto& row = manifest.rows[i];
            if (row.name != registration.name) continue;
            if (typeMatches(row.type, registration.typeName)) {
                candidates.push_back(i);
            } else if (simpleTypeName(row.type) == simpleTypeName(registration.typeName)) {
                sameSimpleName += (sameSimpleName.empty() ? "" : ", ") + row.type;
            }
        }
        if (candidates.empty()) {
            if (!sameSimpleName.empty()) {
                report.problems.push_back(what + " fits no manifest row: the manifest tells entries of this name "
                                                 "apart by namespace (" + sameSimpleName + ")");
            } else {
                report.problems.push_back(what + " is registered but is not in the manifest");
            }
            continue;
        }
        if (candidates.size() > 1) {
            report.problems.push_back(what + " fits several manifest rows");
            continue;
        }
        const auto& row = manifest.rows[candidates.front()];
        const std::string at = row.position ? " (position " + std::to_string(row.position) + ")" : "";
        if (matched[candidates.front()]) {
            report.problems.push_back(what + at + " is registered twice");
            continue;
        }
        matched[candidates.front()] = true;
        if (row.kind != registration.kind) {
            report.problems.push_back(what + at + " is registered as " + std::string(serviceKindText(registration.kind)) +
                                      "; the manifest says " + std::string(serviceKindText(row.kind)));
        }
        if (isEager(row.kind) && row.position) {
            if (row.position < lastEagerPosition) {
                report.problems.push_back(what + at + " is created at registration after position " +
                                          std::to_string(lastEagerPosition) + "; keep the manifest's order");
            }
            lastEagerPosition = std::max(lastEagerPosition, row.position);
        }
    }
    for (std::size_t i = 0; i < manifest.rows.size(); ++i) {
        const int position = manifest.rows[i].position;
        if (!position) continue;
        (matched[i] ? report.registered : report.pending).push_back(position);
    }
    std::sort(report.registered.begin(), report.registered.end());
    std::sort(report.pending.begin(), report.pending.end());
    return report;
}

std::string describePositions(const std::vector<int>& positions) {
    std::string text;
    for (std::size_t i = 0; i < positions.size();) {
        std::size_t j = i;
        while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(positions[i]);
        if (j > i) text += "-" + std::to_string(positions[j]);
        i = j + 1;
    }
    return text;
}

}  // namespace brelo::testing
