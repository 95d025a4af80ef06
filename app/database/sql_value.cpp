#include "app/database/sql_value.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace brelo::db {

std::string realText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return fmt::format("{:.1f}", value);
    }
    return fmt::format("{}", value);
}

std::string sqlValueText(const SqlValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const { return realText(v); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

std::string sqlArgsText(const SqlArgs& args) {
    std::string out = "[";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += sqlValueText(args[i]);
    }
    out += "]";
    return out;
}

const std::shared_ptr<const std::vector<std::string>>& noColumns() {
    static const std::shared_ptr<const std::vector<std::string>> empty = std::make_shared<const std::vector<std::string>>();
    return empty;
}

struct ColumnPositions {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // The list the positions were taken from: a result given other columns afterwards is
    // indexed again.
    std::shared_ptr<const std::vector<std::string>> source;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> first;
    // No name twice: a column found anywhere is the first of its name.
    bool unique = true;
};

int Rows::columnIndex(std::string_view name) const {
    // A handful of columns is searched faster than hashed.
    if (columns->size() <= 8) {
        for (std::size_t i = 0; i < columns->size(); ++i) {
            if ((*columns)[i] == name) return static_cast<int>(i);
        }
        return -1;
    }
    if (!_positions || _positions->source != columns) {
        auto positions = std::make_shared<ColumnPositions>();
        positions->source = columns;
        positions->first.reserve(columns->size());
        for (std::size_t i = 0; i < columns->size(); ++i) {
            if (!positions->first.emplace((*columns)[i], static_cast<int>(i)).second) positions->unique = false;
        }
        _positions = std::move(positions);
    }
    const auto found = _positions->first.find(name);
    return found == _positions->first.end() ? -1 : found->second;
}

int Rows::columnIndex(std::string_view name, std::size_t hint) const {
    if (hint < columns->size() && (*columns)[hint] == name) {
        if (hint == 0) return 0;
        if (_positions && _positions->source == columns && _positions->unique) return static_cast<int>(hint);
    }
    return columnIndex(name);
}

const SqlValue& RowView::operator[](std::string_view column) const {
    static const SqlValue null;
    const int index = _rows->columnIndex(column, _next);
    if (index < 0) return null;
    _next = static_cast<std::size_t>(index) + 1;
    return _rows->values[_row][static_cast<std::size_t>(index)];
}

std::string readText(const SqlValue& value) { return sqlValueText(value); }

std::int64_t readInteger(const SqlValue& value) {
    if (auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (auto* d = std::get_if<double>(&value)) return static_cast<std::int64_t>(std::trunc(*d));
    if (auto* s = std::get_if<std::string>(&value)) {
        std::int64_t out = 0;
        const char* begin = s->data();
        const char* end = begin + s->size();
        if (begin != end && *begin == '+') ++begin;
        auto [ptr, ec] = std::from_chars(begin, end, out);
        if (ec != std::errc() || ptr != end) {
            throw std::invalid_argument(fmt::format("Invalid integer text: {}", *s));
        }
        return out;
    }
    throw std::invalid_argument("Cannot read null as an integer");
}

double readReal(const SqlValue& value) {
    if (auto* d = std::get_if<double>(&value)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    if (auto* s = std::get_if<std::string>(&value)) {
        try {
            std::size_t used = 0;
            const double out = std::stod(*s, &used);
            if (used == s->size()) return out;
        } catch (const std::exception&) {
        }
        throw std::invalid_argument(fmt::format("Invalid real text: {}", *s));
    }
    throw std::invalid_argument("Cannot read null as a real");
}

bool readBoolean(const SqlValue& value) {
    if (auto* i = std::get_if<std::int64_t>(&value)) return *i != 0;
    if (auto* d = std::get_if<double>(&value)) return *d != 0;
    if (auto* s = std::get_if<std::string>(&value)) return readInteger(*s) != 0;
    throw std::invalid_argument("Cannot read null as a boolean");
}

}  // namespace brelo::db
