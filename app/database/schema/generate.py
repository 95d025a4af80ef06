#!/usr/bin/env python3
"""Generates the table family, the stored enumerations and their converters from the schema
description (*.schema in this folder; the format is in README.md).

Usage: generate.py <output-folder> <description files...>
Writes into the output folder enums.h, schema_catalog.{h,cpp} (the version, the lists of the
current and of the synchronised tables, the shapes of every version) and, per description
file that declares current tables, tables_<area>.{h,cpp} with their records and table types.
"""

import os
import re
import sys

CPP_KEYWORDS = {"static", "register", "explicit", "delete", "default", "new", "class", "union", "float",
                "int", "long", "short", "double", "bool", "char", "auto", "case", "do", "for", "if", "else",
                "enum", "export", "extern", "goto", "inline", "namespace", "operator", "private", "protected",
                "public", "return", "signed", "sizeof", "struct", "switch", "template", "this", "throw", "try",
                "typedef", "typename", "unsigned", "using", "virtual", "void", "volatile", "while", "and", "or",
                "not", "xor", "const", "true", "false", "friend", "mutable"}

KINDS = {"TEXT": "Text", "INTEGER": "Integer", "REAL": "Real", "BOOLEAN": "Boolean"}
# The program type of a column of each kind without a converter (fields::Plain<Kind>::Value).
PLAIN_TYPES = {"TEXT": "std::string", "INTEGER": "std::int64_t", "REAL": "double", "BOOLEAN": "bool"}
CLIENT_DEFAULTS = {"ulid": "Ulid", "uuid": "UuidV4", "now": "Now"}


# Column names the history quotes inside a key clause.
SQL_KEYWORDS = {"key", "order", "group", "index", "table", "values", "default"}


class DescriptionError(Exception):
    pass


def cpp_name(name):
    return name + "_" if name in CPP_KEYWORDS else name


def camel(sql_name):
    parts = sql_name.split("_")
    parts = [p for p in parts if p] or [sql_name]
    return parts[0] + "".join(p[:1].upper() + p[1:] for p in parts[1:])


def tokens(line):
    """Splits on blanks, keeping single-quoted texts (with doubled inner quotes) and
    double-quoted texts whole."""
    out, current, quote, i = [], "", None, 0
    while i < len(line):
        c = line[i]
        if quote:
            current += c
            if c == quote:
                if quote == "'" and i + 1 < len(line) and line[i + 1] == "'":
                    current += "'"
                    i += 1
                else:
                    quote = None
        elif c in "'\"":
            quote = c
            current += c
        elif c.isspace():
            if current:
                out.append(current)
            current = ""
        else:
            current += c
        i += 1
    if quote:
        raise DescriptionError("unterminated quote")
    if current:
        out.append(current)
    return out


def parse_versions(text):
    versions = set()
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            versions.update(range(int(a), int(b) + 1))
        else:
            versions.add(int(part))
    return versions


class Column:
    def __init__(self, toks, where):
        if len(toks) < 3:
            raise DescriptionError(f"{where}: a column needs a name, a type and NULL / NOT NULL")
        self.name = toks[0]
        self.sql_type = toks[1]
        if self.sql_type not in KINDS:
            raise DescriptionError(f"{where}: unknown type {self.sql_type}")
        rest = toks[2:]
        if rest[:2] == ["NOT", "NULL"]:
            self.nullable, rest = False, rest[2:]
        elif rest[:1] == ["NULL"]:
            self.nullable, rest = True, rest[1:]
        else:
            raise DescriptionError(f"{where}: expected NULL or NOT NULL after the type")
        self.field = camel(self.name)
        self.default = None
        self.client = None
        self.conv = None
        self.constraint = None
        self.autoincrement = False
        self.rowid = False
        self.references = None
        self.min_len = -1
        self.max_len = -1
        for tok in rest:
            key, _, value = tok.partition("=")
            if key == "default":
                self.default = value
            elif key == "client":
                if value not in CLIENT_DEFAULTS:
                    raise DescriptionError(f"{where}: unknown client default {value}")
                self.client = value
            elif key == "conv":
                self.conv = value
            elif key == "field":
                self.field = value
            elif key == "references":
                self.constraint = f"REFERENCES {value} (id)"
                self.references = value
            elif key == "unique":
                self.constraint = "UNIQUE"
            elif key == "constraint":
                self.constraint = value.strip('"')
            elif key == "rowid":
                self.rowid = True
            elif key == "autoincrement":
                self.autoincrement = True
                self.constraint = "PRIMARY KEY AUTOINCREMENT"
            elif key == "len":
                if ".." in value:
                    lo, hi = value.split("..")
                    self.min_len = int(lo) if lo else -1
                    self.max_len = int(hi) if hi else -1
                else:
                    self.min_len = self.max_len = int(value)
            else:
                raise DescriptionError(f"{where}: unknown column option {tok}")
        if self.sql_type == "BOOLEAN":
            if self.constraint:
                raise DescriptionError(f"{where}: a boolean column carries its own CHECK")
            self.constraint = f'CHECK ("{self.name}" IN (0, 1))'

    @property
    def kind(self):
        return KINDS[self.sql_type]

    def ddl(self):
        sql_type = "INTEGER" if self.sql_type == "BOOLEAN" else self.sql_type
        text = f'"{self.name}" {sql_type} {"NULL" if self.nullable else "NOT NULL"}'
        if self.default is not None:
            text += f" DEFAULT {self.default}"
        if self.constraint:
            text += f" {self.constraint}"
        return text

    def history_constraint(self):
        """The column's constraint text as the schema history writes it."""
        text = "NULL" if self.nullable else "NOT NULL"
        if self.default is not None:
            text += f" DEFAULT {self.default}"
        if self.sql_type == "BOOLEAN":
            text += f" CHECK ({self.name} IN (0, 1))"
        elif self.autoincrement:
            text += " PRIMARY KEY AUTOINCREMENT"
        elif self.references:
            text += f" REFERENCES {self.references}(id)"
        elif self.constraint:
            text += f" {self.constraint}"
        return text

    def traits(self):
        base = f"conv::{self.conv}" if self.conv else f"fields::PlainTraits<ColumnKind::{self.kind}>"
        return f"fields::Column<{base}, {'true' if self.nullable else 'false'}>"

    def value_type(self, null_mapping_converters):
        """The C++ type of the column's field, spelled out: what `traits()::type` names. A
        nullable column is a std::optional unless its converter maps null itself (only a
        converter of the description can; the hand-written ones never do)."""
        base = f"conv::{self.conv}::Value" if self.conv else PLAIN_TYPES[self.sql_type]
        if self.nullable and self.conv not in null_mapping_converters:
            return f"std::optional<{base}>"
        return base

    def required_on_insert(self):
        return (not self.nullable and self.default is None and not self.client and not self.autoincrement
                and not self.rowid)

    def leads_insert(self):
        """Whether the column is one of the leading parameters of the companion's `insert`: the
        required columns, and a row-id key, which stays in its place as a slot without default
        (a caller passes its id, or `{}` to let SQLite assign one)."""
        return self.required_on_insert() or self.rowid


