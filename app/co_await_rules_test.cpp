// Shapes g++ 12 mishandles inside a `co_await` expression, checked over the source tree: a
// capturing lambda or a brace-initialised temporary with members written there can be
// destroyed twice (a double free). A `co_await` expression runs from the keyword to the end of
// its full expression: the `;`, or a closing bracket it did not open. Comments, string and
// character literals are not read. The fix is to name the task first,
// `auto task = db.read(…); co_await std::move(task);`, and to send a job's values as the
// arguments of the database's one-line form.

#include "testing/source_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brelo::co_await_rules {
namespace {

enum class Shape { capturingLambda, bracedTemporary };

struct ShapeRule {
    Shape shape;
    std::string_view name;
};

// One line per forbidden shape.
const std::vector<ShapeRule>& rules() {
    static const std::vector<ShapeRule> table = {
        {Shape::capturingLambda, "a capturing lambda inside a co_await expression"},
        {Shape::bracedTemporary, "a brace-initialised temporary with members inside a co_await expression"},
    };
    return table;
}

std::string_view ruleName(Shape shape) {
    for (const ShapeRule& rule : rules()) {
        if (rule.shape == shape) return rule.name;
    }
    return "?";
}

struct Finding {
    int line = 0;
    Shape shape = Shape::capturingLambda;
    bool operator==(const Finding&) const = default;
};

void PrintTo(const Finding& finding, std::ostream* out) {
    *out << finding.line << ": " << ruleName(finding.shape);
}

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The source text with comments and the contents of string and character literals turned into
// spaces; line breaks and the quotes themselves stay, so positions and lines are unchanged.
std::string codeOnly(std::string_view text) {
    std::string code(text);
    const auto blank = [&code](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < code.size(); ++i) {
            if (code[i] != '\n') code[i] = ' ';
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (text.substr(i, 2) == "//") {
            const std::size_t end = std::min(text.find('\n', i), text.size());
            blank(i, end);
            i = end;
        } else if (text.substr(i, 2) == "/*") {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 2;
            blank(i, end);
            i = end;
        } else if (c == '"') {
            // A raw string: R"delimiter( … )delimiter", with an optional u8, u, U or L before the R.
            std::size_t prefix = i;
            if (prefix > 0 && text[prefix - 1] == 'R') {
                --prefix;
                if (prefix >= 2 && text.substr(prefix - 2, 2) == "u8") prefix -= 2;
                else if (prefix >= 1 && (text[prefix - 1] == 'u' || text[prefix - 1] == 'U' || text[prefix - 1] == 'L'))
                    --prefix;
            }
            const bool raw = prefix < i && (prefix == 0 || !isIdentifierChar(text[prefix - 1]));
            const std::size_t open = raw ? text.find('(', i) : std::string_view::npos;
            if (raw && open != std::string_view::npos) {
                const std::string closing = ")" + std::string(text.substr(i + 1, open - i - 1)) + "\"";
                const std::size_t close = text.find(closing, open);
                const std::size_t end = close == std::string_view::npos ? text.size() : close + closing.size();
                blank(i + 1, end - 1);
                i = end;
            } else {
                std::size_t j = i + 1;
                while (j < text.size() && text[j] != '"' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
                blank(i + 1, j);
                i = j + 1;
            }
        } else if (c == '\'') {
            // A digit separator (1'000) belongs to a number: the token it stands in starts with a digit.
            std::size_t start = i;
            while (start > 0 && (isIdentifierChar(text[start - 1]) || text[start - 1] == '\'' || text[start - 1] == '.'))
                --start;
            if (start < i && std::isdigit(static_cast<unsigned char>(text[start])) != 0) {
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != '\'' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return code;
}

// Just past the bracket that closes the one at `open`, or the end of the text when none does.
std::size_t pastClosing(std::string_view code, std::size_t open) {
    std::vector<char> expected;
    for (std::size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(') expected.push_back(')');
        else if (c == '[') expected.push_back(']');
        else if (c == '{') expected.push_back('}');
        else if (c == ')' || c == ']' || c == '}') {
            if (expected.empty() || expected.back() != c) return code.size();
            expected.pop_back();
            if (expected.empty()) return i + 1;
        }
    }
    return code.size();
}

std::size_t skipBlanks(std::string_view code, std::size_t i) {
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])) != 0) ++i;
    return i;
}

bool blankBetween(std::string_view code, std::size_t from, std::size_t to) {
    return skipBlanks(code, from) >= to;
}

// Whether the `[` at `at` opens a lambda rather than a subscript (after a name, `)`, `]` or a
// string) or an attribute (`[[`). A keyword before it (co_await, return…) leaves a lambda.
bool opensLambda(std::string_view code, std::size_t at) {
    if (at + 1 < code.size() && code[at + 1] == '[') return false;
    std::size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1])) != 0) --before;
    if (before == 0) return true;
    const char previous = code[before - 1];
    if (previous == ')' || previous == ']' || previous == '"' || previous == '\'') return false;
    if (!isIdentifierChar(previous)) return true;
    std::size_t start = before;
    while (start > 0 && isIdentifierChar(code[start - 1])) --start;
    static const std::set<std::string_view> keywords = {"co_await", "co_return", "co_yield", "return", "throw",
                                                        "case",     "else",      "do",       "and",    "or",
                                                        "not"};
    return keywords.contains(code.substr(start, before - start));
}

