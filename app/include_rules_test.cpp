// The include rules between modules, checked over the source tree. The infrastructure
// folders of the app never reach into a feature, the database never into the network,
// platform code never into a service, and the modules below the app never into the app.
// Test code (`*_test.cpp`, `test_support/`, `qml_tests/`) follows the rules of the code
// beside it and may in addition include `testing/`.

#include "testing/source_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brelo::include_rules {
namespace {

// The folders of the app that hold infrastructure only, and the shared kernel of values
// several subsystems use (money, VAT, prices, currency, domain refusals).
const std::vector<std::string_view> kInfrastructure = {"app/database", "app/network", "app/platform", "app/services",
                                                       "app/storage",  "app/utils",   "app/kernel"};
// The modules below the app.
const std::vector<std::string_view> kLowerModules = {"brelo_core", "brelo_analytics", "brelo_ui", "realtime_client"};
// Every module whose files are checked.
const std::vector<std::string_view> kCheckedModules = {"app", "brelo_core", "brelo_analytics", "brelo_ui",
                                                       "realtime_client"};

struct IncludeRule {
    std::vector<std::string_view> from;       // folders (from the top of the tree) whose files the rule binds
    std::vector<std::string_view> forbidden;  // folders those files may not include from
    std::string_view name;
    bool testCodeExempt = false;              // test code may break it
};

// One line per rule.
const std::vector<IncludeRule>& rules() {
    static const std::vector<IncludeRule> table = {
        {kInfrastructure, {"app/features"}, "infrastructure never includes a feature"},
        {{"app/database"}, {"app/network"}, "the database never includes the network"},
        {{"app/platform"}, {"app/services"}, "platform code never includes a service"},
        {kLowerModules, {"app"}, "a module below the app never includes the app"},
        {{"brelo_core"}, {"brelo_analytics", "brelo_ui", "realtime_client"}, "brelo_core includes no other module"},
        {kCheckedModules, {"testing"}, "only test code includes testing/", true},
    };
    return table;
}

// Whether `path` is `folder` or lies below it ("app/database" holds "app/database/x.h", not
// "app/database_tools/x.h").
bool inFolder(std::string_view path, std::string_view folder) {
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool inAnyFolder(std::string_view path, const std::vector<std::string_view>& folders) {
    for (std::string_view folder : folders) {
        if (inFolder(path, folder)) return true;
    }
    return false;
}

bool isTestCode(std::string_view file) {
    return file.ends_with("_test.cpp") || file.find("/test_support/") != std::string_view::npos ||
           file.find("/qml_tests/") != std::string_view::npos;
}

// The included file from the top of the tree: includes are written from there, except
// those starting with "./" or "../", which are relative to the including file's folder.
std::string resolvedInclude(std::string_view file, std::string_view included) {
    if (!included.starts_with("./") && !included.starts_with("../")) return std::string(included);
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    return (folder / std::filesystem::path(included)).lexically_normal().generic_string();
}

// The rule that `file` breaks by including `included`, if any.
std::optional<std::string_view> brokenRule(std::string_view file, std::string_view included) {
    const std::string target = resolvedInclude(file, included);
    for (const IncludeRule& rule : rules()) {
        if (rule.testCodeExempt && isTestCode(file)) continue;
        if (inAnyFolder(file, rule.from) && inAnyFolder(target, rule.forbidden)) return rule.name;
    }
    return std::nullopt;
}

struct IncludeLine {
    int line = 0;
    std::string path;
    bool operator==(const IncludeLine&) const = default;
};

void PrintTo(const IncludeLine& include, std::ostream* out) {
    *out << include.line << ": " << include.path;
}

// The `#include "..."` and `#include <...>` lines of a source text, numbered from 1.
std::vector<IncludeLine> includesIn(std::string_view text) {
    std::vector<IncludeLine> found;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        const auto skipBlanks = [&line] {
            const std::size_t first = line.find_first_not_of(" \t");
            line = first == std::string_view::npos ? std::string_view() : line.substr(first);
        };
        skipBlanks();
        if (!line.starts_with('#')) continue;
        line.remove_prefix(1);
        skipBlanks();
        if (!line.starts_with("include")) continue;
        line.remove_prefix(std::string_view("include").size());
        skipBlanks();
        if (line.empty() || (line.front() != '"' && line.front() != '<')) continue;
        const char close = line.front() == '"' ? '"' : '>';
        const std::size_t closing = line.find(close, 1);
        if (closing == std::string_view::npos) continue;
        found.push_back({number, std::string(line.substr(1, closing - 1))});
    }
    return found;
}

TEST(IncludeRules, IncludeLinesAreReadWithTheirNumbers) {
    const std::string text =
        "#include \"app/utils/clock.h\"\n"
        "  #  include <QtCore/QString>\r\n"
        "// #include \"app/features/commented_out.h\"\n"
        "#pragma once\n"
        "#include \"app/network/api_client.h\"  // the client\n"
        "#include_next <stdio.h>\n"
        "#include \"unterminated.h\n"
        "\n"
        "\t#include\t\"app/app.h\"";
    EXPECT_EQ(includesIn(text), (std::vector<IncludeLine>{{1, "app/utils/clock.h"},
                                                          {2, "QtCore/QString"},
                                                          {5, "app/network/api_client.h"},
                                                          {9, "app/app.h"}}));
}

struct RuleCase {
    std::string_view file;
    std::string_view included;
    std::optional<std::string_view> broken;  // none: allowed
};

TEST(IncludeRules, EachRuleForbidsItsIncludesAndAllowsTheOthers) {
    const std::string_view infrastructure = "infrastructure never includes a feature";
    const std::string_view database = "the database never includes the network";
    const std::string_view platform = "platform code never includes a service";
    const std::string_view lower = "a module below the app never includes the app";
    const std::string_view core = "brelo_core includes no other module";
    const std::string_view testOnly = "only test code includes testing/";
    const RuleCase cases[] = {
        {"app/database/daos/config_dao.h", "app/features/unified_configuration/domain/document.h", infrastructure},
        {"app/network/api_client.cpp", "app/features/unified_configuration/domain/document.h", infrastructure},
        {"app/platform/paths.cpp", "app/features/x/data/y.h", infrastructure},
        {"app/services/time_service.cpp", "app/features/x/domain/y.h", infrastructure},
        {"app/storage/preferences.cpp", "app/features/x/domain/y.h", infrastructure},
        {"app/utils/clock.h", "app/features/x/domain/y.h", infrastructure},
        {"app/kernel/money.h", "app/features/x/domain/y.h", infrastructure},
        {"app/database/daos/x.cpp", "../../features/x/domain/y.h", infrastructure},
        {"app/database/database.cpp", "app/utils/clock.h", std::nullopt},
        {"app/features/x/data/config_dao.h", "app/database/database.h", std::nullopt},
        {"app/features/x/presentation/state.cpp", "app/network/error_report_sink.h", std::nullopt},
        {"app/data/database_module.cpp", "app/features/x/domain/y.h", std::nullopt},
        {"app/database_tools/dump.cpp", "app/network/api_client.h", std::nullopt},
        {"brelo_ui/ui_kit.cpp", "application_assets/icons.h", std::nullopt},
        {"app/injection/register_x.cpp", "app/features/x/data/y.h", std::nullopt},
        {"app/features/x/domain/y.cpp", "./z.h", std::nullopt},
        {"app/database/outbox_interceptor.h", "app/network/error_report_sink.h", database},
        {"app/database/daos/sync/sync_meta_dao.h", "app/network/error_report_sink.h", database},
        {"app/database/outbox_interceptor.h", "app/utils/error_report_sink.h", std::nullopt},
        {"app/network/api_client.h", "app/database/database.h", std::nullopt},
        {"app/platform/windows_diagnostics.cpp", "app/services/error_reporting/sentry_helper.h", platform},
        {"app/services/time_service.cpp", "app/platform/connectivity.h", std::nullopt},
        {"app/bootstrap.cpp", "app/services/error_reporting/sentry_helper.h", std::nullopt},
        {"brelo_analytics/posthog_analytics.cpp", "app/utils/spawn.h", lower},
        {"brelo_ui/ui_kit.cpp", "app/app.h", lower},
        {"realtime_client/realtime_client.cpp", "app/network/api_client.h", lower},
        {"brelo_core/api_exception.cpp", "app/utils/text_util.h", lower},
        {"brelo_analytics/analytics.h", "brelo_core/async_support.h", std::nullopt},
        {"brelo_core/api_exception.h", "brelo_ui/ui_kit.h", core},
        {"brelo_core/api_exception.h", "realtime_client/client.h", core},
        {"brelo_core/api_exception.h", "brelo_analytics/analytics.h", core},
        {"brelo_ui/ui_kit.h", "brelo_core/api_exception.h", std::nullopt},
        {"app/database/database.cpp", "testing/temp_dir.h", testOnly},
        {"brelo_ui/ui_kit.cpp", "testing/await_task.h", testOnly},
        {"app/database/database_test.cpp", "testing/temp_dir.h", std::nullopt},
        {"app/features/x/test_support/stack.h", "testing/await_task.h", std::nullopt},
        {"brelo_ui/qml_tests/main.cpp", "testing/fake_clock.h", std::nullopt},
        {"app/database/database_test.cpp", "app/features/x/domain/y.h", infrastructure},
        {"app/database/daos/test_support/dao_test.h", "app/network/api_client.h", database},
        {"brelo_analytics/posthog_analytics_test.cpp", "app/utils/spawn.h", lower},
        {"app/qml_tests/main.cpp", "main.moc", std::nullopt},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(brokenRule(c.file, c.included), c.broken) << c.file << " including \"" << c.included << "\"";
    }
}

bool isSourceFile(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(IncludeRules, TheSourceTreeKeepsThem) {
    // Every folder a rule binds, so that a rule left naming a folder that has gone is seen.
    std::set<std::string_view> boundFolders;
    for (const IncludeRule& rule : rules()) boundFolders.insert(rule.from.begin(), rule.from.end());
    std::set<std::string_view> foldersRead;

    for (std::string_view module : kCheckedModules) {
        const std::filesystem::path root = testing::sourcePath(module);
        ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || !isSourceFile(entry.path())) continue;
            const std::string file =
                std::string(module) + "/" + entry.path().lexically_relative(root).generic_string();
            for (std::string_view folder : boundFolders) {
                if (inFolder(file, folder)) foldersRead.insert(folder);
            }
            for (const IncludeLine& include : includesIn(fileText(entry.path()))) {
                if (const auto rule = brokenRule(file, include.path)) {
                    ADD_FAILURE_AT(entry.path().string().c_str(), include.line)
                        << file << ":" << include.line << " includes \"" << include.path << "\", breaking the rule: "
                        << *rule;
                }
            }
        }
    }
    for (std::string_view folder : boundFolders) {
        EXPECT_TRUE(foldersRead.contains(folder)) << "no source file was read in " << folder
                                                  << "; does a rule name a folder that has moved?";
    }
}

}  // namespace
}  // namespace brelo::include_rules