class Table:
    def __init__(self, toks, where, current):
        if len(toks) < 3:
            raise DescriptionError(f"{where}: table <sql_name> <Declaration> row=<RowRecord> [versions=...]")
        self.name = toks[1]
        self.decl = None
        self.row = None
        self.versions = {current}
        self.keyless = False
        self.current = current
        self.sync = None
        for tok in toks[2:]:
            key, _, value = tok.partition("=")
            if key == "row":
                self.row = value
            elif key == "sync":
                if not value.isdigit() or int(value) < 1:
                    raise DescriptionError(f"{where}: sync= takes the table's position, a number from 1")
                self.sync = int(value)
            elif key == "versions":
                self.versions = parse_versions(value)
            elif key == "nokey":
                self.keyless = True
            elif not value and self.decl is None and tok[:1].isupper():
                self.decl = tok
            else:
                raise DescriptionError(f"{where}: unknown table option {tok}")
        self.columns = []
        self.key = []
        self.constraints = []
        self.where = where

    def finish(self):
        names = [c.name for c in self.columns]
        if len(set(names)) != len(names):
            raise DescriptionError(f"{self.where}: duplicate column in {self.name}")
        auto = [c for c in self.columns if c.autoincrement]
        if auto:
            self.key = [auto[0].name]
        for k in self.key:
            if k not in names:
                raise DescriptionError(f"{self.where}: key column {k} is not a column of {self.name}")
        if not self.key and not self.keyless:
            raise DescriptionError(f"{self.where}: {self.name} has no key")
        for c in self.columns:
            if c.rowid and (c.sql_type != "INTEGER" or c.autoincrement or self.key != [c.name]):
                raise DescriptionError(f"{self.where}: rowid marks the single INTEGER key of {self.name} "
                                       "without autoincrement")
        if self.key and self.keyless:
            raise DescriptionError(f"{self.where}: {self.name} has a key and nokey")
        if self.current in self.versions and (not self.decl or not self.row):
            raise DescriptionError(f"{self.where}: a current table needs <Declaration> row=<RowRecord>")

    @property
    def has_rowid(self):
        if len(self.key) != 1:
            return True
        col = next(c for c in self.columns if c.name == self.key[0])
        return col.sql_type != "INTEGER"

    def history_constraints(self):
        """The table constraints as the schema history writes them."""
        out = []
        if self.key and not any(c.autoincrement for c in self.columns):
            out.append("PRIMARY KEY(" + ", ".join(f'"{k}"' if k in SQL_KEYWORDS else k for k in self.key) + ")")
        # The history writes a clause with no blank before its parenthesis: "UNIQUE(a, b)".
        return out + [re.sub(r"^(UNIQUE|PRIMARY KEY|FOREIGN KEY|CHECK) \(", r"\1(", c) for c in self.constraints]

    def ddl(self):
        parts = [c.ddl() for c in self.columns]
        if self.key and not any(c.autoincrement for c in self.columns):
            parts.append("PRIMARY KEY (" + ", ".join(f'"{k}"' for k in self.key) + ")")
        parts.extend(self.constraints)
        return f'CREATE TABLE IF NOT EXISTS "{self.name}" (' + ", ".join(parts) + ");"


class Enum:
    def __init__(self, toks, where):
        self.name = toks[1]
        self.members = []
        for tok in toks[2:]:
            member, _, code = tok.partition("=")
            self.members.append((member, code or member))
        if not self.members:
            raise DescriptionError(f"{where}: enumeration {self.name} has no members")
        codes = [c for _, c in self.members]
        if len(set(codes)) != len(codes):
            raise DescriptionError(f"{where}: enumeration {self.name} repeats a code")


class Converter:
    WRITES = {"code", "upper", "lower", "name"}
    READS = {"exact": "Exact", "upper": "Upper", "lower": "Lower", "bothlower": "BothLower",
             "bothupper": "BothUpper", "name": "Name", "snake": "Snake"}

    def __init__(self, toks, where):
        self.name, self.enum = toks[1], toks[2]
        self.write, self.read, self.miss, self.maps_null = "code", "exact", "null", False
        for tok in toks[3:]:
            key, _, value = tok.partition("=")
            if key == "write" and value in self.WRITES:
                self.write = value
            elif key == "read" and value in self.READS:
                self.read = value
            elif key == "miss":
                self.miss = value
            elif key == "nullable":
                self.maps_null = True
            else:
                raise DescriptionError(f"{where}: unknown converter option {tok}")
        if self.miss == "null" and not self.maps_null:
            # A converter that answers null for an unknown text has an optional value.
            self.maps_null = True


class View:
    def __init__(self, toks, where):
        self.name = toks[1]
        self.versions = set()
        for tok in toks[2:]:
            key, _, value = tok.partition("=")
            if key == "versions":
                self.versions = parse_versions(value)
            else:
                raise DescriptionError(f"{where}: unknown view option {tok}")
        if not self.versions:
            raise DescriptionError(f"{where}: a view needs versions=")
        self.columns = []
        self.sql = ""
        self.where = where

    def finish(self):
        if not self.columns or not self.sql:
            raise DescriptionError(f"{self.where}: view {self.name} needs columns and sql lines")


class Index:
    PATTERN = re.compile(r"^index (\S+) on (\S+) \((.+)\) since=(\d+)$")

    def __init__(self, line, where):
        m = self.PATTERN.match(line.strip())
        if not m:
            raise DescriptionError(f"{where}: index <name> on <table> (<columns>) since=<version>")
        self.name, self.table, self.columns, self.since = m.group(1), m.group(2), m.group(3), int(m.group(4))
        self.statement = f"CREATE INDEX {self.name} ON {self.table} ({self.columns})"