// Just past the bracket that closes the `<` at `open` (template parameters).
std::size_t pastAngles(std::string_view code, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i) {
        if (code[i] == '<') ++depth;
        else if (code[i] == '>' && --depth == 0) return i + 1;
    }
    return code.size();
}

std::size_t pastIdentifier(std::string_view code, std::size_t i) {
    while (i < code.size() && isIdentifierChar(code[i])) ++i;
    return i;
}

// Just past the body of the lambda whose capture list closes just before `afterCaptures`, or
// `afterCaptures` when what follows is no lambda declarator and body (`[…]` was no lambda).
std::size_t pastLambdaBody(std::string_view code, std::size_t afterCaptures) {
    std::size_t i = skipBlanks(code, afterCaptures);
    if (i < code.size() && code[i] == '<') i = skipBlanks(code, pastAngles(code, i));
    if (i < code.size() && code[i] == '(') i = skipBlanks(code, pastClosing(code, i));
    else if (i >= code.size() || code[i] != '{') return afterCaptures;
    static const std::set<std::string_view> specifiers = {"mutable", "constexpr", "consteval", "noexcept", "static"};
    while (i < code.size()) {
        if (code[i] == '{') return pastClosing(code, i);
        if (code.substr(i, 2) == "[[") {  // an attribute
            i = skipBlanks(code, pastClosing(code, i));
            continue;
        }
        const std::size_t wordEnd = pastIdentifier(code, i);
        const std::string_view word = code.substr(i, wordEnd - i);
        if (specifiers.contains(word)) {
            i = skipBlanks(code, wordEnd);
            if (word == "noexcept" && i < code.size() && code[i] == '(') i = skipBlanks(code, pastClosing(code, i));
            continue;
        }
        if (code.substr(i, 2) != "->" && word != "requires") return afterCaptures;
        // A trailing return type or a requires clause: it runs to the body's brace.
        for (i = word.empty() ? i + 2 : wordEnd; i < code.size() && code[i] != '{';) {
            const char c = code[i];
            if (c == '(' || c == '[') {
                i = pastClosing(code, i);
            } else if (c == ';' || c == ')' || c == ']' || c == '}' || c == '=' || c == '?') {
                return afterCaptures;
            } else {
                ++i;
            }
        }
    }
    return afterCaptures;
}