class Order:
    """The tables and views of one version, as the version before it changed (or in full)."""

    def __init__(self, toks, where):
        self.version = int(toks[1])
        self.ops = []
        self.where = where

    def apply(self, previous):
        items = list(previous or [])
        for op, args, where in self.ops:
            def at(name):
                if name not in items:
                    raise DescriptionError(f"{where}: {name} is not in the order of version {self.version}")
                return items.index(name)
            if op == "list":
                items.extend(args)
            elif op == "after":
                pos = at(args[0]) + 1
                items[pos:pos] = args[1:]
            elif op == "remove":
                for name in args:
                    items.pop(at(name))
            elif op == "move":
                if len(args) != 3 or args[1] != "after":
                    raise DescriptionError(f"{where}: move <name> after <anchor>")
                items.pop(at(args[0]))
                pos = at(args[2]) + 1
                items.insert(pos, args[0])
            elif op == "front":
                rest = [i for i in items if i not in args]
                items = list(args) + rest
            else:
                raise DescriptionError(f"{where}: unknown order operation {op}")
        if len(set(items)) != len(items):
            raise DescriptionError(f"{self.where}: the order of version {self.version} repeats an entry")
        return items


def parse(files):
    tables, enums, converters = [], [], []
    views, indexes, orders = [], [], []
    covered = set()
    current = None
    for path in files:
        block = None
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                where = f"{os.path.basename(path)}:{number}"
                stripped = raw.strip()
                if isinstance(block, View) and raw[0].isspace() and stripped.startswith("sql "):
                    # A piece of the view's statement, kept verbatim after "sql ".
                    block.sql += raw.rstrip("\n")[raw.index("sql ") + 4:]
                    continue
                line = raw.split("#", 1)[0].rstrip() if not raw.lstrip().startswith("constraint") else raw.rstrip()
                if not line.strip():
                    continue
                toks = tokens(line)
                indented = raw[0].isspace()
                if not indented:
                    if block is not None and hasattr(block, "finish"):
                        block.finish()
                    block = None
                    if toks[0] == "schema_version":
                        current = int(toks[1])
                    elif toks[0] == "table":
                        block = Table(toks, where, current or 0)
                        block.area = os.path.splitext(os.path.basename(path))[0]
                        tables.append(block)
                    elif toks[0] == "view":
                        block = View(toks, where)
                        views.append(block)
                    elif toks[0] == "index":
                        indexes.append(Index(line, where))
                    elif toks[0] == "history_versions":
                        covered.update(parse_versions(toks[1]))
                    elif toks[0] == "order":
                        block = Order(toks, where)
                        orders.append(block)
                    elif toks[0] == "enum":
                        enums.append(Enum(toks, where))
                    elif toks[0] == "converter":
                        converters.append(Converter(toks, where))
                    else:
                        raise DescriptionError(f"{where}: unknown entry {toks[0]}")
                elif block is None:
                    raise DescriptionError(f"{where}: indented line outside a table, view or order")
                elif isinstance(block, Order):
                    block.ops.append((toks[0], toks[1:], where))
                elif isinstance(block, View):
                    if toks[0] != "column":
                        raise DescriptionError(f"{where}: a view holds column and sql lines")
                    block.columns.append(Column(toks[1:], where))
                elif toks[0] == "key" and len(toks) > 1 and toks[1] not in KINDS:
                    block.key = toks[1:]
                elif toks[0] == "constraint":
                    block.constraints.append(line.strip()[len("constraint"):].strip())
                else:
                    block.columns.append(Column(toks, where))
        if block is not None and hasattr(block, "finish"):
            block.finish()
    if current is None:
        raise DescriptionError("no schema_version line")
    for t in tables:
        if t.versions == {0}:
            t.versions = {current}
        if current in t.versions and (not t.decl or not t.row):
            raise DescriptionError(f"{t.where}: a current table needs <Declaration> row=<RowRecord>")
    synchronised_tables(current, tables)
    history = build_history(current, tables, views, indexes, orders, covered)
    return current, tables, enums, converters, history


def synchronised_tables(current, tables):
    """The tables flagged `sync=<position>`, in the order of their positions. Only a shape of
    the current version may carry the flag, and the positions run 1, 2, … without a repeat
    or a gap."""
    flagged = [t for t in tables if t.sync is not None]
    for t in flagged:
        if current not in t.versions:
            raise DescriptionError(f"{t.where}: sync= on {t.name}, which is not a table of version {current}")
    by_position = {}
    for t in flagged:
        if t.sync in by_position:
            raise DescriptionError(f"{t.where}: {t.name} and {by_position[t.sync].name} share sync position {t.sync}")
        by_position[t.sync] = t
    for position in range(1, len(flagged) + 1):
        if position not in by_position:
            raise DescriptionError(f"no table has sync position {position}; the positions run from 1 "
                                   f"to the number of synchronised tables ({len(flagged)}) without a gap")
    return [by_position[p] for p in range(1, len(flagged) + 1)]


def build_history(current, tables, views, indexes, orders, covered):
    """Each version's entities in order: ("table"|"view"|"index", name, shape). Only the versions
    the description covers (`history_versions`) are built; the others stay empty."""
    if not orders:
        return {}
    orders = sorted(orders, key=lambda o: o.version)
    first = orders[0].version
    by_version = {o.version: o for o in orders}
    index_names = [i.name for i in indexes]
    if len(set(index_names)) != len(index_names):
        raise DescriptionError("an index is declared twice")
    history = {}
    items = None
    for version in range(first, current + 1):
        if version in by_version:
            items = by_version[version].apply(items)
        if version not in covered:
            history[version] = []
            continue
        shapes = {}
        for t in tables:
            if version in t.versions:
                if t.name in shapes:
                    raise DescriptionError(f"table {t.name} has two shapes at version {version}")
                shapes[t.name] = t
        view_shapes = {}
        for v in views:
            if version in v.versions:
                if v.name in view_shapes:
                    raise DescriptionError(f"view {v.name} has two shapes at version {version}")
                view_shapes[v.name] = v
        marked = {i[len("indexes:"):] for i in items if i.startswith("indexes:")}
        entities = []
        present = set()
        for item in items:
            if item.startswith("indexes:"):
                table = item[len("indexes:"):]
                entities += [("index", i.name, i) for i in indexes if i.table == table and i.since <= version]
                continue
            if item in view_shapes:
                entities.append(("view", item, view_shapes[item]))
            elif item in shapes:
                entities.append(("table", item, shapes[item]))
            else:
                raise DescriptionError(f"{item} of version {version} has no shape at that version")
            present.add(item)
            if item not in marked:
                entities += [("index", i.name, i) for i in indexes if i.table == item and i.since <= version]
        for name in list(shapes) + list(view_shapes):
            if name not in present:
                raise DescriptionError(f"{name} has a shape at version {version} but no place in its order")
        for i in indexes:
            if i.since <= version and i.table not in present:
                raise DescriptionError(f"index {i.name} of version {version} is on a missing table")
        history[version] = entities
    return history


def fnv(name):
    """The 64-bit FNV-1a hash of `name`: the seed of a row record's hash."""
    h = 0xCBF29CE484222325
    for b in name.encode():
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def gen_enums(enums, converters):
    h = ["// Generated from app/database/schema/*.schema by generate.py. Do not edit.", "#pragma once", "",
         '#include "app/database/enum_support.h"', "", "namespace brelo::db {", ""]
    for e in enums:
        h.append(f"enum class {e.name} {{ {', '.join(cpp_name(m) for m, _ in e.members)} }};")
        h.append("template <>")
        h.append(f"struct EnumTraits<{e.name}> {{")
        h.append(f"    static constexpr std::string_view name = {cpp_string(e.name)};")
        h.append(f"    static constexpr std::array<EnumMember<{e.name}>, {len(e.members)}> members{{{{")
        for m, c in e.members:
            h.append(f"        {{{e.name}::{cpp_name(m)}, {cpp_string(m)}, {cpp_string(c)}}},")
        h.append("    }};")
        h.append("};")
        h.append("")
    h.append("}  // namespace brelo::db")
    h.append("")
    h.append('#include "app/database/enum_hooks.h"')
    h.append("")
    h.append("namespace brelo::db::conv {")
    h.append("")
    enum_names = {e.name for e in enums}
    for c in converters:
        if c.enum not in enum_names:
            raise DescriptionError(f"converter {c.name}: unknown enumeration {c.enum}")
        value = f"std::optional<{c.enum}>" if c.maps_null else c.enum
        miss = c.miss
        if miss == "null":
            miss_code = "return std::nullopt;"
        elif miss.startswith("error:"):
            miss_code = f"throw std::invalid_argument({miss[len('error:'):]} + text);"
        elif miss.startswith("member:"):
            miss_code = f"return {c.enum}::{cpp_name(miss[len('member:'):])};"
        elif miss.startswith("call:"):
            miss_code = f"return {miss[len('call:'):]}(text);"
        else:
            raise DescriptionError(f"converter {c.name}: unknown miss={miss}")
        write = {"code": "enumCode(v)", "name": "enumName(v)", "upper": "upperAscii(enumCode(v))",
                 "lower": "lowerAscii(enumCode(v))"}[c.write]
        h.append(f"struct {c.name} {{")
        h.append(f"    using Value = {value};")
        h.append(f"    static constexpr bool mapsNull = {'true' if c.maps_null else 'false'};")
        h.append("    static Value read(const SqlValue& stored) {")
        if c.maps_null:
            h.append("        if (isNull(stored)) return std::nullopt;")
        h.append("        const std::string text = readText(stored);")
        h.append(f"        if (auto found = matchEnum<{c.enum}>(text, CodeMatch::{Converter.READS[c.read]})) return *found;")
        h.append(f"        {miss_code}")
        h.append("    }")
        h.append("    static SqlValue write(const Value& value) {")
        if c.maps_null:
            h.append("        if (!value) return SqlValue{};")
            h.append("        const auto v = *value;")
        else:
            h.append("        const auto v = value;")
        h.append(f"        return std::string({write});")
        h.append("    }")
        h.append("    static Value fromSql(const SqlValue& stored) { return read(stored); }")
        h.append("    static SqlValue toSql(const Value& value) { return write(value); }")
        h.append("    static nlohmann::ordered_json json(const Value& value) {")
        h.append("        const SqlValue stored = write(value);")
        h.append("        if (isNull(stored)) return nullptr;")
        h.append("        return std::get<std::string>(stored);")
        h.append("    }")
        if c.maps_null:
            h.append("    static std::string text(const Value& value) { return value ? enumText(*value) : \"null\"; }")
        else:
            h.append("    static std::string text(const Value& value) { return enumText(value); }")
        h.append("};")
        h.append("")
    h.append("}  // namespace brelo::db::conv")
    h.append("")
    return "\n".join(h)


def sample_value(c, index, enums_by_converter):
    """A C++ expression of a value column `c` can hold and read back unchanged."""
    if c.conv:
        enum = enums_by_converter.get(c.conv)
        if enum:
            return f"{enum.name}::{cpp_name(enum.members[0][0])}"
        if c.conv == "DateTimeEpochMicrosConverter":
            return f"std::int64_t{{{1_700_000_000_000_000 + index}}}"
        if c.conv == "JsonMapConverter":
            return 'nlohmann::ordered_json{{"sample", 1}}'
        return f"conv::{c.conv}::Value{{}}"
    if c.sql_type == "TEXT":
        if c.min_len > 0:
            return cpp_string("s" * c.min_len)
        text = f"{c.name}-sample"
        if c.max_len > 0:
            text = text[:c.max_len]
        return f"std::string({cpp_string(text)})"
    if c.sql_type == "INTEGER":
        return f"std::int64_t{{{7 + index}}}"
    if c.sql_type == "REAL":
        return "2.5"
    return "true"


def parameter_lines(opening, params, closing, indent):
    """A parameter list with one parameter per line: `opening` ends with its parenthesis."""
    if not params:
        return [opening + closing.lstrip()]
    return [opening] + [f"{indent}{p}," for p in params[:-1]] + [f"{indent}{params[-1]}{closing}"]


def synchronised_list(synced):
    """The list of the synchronised tables: their names in order, matched to the catalogue."""
    cpp = ["namespace {", "// By name, in the order of their sync= positions.",
           "constexpr std::string_view synchronisedTableNamesInOrder[] = {"]
    line = "   "
    for t in synced:
        item = " " + cpp_string(t.name) + ","
        if len(line) + len(item) > 100:
            cpp.append(line)
            line = "   "
        line += item
    cpp.append(line)
    return cpp + [
        "};", "}  // namespace", "",
        "const std::vector<const TableInfo*>& synchronisedTables() {",
        "    static const std::vector<const TableInfo*> tables = [] {",
        "        std::vector<const TableInfo*> out;",
        "        out.reserve(std::size(synchronisedTableNamesInOrder));",
        "        for (std::string_view name : synchronisedTableNamesInOrder) {",
        "            for (const TableInfo* info : currentTables()) {",
        "                if (info->name == name) out.push_back(info);",
        "            }",
        "        }",
        "        return out;",
        "    }();",
        "    return tables;",
        "}", ""]