// Reads the `co_await` expression starting at `from` (just after the keyword); adds what it finds.
void scanAwait(std::string_view code, std::size_t from, std::set<std::size_t>& lambdas,
               std::set<std::size_t>& braces) {
    int depth = 0;
    std::size_t i = from;
    while (i < code.size()) {
        const char c = code[i];
        if (c == ';' && depth == 0) return;
        if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) return;
            --depth;
            ++i;
        } else if (c == '(') {
            ++depth;
            ++i;
        } else if (c == '[' && opensLambda(code, i)) {
            const std::size_t afterCaptures = pastClosing(code, i);
            const std::size_t past = pastLambdaBody(code, afterCaptures);
            if (past == afterCaptures) {  // no body: read it as brackets
                ++depth;
                ++i;
                continue;
            }
            if (!blankBetween(code, i + 1, afterCaptures - 1)) lambdas.insert(i);
            i = past;  // what the lambda's body does is its own business
        } else if (c == '[') {
            ++depth;
            ++i;
        } else if (c == '{') {
            const std::size_t past = pastClosing(code, i);
            if (!blankBetween(code, i + 1, past - 1)) braces.insert(i);
            i = past;
        } else {
            ++i;
        }
    }
}

// The forbidden shapes of a source text, in the order they appear.
std::vector<Finding> findingsIn(std::string_view text) {
    const std::string code = codeOnly(text);
    std::set<std::size_t> lambdas;
    std::set<std::size_t> braces;
    constexpr std::string_view keyword = "co_await";
    for (std::size_t at = code.find(keyword); at != std::string::npos; at = code.find(keyword, at + 1)) {
        const std::size_t end = at + keyword.size();
        if (at > 0 && isIdentifierChar(code[at - 1])) continue;
        if (end < code.size() && isIdentifierChar(code[end])) continue;
        scanAwait(code, end, lambdas, braces);
    }
    std::vector<std::pair<std::size_t, Shape>> found;
    for (std::size_t at : lambdas) found.emplace_back(at, Shape::capturingLambda);
    for (std::size_t at : braces) found.emplace_back(at, Shape::bracedTemporary);
    std::sort(found.begin(), found.end());
    std::vector<Finding> findings;
    for (const auto& [at, shape] : found) {
        findings.push_back({1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<long>(at), '\n')),
                            shape});
    }
    return findings;
}

struct ScanCase {
    std::string_view name;
    std::string_view text;
    std::vector<Finding> expected;
};