def gen_tables(current, tables, enums=(), converters=()):
    enum_by_name = {e.name: e for e in enums}
    enums_by_converter = {c.name: enum_by_name[c.enum] for c in converters if c.enum in enum_by_name}
    null_mapping = {c.name for c in converters if c.maps_null}

    def spelled(c):
        return c.value_type(null_mapping)
    live = [t for t in tables if current in t.versions]
    seen = set()
    for t in live:
        if t.name in seen:
            raise DescriptionError(f"table {t.name} has two shapes at version {current}")
        seen.add(t.name)
    # Every description file that declares a table gets its pair of files (the build names
    # them before running the generator), even when all its tables are of earlier versions.
    areas = []
    for t in tables:
        if t.area not in areas:
            areas.append(t.area)
    files = {}
    for area in areas:
        files[area] = (
            [f"// Generated from app/database/schema/{area}.schema by generate.py. Do not edit.",
             f"// The records and table types of the {area} tables.", "#pragma once", "",
             '#include "app/database/converters.h"', '#include "app/database/table.h"', "",
             "namespace brelo::db {", ""],
            [f"// Generated from app/database/schema/{area}.schema by generate.py. Do not edit.",
             f'#include "app/database/generated/tables_{area}.h"',
             '#include "app/database/generated/schema_catalog.h"', "", "#include <type_traits>", "",
             "namespace brelo::db {", ""])
    for t in live:
        h, cpp = files[t.area]
        tbl, comp = t.decl + "Table", t.decl + "Companion"
        h.append(f"struct {tbl};")
        h.append("")
        # Row record.
        h.append(f"// A row of \"{t.name}\".")
        h.append(f"struct {t.row} {{")
        h.append(f"    using Table = {tbl};")
        for c in t.columns:
            h.append(f"    {spelled(c)} {cpp_name(c.field)}{{}};")
        h.append("")
        h.append("    // Every non-null column; a null one too when `nullToAbsent` is false.")
        h.append("    ColumnMap toColumns(bool nullToAbsent = true) const;")
        h.append("    nlohmann::ordered_json toJson() const;")
        h.append("    std::string toString() const;")
        h.append("    // The row's name and every column as it is stored, in column order: equal rows hash alike.")
        h.append("    std::size_t hash() const;")
        h.append(f"    bool operator==(const {t.row}&) const = default;")
        h.append("};")
        h.append("")
        # Companion.
        h.append(f"// The insert/update record of \"{t.name}\": every slot absent unless given.")
        h.append(f"struct {comp} {{")
        h.append(f"    using Table = {tbl};")
        for c in t.columns:
            h.append(f"    Value<{spelled(c)}> {cpp_name(c.field)};")
        if t.has_rowid:
            h.append("    Value<std::int64_t> rowid;")
        req = [c for c in t.columns if c.leads_insert()]
        opt = [c for c in t.columns if not c.leads_insert()]

        def leading(c):
            return f"{spelled(c)} {cpp_name(c.field)}" if c.required_on_insert() else f"Value<{spelled(c)}> {cpp_name(c.field)}"

        params = [leading(c) for c in req]
        params += [f"Value<{spelled(c)}> {cpp_name(c.field)} = {{}}" for c in opt]
        h.append("")
        h.append("    // The columns required on insert as plain values, the others as optional slots.")
        h += parameter_lines(f"    static {comp} insert(", params, ");", "        ")
        h.append("    ColumnMap toColumns(bool nullToAbsent = true) const;")
        h.append("    std::string toString() const;")
        h.append(f"    bool operator==(const {comp}&) const = default;")
        h.append("};")
        h.append("")
        h.append(f"struct {tbl} {{")
        h.append(f"    using Row = {t.row};")
        h.append(f"    using Companion = {comp};")
        h.append("    static const TableInfo& info();")
        h.append("    // Reads a result row (columns under `prefix.` when a prefix is given).")
        h.append(f"    static {t.row} map(const RowView& row, std::string_view prefix = {{}});")
        h.append("};")
        h.append("")

        # ---- implementation
        cpp.append(f"// ---- {t.name}")
        cpp.append("namespace {")
        cpp.append(f"constexpr ColumnInfo {t.decl}Columns[] = {{")
        for c in t.columns:
            cd = CLIENT_DEFAULTS.get(c.client, "None")
            cpp.append(f"    {{{cpp_string(c.name)}, {cpp_string(c.field)}, ColumnKind::{c.kind}, "
                       f"{'true' if c.nullable else 'false'}, {'true' if c.default is not None else 'false'}, "
                       f"ClientDefault::{cd}, {'true' if c.autoincrement else 'false'}, "
                       f"{'true' if c.conv else 'false'}, {c.min_len}, {c.max_len}, "
                       f"{'true' if c.rowid else 'false'}}},")
        cpp.append("};")
        cpp.append("}  // namespace")
        cpp.append("")
        # The spelled field types are the ones the traits read, write and show.
        for c in t.columns:
            cpp.append(f"static_assert(std::is_same_v<decltype({t.row}::{cpp_name(c.field)}), {c.traits()}::type>);")
        cpp.append("")
        cpp.append(f"const TableInfo& {tbl}::info() {{")
        cpp.append(f"    static const TableInfo table{{{cpp_string(t.name)}, {cpp_string(t.row)}, {cpp_string(comp)}, "
                   f"{t.decl}Columns, {{{', '.join(cpp_string(k) for k in t.key)}}},")
        cpp.append(f"        {cpp_string(t.ddl())},")
        cpp.append(f"        {'true' if t.has_rowid else 'false'}}};")
        cpp.append("    return table;")
        cpp.append("}")
        cpp.append("")
        cpp.append(f"{t.row} {tbl}::map(const RowView& row, std::string_view prefix) {{")
        cpp.append("    const auto& t = info();")
        cpp.append(f"    {t.row} out;")
        for i, c in enumerate(t.columns):
            cpp.append(f"    out.{cpp_name(c.field)} = {c.traits()}::read(detail::columnValue(row, prefix, t, t.columns[{i}]));")
        cpp.append("    return out;")
        cpp.append("}")
        cpp.append("")
        cpp.append(f"ColumnMap {t.row}::toColumns(bool nullToAbsent) const {{")
        cpp.append(f"    const auto& cols = {tbl}::info().columns;")
        cpp.append("    ColumnMap map;")
        cpp.append(f"    map.reserve({len(t.columns)});")
        for i, c in enumerate(t.columns):
            cpp.append(f"    detail::addField<{c.traits()}>(map, cols[{i}], {cpp_name(c.field)}, nullToAbsent);")
        cpp.append("    return map;")
        cpp.append("}")
        cpp.append("")
        cpp.append(f"nlohmann::ordered_json {t.row}::toJson() const {{")
        cpp.append("    nlohmann::ordered_json json = nlohmann::ordered_json::object();")
        for c in t.columns:
            cpp.append(f"    json[{cpp_string(c.field)}] = {c.traits()}::json({cpp_name(c.field)});")
        cpp.append("    return json;")
        cpp.append("}")
        cpp.append("")
        cpp.append(f"std::string {t.row}::toString() const {{")
        cpp.append(f"    std::string out = {cpp_string(t.row + '(')};")
        for i, c in enumerate(t.columns):
            sep = ", " if i else ""
            cpp.append(f"    out += {cpp_string(sep + c.field + ': ')} + {c.traits()}::text({cpp_name(c.field)});")
        cpp.append('    return out + ")";')
        cpp.append("}")
        cpp.append("")
        cpp.append(f"std::size_t {t.row}::hash() const {{")
        cpp.append(f"    std::size_t seed = 0x{fnv(t.row):016x}ULL;")
        cpp.append("    for (const SqlValue& value : {")
        for c in t.columns:
            cpp.append(f"             {c.traits()}::write({cpp_name(c.field)}),")
        cpp.append("         }) {")
        cpp.append("        seed ^= std::hash<SqlValue>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4);")
        cpp.append("    }")
        cpp.append("    return seed;")
        cpp.append("}")
        cpp.append("")
        args = [cpp_name(c.field) for c in req] + [cpp_name(c.field) for c in opt]
        params_def = [leading(c) for c in req]
        params_def += [f"Value<{spelled(c)}> {cpp_name(c.field)}" for c in opt]
        cpp += parameter_lines(f"{comp} {comp}::insert(", params_def, ") {", "    ")
        cpp.append(f"    {comp} out;")
        for c in req:
            cpp.append(f"    out.{cpp_name(c.field)} = std::move({cpp_name(c.field)});")
        for c in opt:
            cpp.append(f"    out.{cpp_name(c.field)} = std::move({cpp_name(c.field)});")
        cpp.append("    return out;")
        cpp.append("}")
        cpp.append("")
        cpp.append(f"ColumnMap {comp}::toColumns(bool nullToAbsent) const {{")
        cpp.append("    ColumnMap map;")
        cpp.append(f"    map.reserve({len(t.columns) + (1 if t.has_rowid else 0)});")
        for c in t.columns:
            cpp.append(f"    detail::addSlot<{c.traits()}>(map, {cpp_string(c.name)}, {cpp_name(c.field)}, nullToAbsent);")
        if t.has_rowid:
            cpp.append('    detail::addSlot<fields::Column<fields::PlainTraits<ColumnKind::Integer>, false>>(map, "rowid", rowid, nullToAbsent);')
        cpp.append("    return map;")
        cpp.append("}")
        cpp.append("")
        cpp.append("namespace {")
        cpp.append(f"ColumnMap sample{t.decl}() {{")
        cpp.append(f"    {t.row} row;")
        for i, c in enumerate(t.columns):
            cpp.append(f"    row.{cpp_name(c.field)} = {sample_value(c, i, enums_by_converter)};")
        cpp.append("    return row.toColumns(false);")
        cpp.append("}")
        cpp.append(f"ColumnMap reread{t.decl}(const RowView& row) {{ return {tbl}::map(row).toColumns(false); }}")
        cpp.append("}  // namespace")
        cpp.append("")
        cpp.append(f"std::string {comp}::toString() const {{")
        cpp.append(f"    std::string out = {cpp_string(comp + '(')};")
        for i, c in enumerate(t.columns):
            sep = ", " if i else ""
            cpp.append(f"    out += {cpp_string(sep + c.field + ': ')} + detail::slotText<{c.traits()}>({cpp_name(c.field)});")
        if t.has_rowid:
            cpp.append('    out += ", rowid: " + detail::slotText<fields::Column<fields::PlainTraits<ColumnKind::Integer>, false>>(rowid);')
        cpp.append('    return out + ")";')
        cpp.append("}")
        cpp.append("")
    # Each area ends with the function that hands its tables to the catalogue.
    for area in areas:
        h, cpp = files[area]
        h.append("}  // namespace brelo::db")
        h.append("")
        cpp.append("namespace detail {")
        cpp.append(f"void addTables_{area}(std::vector<TableSample>& out) {{")
        for t in live:
            if t.area == area:
                cpp.append(f"    out.push_back({{&{t.decl}Table::info(), &sample{t.decl}, &reread{t.decl}}});")
        cpp.append("}")
        cpp.append("}  // namespace detail")
        cpp.append("")
        cpp.append("}  // namespace brelo::db")
        cpp.append("")
    # The catalogue: the current tables, and every shape of every version.
    h = ["// Generated from app/database/schema/*.schema by generate.py. Do not edit.",
         "// The catalogue of the schema: its version, its tables and every shape of its history.",
         "// The records of the tables are in tables_<area>.h, one header per description file.",
         "#pragma once", "", '#include "app/database/table.h"', "",
         "#include <string_view>", "#include <vector>", "", "namespace brelo::db {", "",
         f"inline constexpr int schemaVersion = {current};", ""]
    cpp = ["// Generated from app/database/schema/*.schema by generate.py. Do not edit.",
           '#include "app/database/generated/schema_catalog.h"', "", "#include <initializer_list>",
           "#include <iterator>", "", "namespace brelo::db {", "",
           "namespace detail {"]
    for area in areas:
        cpp.append(f"void addTables_{area}(std::vector<TableSample>& out);")
    cpp += ["}  // namespace detail", ""]
    h.append(f"// The tables of version {current}, in declaration order.")
    h.append("const std::vector<const TableInfo*>& currentTables();")
    h.append("")
    h.append("// Per current table: a record with every column set to a value the column can hold, and")
    h.append("// the reading of a stored row back into its record's columns (for round-trip checks).")
    h.append("struct TableSample {")
    h.append("    const TableInfo* info;")
    h.append("    ColumnMap (*sample)();")
    h.append("    ColumnMap (*reread)(const RowView& row);")
    h.append("};")
    h.append("const std::vector<TableSample>& tableSamples();")
    h.append("")
    h.append("// The tables whose local writes reach the back office (`sync=` in the description), in")
    h.append("// their fixed order: the order the sync engine downloads, wipes and audits them in.")
    h.append("const std::vector<const TableInfo*>& synchronisedTables();")
    h.append("")
    h.append("// One shape of a table and the schema versions it existed in.")
    h.append("struct TableShape {")
    h.append("    std::string_view table;")
    h.append("    std::string_view createStatement;")
    h.append("    std::vector<std::string_view> columns;")
    h.append("    std::vector<int> versions;")
    h.append("};")
    h.append("// Every shape of every table, in declaration order.")
    h.append("const std::vector<TableShape>& tableShapes();")
    h.append("// The creation statements of the tables at `version`, in declaration order.")
    h.append("std::vector<std::string_view> createStatementsAt(int version);")
    h.append("")
    h.append("}  // namespace brelo::db")
    h.append("")
    cpp.append("const std::vector<TableSample>& tableSamples() {")
    cpp.append("    static const std::vector<TableSample> samples = [] {")
    cpp.append("        std::vector<TableSample> out;")
    cpp.append(f"        out.reserve({len(live)});")
    for area in areas:
        cpp.append(f"        detail::addTables_{area}(out);")
    cpp.append("        return out;")
    cpp.append("    }();")
    cpp.append("    return samples;")
    cpp.append("}")
    cpp.append("")
    cpp.append("const std::vector<const TableInfo*>& currentTables() {")
    cpp.append("    static const std::vector<const TableInfo*> tables = [] {")
    cpp.append("        std::vector<const TableInfo*> out;")
    cpp.append("        for (const auto& sample : tableSamples()) out.push_back(sample.info);")
    cpp.append("        return out;")
    cpp.append("    }();")
    cpp.append("    return tables;")
    cpp.append("}")
    cpp.append("")
    synced = synchronised_tables(current, tables)
    if not synced:
        cpp += ["const std::vector<const TableInfo*>& synchronisedTables() {",
                "    static const std::vector<const TableInfo*> none;", "    return none;", "}", ""]
    else:
        cpp += synchronised_list(synced)
    # Constant arrays, turned into the vectors of the interface by one loop: a brace list of
    # vectors this size would be slow to compile.
    cpp.append("namespace {")
    cpp.append("struct TableShapeSource {")
    cpp.append("    std::string_view table;")
    cpp.append("    std::string_view createStatement;")
    cpp.append("    const std::string_view* columns;")
    cpp.append("    std::size_t columnCount;")
    cpp.append("    const int* versions;")
    cpp.append("    std::size_t versionCount;")
    cpp.append("};")
    sources = []
    for n, t in enumerate(tables):
        cols = ", ".join(cpp_string(c.name) for c in t.columns)
        vers = ", ".join(str(v) for v in sorted(t.versions))
        cpp.append(f"constexpr std::string_view tableShape{n}Columns[] = {{{cols}}};")
        cpp.append(f"constexpr int tableShape{n}Versions[] = {{{vers}}};")
        sources.append(f"    {{{cpp_string(t.name)}, {cpp_string(t.ddl())}, tableShape{n}Columns, "
                       f"{len(t.columns)}, tableShape{n}Versions, {len(t.versions)}}},")
    cpp.append("constexpr TableShapeSource tableShapeSources[] = {")
    cpp += sources
    cpp.append("};")
    cpp.append("}  // namespace")
    cpp.append("")
    cpp.append("const std::vector<TableShape>& tableShapes() {")
    cpp.append("    static const std::vector<TableShape> shapes = [] {")
    cpp.append("        std::vector<TableShape> out;")
    cpp.append("        out.reserve(std::size(tableShapeSources));")
    cpp.append("        for (const auto& s : tableShapeSources) {")
    cpp.append("            out.push_back({s.table, s.createStatement, {s.columns, s.columns + s.columnCount},")
    cpp.append("                           {s.versions, s.versions + s.versionCount}});")
    cpp.append("        }")
    cpp.append("        return out;")
    cpp.append("    }();")
    cpp.append("    return shapes;")
    cpp.append("}")
    cpp.append("")
    cpp.append("std::vector<std::string_view> createStatementsAt(int version) {")
    cpp.append("    std::vector<std::string_view> out;")
    cpp.append("    for (const auto& shape : tableShapes()) {")
    cpp.append("        for (int v : shape.versions) {")
    cpp.append("            if (v == version) out.push_back(shape.createStatement);")
    cpp.append("        }")
    cpp.append("    }")
    cpp.append("    return out;")
    cpp.append("}")
    cpp.append("")
    cpp.append("}  // namespace brelo::db")
    cpp.append("")
    areas_out = {area: ("\n".join(fh), "\n".join(fc)) for area, (fh, fc) in files.items()}
    return "\n".join(h), "\n".join(cpp), areas_out


def gen_history(current, tables, history):
    """The shapes, views, indexes and entity lists of every version of the history."""
    h = ["// The schema history: every shape a table or view had, the index catalogue, and each",
         "// version's entities in creation order.",
         "struct HistoryColumn {",
         "    std::string_view name;",
         "    ColumnKind kind;",
         "    bool nullable;",
         "    std::string_view constraint;    // empty for a view's column",
         "    std::string_view defaultValue;  // empty when there is none",
         "    bool autoIncrement;",
         "};",
         "struct HistoryShape {",
         "    bool view;",
         "    std::string_view name;",
         "    std::vector<HistoryColumn> columns;",
         "    std::vector<std::string_view> constraints;  // a table's constraints, in order",
         "    std::string_view statement;                 // a view's statement",
         "};",
         "struct HistoryIndex {",
         "    std::string_view name;",
         "    std::string_view table;",
         "    std::string_view statement;",
         "    int since;",
         "};",
         "enum class HistoryEntityKind { Table, View, Index };",
         "struct HistoryEntity {",
         "    HistoryEntityKind kind;",
         "    int item;  // a table or view: its shape in historyShapes(); an index: historyIndexes()",
         "};",
         "// The first version the history describes.",
         f"inline constexpr int firstHistoryVersion = {min(history) if history else current};",
         "const std::vector<HistoryShape>& historyShapes();",
         "const std::vector<HistoryIndex>& historyIndexes();",
         "// The entities of `version` in creation order; empty outside the history.",
         "const std::vector<HistoryEntity>& historyEntities(int version);",
         ""]
    shapes, shape_ids = [], {}
    index_ids, index_list = {}, []
    for version in sorted(history):
        for kind, name, obj in history[version]:
            if kind == "index":
                if id(obj) not in index_ids:
                    index_ids[id(obj)] = len(index_list)
                    index_list.append(obj)
            elif id(obj) not in shape_ids:
                shape_ids[id(obj)] = len(shapes)
                shapes.append((kind, obj))
    cpp = ["", "namespace {", "struct HistoryShapeSource {", "    bool view;", "    std::string_view name;",
           "    const HistoryColumn* columns;", "    std::size_t columnCount;",
           "    const std::string_view* constraints;", "    std::size_t constraintCount;",
           "    std::string_view statement;", "};"]
    sources = []
    for n, (kind, obj) in enumerate(shapes):
        cols = []
        for c in obj.columns:
            kind_name = "Boolean" if c.sql_type == "BOOLEAN" and kind == "view" else KINDS["INTEGER" if c.sql_type == "BOOLEAN" else c.sql_type]
            text = "" if kind == "view" else c.history_constraint()
            default = c.default if c.default is not None else ""
            cols.append(f"{{{cpp_string(c.name)}, ColumnKind::{kind_name}, {'true' if c.nullable else 'false'}, "
                        f"{cpp_string(text)}, {cpp_string(default)}, {'true' if c.autoincrement else 'false'}}}")
        if kind == "view":
            cons, stmt = [], cpp_string(obj.sql)
        else:
            cons, stmt = [cpp_string(x) for x in obj.history_constraints()], '""'
        cpp.append(f"constexpr HistoryColumn historyShape{n}Columns[] = {{")
        cpp.append("    " + ",\n    ".join(cols) + "};")
        if cons:
            cpp.append(f"constexpr std::string_view historyShape{n}Constraints[] = {{{', '.join(cons)}}};")
            cons_ref = f"historyShape{n}Constraints, {len(cons)}"
        else:
            cons_ref = "nullptr, 0"
        sources.append(f"    {{{'true' if kind == 'view' else 'false'}, {cpp_string(obj.name)}, historyShape{n}Columns, "
                       f"{len(cols)}, {cons_ref}, {stmt}}},")
    cpp.append("constexpr HistoryShapeSource historyShapeSources[] = {")
    cpp += sources
    cpp += ["};", "}  // namespace", "",
            "const std::vector<HistoryShape>& historyShapes() {",
            "    static const std::vector<HistoryShape> shapes = [] {",
            "        std::vector<HistoryShape> out;",
            "        out.reserve(std::size(historyShapeSources));",
            "        for (const auto& s : historyShapeSources) {",
            "            out.push_back({s.view, s.name, {s.columns, s.columns + s.columnCount},",
            "                           {s.constraints, s.constraints + s.constraintCount}, s.statement});",
            "        }",
            "        return out;", "    }();", "    return shapes;", "}", ""]
    cpp += ["const std::vector<HistoryIndex>& historyIndexes() {", "    static const std::vector<HistoryIndex> indexes{"]
    for i in index_list:
        cpp.append(f"        {{{cpp_string(i.name)}, {cpp_string(i.table)}, {cpp_string(i.statement)}, {i.since}}},")
    cpp += ["    };", "    return indexes;", "}", ""]
    cpp += ["namespace {"]
    refs = []
    for version in sorted(history):
        parts = []
        for kind, name, obj in history[version]:
            if kind == "index":
                parts.append(f"{{HistoryEntityKind::Index, {index_ids[id(obj)]}}}")
            else:
                k = "View" if kind == "view" else "Table"
                parts.append(f"{{HistoryEntityKind::{k}, {shape_ids[id(obj)]}}}")
        if parts:
            cpp.append(f"constexpr HistoryEntity version{version}Entities[] = {{")
            for n in range(0, len(parts), 6):
                cpp.append("    " + ", ".join(parts[n:n + 6]) + ",")
            cpp.append("};")
            refs.append(f"    {{version{version}Entities, {len(parts)}}},")
        else:
            refs.append("    {nullptr, 0},")
    cpp += ["struct EntityList {", "    const HistoryEntity* entities;", "    std::size_t count;", "};",
            "constexpr EntityList versionEntityLists[] = {"] + refs + ["};", "}  // namespace", ""]
    cpp += ["const std::vector<HistoryEntity>& historyEntities(int version) {",
            "    static const std::vector<std::vector<HistoryEntity>> versions = [] {",
            "        std::vector<std::vector<HistoryEntity>> out;",
            "        for (const auto& l : versionEntityLists) out.emplace_back(l.entities, l.entities + l.count);",
            "        return out;", "    }();",
            "    static const std::vector<HistoryEntity> none;",
            f"    const int at = version - {min(history) if history else current};",
            "    if (at < 0 || at >= static_cast<int>(versions.size())) return none;",
            "    return versions[static_cast<std::size_t>(at)];", "}", ""]
    return "\n".join(h) + "\n", "\n".join(cpp) + "\n"