TEST(CoAwaitRules, TheScanFindsEachForbiddenShapeAndAllowsTheOthers) {
    const Finding lambda1{1, Shape::capturingLambda};
    const Finding braces1{1, Shape::bracedTemporary};
    const ScanCase cases[] = {
        // Forbidden.
        {"a value capture", "co_await db.read([id](Executor& ex) { return get(ex, id); });", {lambda1}},
        {"a capture by reference", "co_await db.read([&](Executor& ex) { return get(ex, id); });", {lambda1}},
        {"a capture by copy", "co_await db.read([=](Executor& ex) { return get(ex, id); });", {lambda1}},
        {"this", "co_await db.write([this](Executor& ex) { store(ex); });", {lambda1}},
        {"an init capture", "co_await db.read([key = std::move(id)](Executor& ex) { return get(ex, key); });",
         {lambda1}},
        {"several captures", "co_await db.read([&rows, id](Executor& ex) { return get(ex, id); });", {lambda1}},
        {"a lambda with no parameter list", "co_await run([x] { use(x); });", {lambda1}},
        {"a lambda awaited itself", "co_await [x]() -> QCoro::Task<> { co_return; }();", {lambda1}},
        {"a lambda after a subscript", "co_await f(rows[0], [x] { use(x); });", {lambda1}},
        {"specifiers and a return type", "co_await f([x]() mutable noexcept -> std::map<int, int> { return {}; });",
         {lambda1}},
        {"a subscript before an arrow", "co_await f(items[i]->total + Money{1});", {braces1}},
        {"a lambda after a number with separators", "co_await f(1'000, [x] { use(x); });", {lambda1}},
        {"over several lines",
         "void f() {\n    auto v = co_await db.write(\n        [id](Executor& ex) {\n"
         "            return put(ex, id);\n        });\n}",
         {{3, Shape::capturingLambda}}},
        {"a typed temporary", "co_await foo(Bar{a, b});", {braces1}},
        {"a bare braced list", "co_await f({x, y});", {braces1}},
        {"designated members", "co_await issue->call(Request{.message = m, .order = o});", {braces1}},
        {"returned", "co_return co_await f(Bar{1});", {braces1}},
        {"in a condition", "if (co_await f({1})) {\n    g();\n}", {braces1}},
        {"both, in order", "co_await f(Bar{1},\n [x] { use(x); });",
         {braces1, {2, Shape::capturingLambda}}},
        {"a lambda inside a braced list", "co_await f({[x] { use(x); }});", {braces1}},
        // Allowed.
        {"the task named first",
         "auto t = db.read([x](Executor& ex) { return get(ex, x); });\nco_await std::move(t);", {}},
        {"the one-line form", "co_await db.read(&Dao::get, id);", {}},
        {"a plain await", "co_await x;", {}},
        {"an empty capture list", "co_await db.read([](Executor& ex) { return 1; });", {}},
        {"a body with its own braces and lambdas",
         "co_await db.read(+[](Executor& ex, std::string id) {\n"
         "    auto keep = [&](const Row& r) { return r.id == id; };\n"
         "    return select(ex, {id}, Options{1});\n}, id);",
         {}},
        {"a trailing return type", "co_await db.read([](Executor& ex) -> std::vector<int> { return {1}; });", {}},
        {"empty braces", "co_await f(std::vector<int>{}, {});", {}},
        {"subscripts", "co_await f(v[i], m[key], rows[0][1], g()[0], \"abc\"[1]);", {}},
        {"a subscript before braces", "co_await f(rows[i] == Row{}, keys[0]->id);", {}},
        {"a capture-less lambda with specifiers",
         "co_await db.read([](Executor& ex) mutable -> std::map<int, int> { return {{1, 2}}; });", {}},
        {"an attribute", "co_await f([[maybe_unused]] int x);", {}},
        {"in a line comment", "// co_await db.read([x](Executor&) {});\nco_await y;", {}},
        {"in a block comment", "/* co_await f({1, 2});\n co_await g([x] {}); */ co_await y;", {}},
        {"in a string", "log(\"co_await f([x] {})\"); co_await f(\"{a, b}\", \"[x]\");", {}},
        {"in a raw string", "co_await f(R\"x(co_await g([y] { }, Bar{1}))x\");", {}},
        {"in character literals", "co_await f('[', '{', '\\'');", {}},
        {"after the statement", "co_await f(x); auto g = Bar{1, 2}; run([x] {});", {}},
        {"after the condition", "if (co_await f(x)) {\n    run([x] { use(x); });\n}", {}},
        {"after the range", "for (const auto& row : co_await rows()) {\n    keep(Bar{row});\n}", {}},
        {"a longer name", "my_co_await(Bar{1}); co_awaited([x] {});", {}},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(findingsIn(c.text), c.expected) << c.name << ":\n" << c.text;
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

TEST(CoAwaitRules, TheSourceTreeKeepsThem) {
    const std::vector<std::string_view> modules = {"app",      "testing",         "tests",    "bench",
                                                   "host",     "brelo_core",      "brelo_ui", "brelo_analytics",
                                                   "realtime_client"};
    std::size_t awaitingFiles = 0;
    for (std::string_view module : modules) {
        const std::filesystem::path root = testing::sourcePath(module);
        ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || !isSourceFile(entry.path())) continue;
            const std::string text = fileText(entry.path());
            if (text.find("co_await") != std::string::npos) ++awaitingFiles;
            const std::string file = std::string(module) + "/" + entry.path().lexically_relative(root).generic_string();
            for (const Finding& finding : findingsIn(text)) {
                ADD_FAILURE_AT(entry.path().string().c_str(), finding.line)
                    << file << ":" << finding.line << ": " << ruleName(finding.shape)
                    << "; name the task first (auto task = ...; co_await std::move(task);)";
            }
        }
    }
    EXPECT_GT(awaitingFiles, 0u) << "no source file with co_await was read";
}

}  // namespace
}  // namespace brelo::co_await_rules