def write_if_changed(path, text):
    # Always rewritten, so the build sees the outputs newer than the description.
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    try:
        current, tables, enums, converters, history = parse(sorted(argv[2:]))
        enums_h = gen_enums(enums, converters)
        tables_h, tables_cpp, areas = gen_tables(current, tables, enums, converters)
        history_h, history_cpp = gen_history(current, tables, history)
        tables_h = tables_h.replace("}  // namespace brelo::db\n", history_h + "}  // namespace brelo::db\n", 1)
        tables_cpp = tables_cpp.rstrip("\n")
        tables_cpp = tables_cpp[:tables_cpp.rindex("}  // namespace brelo::db")] + history_cpp + "}  // namespace brelo::db\n"
    except DescriptionError as e:
        print(f"schema description: {e}", file=sys.stderr)
        return 1
    os.makedirs(out, exist_ok=True)
    write_if_changed(os.path.join(out, "enums.h"), enums_h)
    write_if_changed(os.path.join(out, "schema_catalog.h"), tables_h)
    write_if_changed(os.path.join(out, "schema_catalog.cpp"), tables_cpp)
    for area, (area_h, area_cpp) in areas.items():
        write_if_changed(os.path.join(out, f"tables_{area}.h"), area_h)
        write_if_changed(os.path.join(out, f"tables_{area}.cpp"), area_cpp)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
