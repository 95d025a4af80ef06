#!/usr/bin/env python3
"""Generates record types from a declarative description file (.def).

Usage: gen_records.py <description.def> <out-header> <out-source> <header-include-path>

One line format serves three families of records:
  - `model` blocks: the device configuration models (lenient JSON readers, text form, hash;
    see app/features/unified_configuration/codegen/config_models.def);
  - `record` blocks: stored rows with their fixed JSON forms (row mapping, strict JSON
    readers; see app/features/device_storage/records.def);
  - `value` blocks: read models (optional fields, JSON keys in a fixed order, lenient or strict
    JSON readers, equality that may leave fields out, hash, text form, row mappers named after
    the queries they serve; see app/features/catalogue/domain/*.def), and `reader` blocks:
    strict JSON readers of existing row records.
A description holds blocks of one family only.
"""
import os
import re
import sys

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char",
    "class", "const", "continue", "default", "delete", "do", "double", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
    "int", "long", "mutable", "namespace", "new", "noexcept", "not", "operator", "or",
    "private", "protected", "public", "register", "return", "short", "signed", "sizeof",
    "static", "struct", "switch", "template", "this", "throw", "true", "try", "typedef",
    "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
    "while", "xor",
}


class Enum:
    def __init__(self, name, members):
        self.name = name
        self.members = members  # [(member, wire)]


class Field:
    def __init__(self, name, kind, attrs, flags, key):
        self.name = name
        self.kind = kind
        self.attrs = attrs
        self.flags = flags
        self.explicit_key = key
        self.key = key or re.sub(r"([A-Z])", r"_\1", name).lower()
        self.cpp = name + "_" if name in CPP_KEYWORDS else name

    @property
    def default(self):
        return self.attrs.get("default")

    @property
    def required(self):
        return "required" in self.flags


class Model:
    def __init__(self, name, attrs):
        self.name = name
        self.attrs = attrs
        self.fields = []


DEF_NAME = "description"


def split_attributes(tokens):
    """`key=value` tokens into a dict, the other tokens into a set of flags."""
    attrs, flags = {}, set()
    for t in tokens:
        if "=" in t:
            k, v = t.split("=", 1)
            attrs[k] = v
        else:
            flags.add(t)
    return attrs, flags


def fail(lineno, msg):
    sys.exit(f"{DEF_NAME}:{lineno}: {msg}")


class Description:
    def __init__(self):
        self.enums, self.models, self.externs = {}, {}, []
        self.records, self.includes = {}, []
        self.values, self.readers, self.namespace, self.usings = {}, {}, None, []
        self.forwards, self.source_includes = [], []


def parse(path):
    d = Description()
    enums, models, externs = d.enums, d.models, d.externs
    current = None
    doc = []
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            if raw.strip().startswith("//"):
                doc.append(raw.strip())
                continue
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            if line.startswith("using "):
                d.usings.append(line.split()[1])
                current = None
            elif line.startswith("namespace "):
                d.namespace = line.split()[1]
                current = None
            elif line.startswith("value ") or line.startswith("reader "):
                toks = line.split()
                attrs, flags = split_attributes(toks[2:])
                table = d.values if toks[0] == "value" else d.readers
                if toks[1] in d.values or toks[1] in d.readers:
                    fail(lineno, f"{toks[1]} described twice")
                current = table[toks[1]] = Model(toks[1], attrs)
                current.flags, current.doc, current.maps = flags, doc, []
                current.froms, current.declares = [], []
                doc = []
            elif line.startswith("  map "):
                if current is None or not hasattr(current, "maps"):
                    fail(lineno, "a map belongs to a value block")
                toks = line.split()
                pairs = []
                for t in toks[2:]:
                    required = t.endswith("!")
                    field, _, column = t.rstrip("!").partition("=")
                    pairs.append((field, column or field, required))
                current.maps.append((toks[1], pairs))
            elif line.startswith("  from ") or line.startswith("  declare "):
                if current is None or not hasattr(current, "maps"):
                    fail(lineno, "a from or declare line belongs to a value block")
                if line.startswith("  from "):
                    toks = line.split()
                    if len(toks) != 3:
                        fail(lineno, "from <function> <row record>")
                    current.froms.append((toks[1], toks[2]))
                else:
                    current.declares.append((doc, line.strip()[len("declare "):]))
                    doc = []
            elif line.startswith("include "):
                d.includes.append(line.split()[1])
                current = None
            elif line.startswith("forward "):
                d.forwards.append(line.split()[1])
                current = None
            elif line.startswith("source_include "):
                d.source_includes.append(line.split()[1])
                current = None
            elif line.startswith("record "):
                toks = line.split()
                attrs, flags = split_attributes(toks[2:])
                if toks[1] in d.records:
                    fail(lineno, f"record {toks[1]} described twice")
                current = d.records[toks[1]] = Model(toks[1], attrs)
                current.flags, current.doc = flags, doc
                doc = []
            elif line.startswith("enum "):
                head, body = line[5:].split(":", 1)
                members = [tuple(tok.split("=", 1)) for tok in body.split()]
                enums[head.strip()] = Enum(head.strip(), members)
                current = None
            elif line.startswith("extern "):
                externs.append(line.split()[1])
                current = None
            elif line.startswith("model "):
                toks = line.split()
                attrs = dict(t.split("=", 1) for t in toks[2:])
                if toks[1] in models:
                    fail(lineno, f"model {toks[1]} described twice")
                current = models[toks[1]] = Model(toks[1], attrs)
            elif line.startswith("  "):
                if current is None:
                    fail(lineno, "field outside a model")
                toks = line.split()
                attrs, flags, key = {}, set(), None
                for t in toks[2:]:
                    if t.startswith("@"):
                        key = t[1:]
                    elif "=" in t:
                        k, v = t.split("=", 1)
                        attrs[k] = v
                    else:
                        flags.add(t)
                current.fields.append(Field(toks[0], toks[1], attrs, flags, key))
                current.fields[-1].doc, doc = doc, []
            else:
                fail(lineno, f"cannot read: {line}")
    families = [bool(d.records), bool(d.models or d.enums or d.externs), bool(d.values or d.readers)]
    if sum(families) > 1:
        sys.exit(f"{DEF_NAME}: records, configuration models and value records cannot share a description")
    if (d.values or d.readers) and not d.namespace:
        sys.exit(f"{DEF_NAME}: value records name their namespace")
    return d


def model_deps(field):
    k = field.kind
    for prefix in ("model:", "map:", "list:"):
        if k.startswith(prefix):
            rest = k[len(prefix):]
            if not rest.startswith("enum:") and rest not in ("text", "int"):
                return [rest]
    if k == "bankaccounts":
        return ["InvoiceBankAccountConfigModel"]
    return []


def topo(models, externs):
    order, seen = [], set(externs)

    def visit(name, stack):
        if name in seen:
            return
        if name in stack:
            sys.exit(f"{DEF_NAME}: cycle through {name}")
        if name not in models:
            sys.exit(f"{DEF_NAME}: unknown model {name}")
        for f in models[name].fields:
            for d in model_deps(f):
                visit(d, stack | {name})
        seen.add(name)
        order.append(models[name])

    for name in models:
        visit(name, set())
    return order


def fnv(name):
    h = 0xCBF29CE484222325
    for b in name.encode():
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def cpp_type(f):
    k, has_default = f.kind, f.default is not None
    scalar = {"text": "std::string", "ltext": "std::string", "anytext": "std::string",
              "bool": "bool", "lbool": "bool", "authchain": "bool",
              "int": "std::int64_t", "double": "double"}
    if k in scalar:
        t = scalar[k]
        return t if has_default else f"std::optional<{t}>"
    if k == "feepct":
        return "double"
    if k.startswith("enum:"):
        t = k[5:]
        return t if has_default else f"std::optional<{t}>"
    if k.startswith("model:"):
        return f"std::shared_ptr<const {k[6:]}>"
    if k.startswith("map:"):
        return f"std::optional<std::map<std::string, std::shared_ptr<const {k[4:]}>>>"
    if k.startswith("list:"):
        e = k[5:]
        et = {"text": "std::string", "int": "std::int64_t"}.get(e, e[5:] if e.startswith("enum:") else e)
        t = f"std::vector<{et}>"
        return t if has_default else f"std::optional<{t}>"
    if k == "bankaccounts":
        return "std::vector<InvoiceBankAccountConfigModel>"
    sys.exit(f"unknown kind {k}")


def default_init(f):
    d = f.default
    if f.kind == "feepct":
        return " = 0.0"
    if d is None:
        return ""
    if f.kind == "text":
        return f" = std::string({d})"
    if d == "{}":
        return "{}"
    return f" = {d}"


def read_enum(enum, mode, src, key, ind):
    """Code that turns the present JSON value `src` into an optional enum value `e`."""
    p = f"parse{enum.name}"
    if mode == "fail":
        return [f"{ind}if (!{src}.is_string()) throwTypeError(path, \"{key}\", \"a text\", {src});",
                f"{ind}const auto e = {p}({src}.get_ref<const std::string&>());",
                f"{ind}if (!e) throwUnlisted(path, \"{key}\", \"{enum.name}\");"]
    if mode == "null":
        return [f"{ind}const std::optional<{enum.name}> e = {src}.is_string() ? {p}({src}.get_ref<const std::string&>()) : std::nullopt;"]
    if mode == "nulltext":
        return [f"{ind}if (!{src}.is_string()) throwTypeError(path, \"{key}\", \"a text\", {src});",
                f"{ind}const auto e = {p}({src}.get_ref<const std::string&>());"]
    # any unlisted value gives the named member
    return [f"{ind}std::optional<{enum.name}> e = {src}.is_string() ? {p}({src}.get_ref<const std::string&>()) : std::nullopt;",
            f"{ind}if (!e) e = {enum.name}::{mode};"]


def gen_read(f, enums):
    k, key, tgt = f.kind, f.key, f"m.{f.cpp}"
    if k == "feepct":
        return [f"    {tgt} = feePercentageFromJson(presentValue(object, \"{key}\"));"]
    if k == "authchain":
        return [f"    {tgt} = readAuthRequired(object);"]
    if k == "bankaccounts":
        return [f"    {tgt} = readInvoiceBankAccounts(presentValue(object, \"{key}\"));"]
    body = []
    I = "        "
    if k in ("text", "bool", "int", "double"):
        fn = {"text": "readText", "bool": "readFlag", "int": "readWholeNumber", "double": "readRealNumber"}[k]
        body.append(f"{I}{tgt} = {fn}(*v, path, \"{key}\");")
    elif k == "ltext":
        body.append(f"{I}{tgt} = lenientText(*v);")
    elif k == "lbool":
        body.append(f"{I}{tgt} = lenientFlag(*v);")
    elif k == "anytext":
        body.append(f"{I}{tgt} = anyValueText(*v);")
    elif k.startswith("enum:"):
        enum = enums[k[5:]]
        body += read_enum(enum, f.attrs.get("unknown", "fail"), "(*v)", key, I)
        body.append(f"{I}{tgt} = e;" if f.default is None else f"{I}if (e) {tgt} = *e;")
    elif k.startswith("model:"):
        t = k[6:]
        body += [f"{I}requireObject(*v, path, \"{key}\");",
                 f"{I}const JsonPath child{{path, \"{key}\"}};",
                 f"{I}{tgt} = std::make_shared<const {t}>({t}::fromJson(*v, &child));"]
    elif k.startswith("map:"):
        t = k[4:]
        body += [f"{I}requireObject(*v, path, \"{key}\");",
                 f"{I}const JsonPath child{{path, \"{key}\"}};",
                 f"{I}std::map<std::string, std::shared_ptr<const {t}>> entries;",
                 f"{I}for (const auto& item : v->items()) {{",
                 f"{I}    requireObject(item.value(), &child, item.key());",
                 f"{I}    const JsonPath entryPath{{&child, item.key()}};",
                 f"{I}    entries.insert_or_assign(item.key(), std::make_shared<const {t}>({t}::fromJson(item.value(), &entryPath)));",
                 f"{I}}}",
                 f"{I}{tgt} = std::move(entries);"]
    elif k.startswith("list:"):
        e = k[5:]
        et = cpp_type(f).removeprefix("std::optional<").removesuffix(">") if f.default is None else cpp_type(f)
        body += [f"{I}requireArray(*v, path, \"{key}\");",
                 f"{I}const JsonPath child{{path, \"{key}\"}};",
                 f"{I}{et} list;",
                 f"{I}list.reserve(v->size());",
                 f"{I}std::size_t index = 0;",
                 f"{I}for (const auto& element : *v) {{",
                 f"{I}    const std::string indexKey = std::to_string(index++);"]
        J = I + "    "
        if e == "text":
            body.append(f"{J}list.push_back(readText(element, &child, indexKey));")
        elif e == "int":
            body.append(f"{J}list.push_back(readWholeNumber(element, &child, indexKey));")
        elif e.startswith("enum:"):
            enum = enums[e[5:]]
            mode = f.attrs.get("unknown", "fail")
            body.append(f"{J}if (element.is_null()) throwTypeError(&child, indexKey, \"a value\", element);")
            if mode == "fail":
                body += [f"{J}if (!element.is_string()) throwTypeError(&child, indexKey, \"a text\", element);",
                         f"{J}const auto e = parse{enum.name}(element.get_ref<const std::string&>());",
                         f"{J}if (!e) throwUnlisted(&child, indexKey, \"{enum.name}\");",
                         f"{J}list.push_back(*e);"]
            else:
                body += [f"{J}const auto e = element.is_string() ? parse{enum.name}(element.get_ref<const std::string&>()) : std::nullopt;",
                         f"{J}list.push_back(e ? *e : {enum.name}::{mode});"]
        else:
            body += [f"{J}requireObject(element, &child, indexKey);",
                     f"{J}const JsonPath elementPath{{&child, indexKey}};",
                     f"{J}list.push_back({e}::fromJson(element, &elementPath));"]
        body += [f"{I}}}", f"{I}{tgt} = std::move(list);"]
    else:
        sys.exit(f"unknown kind {k}")
    out = [f"    if (const Json* v = presentValue(object, \"{key}\")) {{"] + body
    if f.required:
        out.append(f"    }} else {{\n        throwMissing(path, \"{key}\");\n    }}")
    else:
        out.append("    }")
    return out


def text_value(f):
    mask = f.attrs.get("mask")
    if mask == "stars":
        return f"maskedStars({f.cpp})"
    if mask == "last4":
        return f"maskedLastFour({f.cpp})"
    return f"cfgText({f.cpp})"


def generate_config(enums, models, externs, include_path):
    order = topo(models, externs)
    h, c = [], []
    h += [f"// Generated from {DEF_NAME} by gen_records.py. Do not edit.",
          "#pragma once", "",
          '#include "app/features/unified_configuration/domain/config_support.h"',
          '#include "app/features/unified_configuration/domain/points_model.h"',
          '#include "app/features/unified_configuration/domain/z_reading_schedule_config_model.h"',
          "", "namespace brelo::unified_config {", ""]
    c += [f"// Generated from {DEF_NAME} by gen_records.py. Do not edit.",
          f'#include "{include_path}"', "", "namespace brelo::unified_config {", ""]

    for e in enums.values():
        members = ", ".join(m for m, _ in e.members)
        h += [f"enum class {e.name} {{ {members} }};",
              f"std::string_view wireText({e.name} value);",
              f"std::string enumText({e.name} value);",
              f"inline std::size_t enumTypeHash({e.name}) {{ return 0x{fnv(e.name):016x}ULL; }}",
              f"std::optional<{e.name}> parse{e.name}(std::string_view wire);", ""]
        c += [f"std::string_view wireText({e.name} value) {{", "    switch (value) {"]
        c += [f"    case {e.name}::{m}: return \"{w}\";" for m, w in e.members]
        c += ["    }", '    return {};', "}", "",
              f"std::string enumText({e.name} value) {{", "    switch (value) {"]
        c += [f"    case {e.name}::{m}: return \"{e.name}.{m}\";" for m, _ in e.members]
        c += ["    }", '    return {};', "}", "",
              f"std::optional<{e.name}> parse{e.name}(std::string_view wire) {{"]
        c += [f"    if (wire == \"{w}\") return {e.name}::{m};" for m, w in e.members]
        c += ["    return std::nullopt;", "}", ""]

    for m in order:
        h.append(f"struct {m.name};")
    h.append("")

    for m in order:
        h.append(f"struct {m.name} {{")
        for f in m.fields:
            h.append(f"    {cpp_type(f)} {f.cpp}{default_init(f)};")
        h += ["",
              f"    static constexpr std::string_view kTypeName = \"{m.name}\";",
              f"    static constexpr std::size_t kFieldCount = {len(m.fields)};",
              "    // Throws ConfigTypeError when a value has a kind its field does not accept.",
              f"    static {m.name} fromJson(const Json& object, const JsonPath* path = nullptr);",
              "    Json toJson() const;",
              "    std::string toString() const;",
              "    std::size_t hash() const;",
              f"    bool operator==(const {m.name}& other) const;",
              "};", ""]

        # fromJson
        c += [f"{m.name} {m.name}::fromJson(const Json& object, const JsonPath* path) {{",
              '    if (!object.is_object()) throwTypeError(path, {}, "an object", object);',
              f"    {m.name} m;"]
        for f in m.fields:
            c += gen_read(f, enums)
        c += ["    return m;", "}", ""]
        # toJson
        c += [f"Json {m.name}::toJson() const {{", "    Json out = Json::object();"]
        c += [f"    out[\"{f.key}\"] = cfgJson({f.cpp});" for f in m.fields]
        c += ["    return out;", "}", ""]
        # text form
        shown = m.attrs.get("text")
        fields = [next(f for f in m.fields if f.name == n) for n in shown.split(",")] if shown else m.fields
        c += [f"std::string {m.name}::toString() const {{",
              f"    std::string out = \"{m.name}(\";"]
        for i, f in enumerate(fields):
            sep = ", " if i else ""
            c.append(f"    out += \"{sep}{f.name}: \";")
            c.append(f"    out += {text_value(f)};")
        c += ["    out += ')';", "    return out;", "}", ""]
        # hash
        c += [f"std::size_t {m.name}::hash() const {{",
              f"    std::size_t seed = 0x{fnv(m.name):016x}ULL;"]
        c += [f"    cfgHash(seed, {f.cpp});" for f in m.fields]
        c += ["    return seed;", "}", ""]
        # equality
        cond = " &&\n           ".join(f"cfgEq({f.cpp}, other.{f.cpp})" for f in m.fields) or "true"
        c += [f"bool {m.name}::operator==(const {m.name}& other) const {{",
              "    if (this == &other) return true;",
              f"    return {cond};", "}", ""]

    if "InvoiceBankAccountConfigModel" in models:
        h += ["// Reads \"bank_accounts\": never fails; skips what is not an account.",
              "std::vector<InvoiceBankAccountConfigModel> readInvoiceBankAccounts(const Json* value);", ""]
    h += ["}  // namespace brelo::unified_config", ""]
    c += ["}  // namespace brelo::unified_config", ""]
    return "\n".join(h), "\n".join(c)


# ---- Stored row records ------------------------------------------------------------------
#
# A field's kind says its C++ type and its JSON form; a trailing `?` makes it optional
# (JSON null when absent, unless the kind says otherwise).
#   text            std::string; JSON text
#   int             std::int64_t; JSON integer
#   time?           std::int64_t (microseconds since the epoch); ISO-8601 text
#   flag            bool; JSON boolean; read true from JSON true or the number 1
#   flag01          bool; the number 1 or 0 (absent writes 0); read true only from the number 1
#   flag01n         optional bool; 1 or 0, null when absent; read: null is none, else as `flag`
#   code:<E>        enumeration written as its stored code; read through conv=<Converter>,
#                   an unknown code reading as none
#   name:<E>        enumeration written as its member name (never read)
#   list:text, list:json, list:<Record>   optional lists (never read)
# Field flags: `required` (a `time?` that fromJson requires), `nocolumn` (not a column of
# the row: map() leaves it as it is). `default=<C++ value>` initialises the field.
# Record attributes: table=<Table> (map() from a result row), row=<db record> (fromRecord()),
# order=<f1>,<f2>,... (JSON key order when it is not the field order), eq=json (equality of
# the JSON forms); flags `json` (toJson()) and `fromjson` (fromJson()).

ROW_SCALARS = {"text": "std::string", "int": "std::int64_t", "time": "std::int64_t",
               "flag": "bool", "flag01": "bool", "flag01n": "bool"}


def row_kind(f):
    return f.kind.removesuffix("?"), f.kind.endswith("?")


def row_cpp_type(f):
    k, opt = row_kind(f)
    if k in ROW_SCALARS:
        t = ROW_SCALARS[k]
    elif k.startswith("code:") or k.startswith("name:"):
        t = k[5:]
    elif k.startswith("list:"):
        e = k[5:]
        t = "std::vector<" + {"text": "std::string", "json": "nlohmann::ordered_json"}.get(e, e) + ">"
    else:
        sys.exit(f"{DEF_NAME}: unknown kind {f.kind} of {f.name}")
    if k in ("flag01n", "time") and not opt:
        sys.exit(f"{DEF_NAME}: {f.name}: {k} is optional by nature; write {k}?")
    return f"std::optional<{t}>" if opt else t


def row_write(f):
    k, opt = row_kind(f)
    v = f.cpp
    if k in ("text", "int", "flag"):
        return f"orNull({v})" if opt else v
    if k == "time":
        return f"isoOrNull({v})"
    if k == "flag01":
        return f"Json({v}.value_or(false) ? 1 : 0)" if opt else f"Json({v} ? 1 : 0)"
    if k == "flag01n":
        return f"{v} ? Json(*{v} ? 1 : 0) : Json(nullptr)"
    if k.startswith("code:"):
        return f"{v} ? Json(std::string(enumCode(*{v}))) : Json(nullptr)" if opt else f"std::string(enumCode({v}))"
    if k.startswith("name:"):
        return f"{v} ? Json(std::string(enumName(*{v}))) : Json(nullptr)" if opt else f"std::string(enumName({v}))"
    if k.startswith("list:"):
        e = k[5:]
        if not opt:
            sys.exit(f"{DEF_NAME}: {f.name}: lists are optional")
        if e in ("text", "json"):
            return f"{v} ? Json(*{v}) : Json(nullptr)"
        return f"recordListOrNull({v})"
    sys.exit(f"{DEF_NAME}: unknown kind {f.kind}")


def row_read(f, owner):
    k, opt = row_kind(f)
    key, tgt = f.key, f"out.{f.cpp}"
    args = f'json, "{key}", owner'
    if k == "text":
        return [f"    {tgt} = json_read::{'optionalText' if opt else 'text'}({args});"]
    if k == "int":
        return [f"    {tgt} = json_read::{'optionalInteger' if opt else 'integer'}({args});"]
    if k == "time":
        return [f"    {tgt} = json_read::{'time' if f.required else 'optionalTime'}({args});"]
    if k == "flag":
        return [f'    {tgt} = json_read::isTrueOrOne(json, "{key}");']
    if k == "flag01":
        return [f'    {tgt} = json_read::isOne(json, "{key}");']
    if k == "flag01n":
        return [f'    if (!json_read::at(json, "{key}").is_null()) {{',
                f'        {tgt} = json_read::isTrueOrOne(json, "{key}");',
                "    }"]
    if k.startswith("code:"):
        conv = f.attrs.get("conv") or sys.exit(f"{DEF_NAME}: {owner}.{f.name}: code fields name their conv=")
        if not opt:
            sys.exit(f"{DEF_NAME}: {owner}.{f.name}: a code read from JSON is optional")
        return [f"    if (const auto text = json_read::optionalText({args})) {{",
                f"        {tgt} = conv::{conv}::read(SqlValue(*text));",
                "    }"]
    sys.exit(f"{DEF_NAME}: {owner}.{f.name}: fromJson cannot read kind {f.kind}")


def row_default(f):
    d = f.default
    return "" if d is None else f" = {d}"


def generate_records(d, include_path):
    records = list(d.records.values())
    uses = {"optional": False, "cstdint": False, "string": False, "vector": False, "string_view": False,
            "json": False}
    for r in records:
        if "json" in r.flags or "fromjson" in r.flags or r.attrs.get("eq") == "json":
            uses["json"] = True
        if "table" in r.attrs:
            uses["string_view"] = True
        for f in r.fields:
            t = row_cpp_type(f)
            uses["optional"] |= "std::optional" in t
            uses["cstdint"] |= "std::int64_t" in t
            uses["string"] |= "std::string" in t
            uses["vector"] |= "std::vector" in t
            uses["json"] |= "nlohmann::" in t

    h = [f"// Generated from {DEF_NAME} by gen_records.py. Do not edit.", "#pragma once", ""]
    h += [f'#include "{i}"' for i in d.includes]
    if d.includes:
        h.append("")
    if uses["json"]:
        h += ["#include <nlohmann/json.hpp>", ""]
    h += [f"#include <{n}>" for n in ("cstdint", "optional", "string", "string_view", "vector") if uses[n]]
    h += ["", "namespace brelo::db::models {", ""]

    reads = any("fromjson" in r.flags for r in records)
    times = any(row_kind(f)[0] == "time" for r in records for f in r.fields if "json" in r.flags)
    lists = any(row_kind(f)[0].startswith("list:") and row_kind(f)[0][5:] not in ("text", "json")
                for r in records for f in r.fields)
    c = [f"// Generated from {DEF_NAME} by gen_records.py. Do not edit.", f'#include "{include_path}"', ""]
    if times:
        c.append('#include "app/database/models/iso_time.h"')
    if reads:
        c.append('#include "app/database/models/json_read.h"')
    if any("json" in r.flags for r in records):
        c.append('#include "app/database/models/json_write.h"')
    c += ["", "namespace brelo::db::models {", ""]
    if any("json" in r.flags for r in records):
        c += ["namespace {", "", "using Json = nlohmann::ordered_json;", "using json_write::orNull;", ""]
        if lists:
            c += ["template <typename T>",
                  "Json recordListOrNull(const std::optional<std::vector<T>>& list) {",
                  "    if (!list) return nullptr;",
                  "    Json out = Json::array();",
                  "    for (const auto& item : *list) out.push_back(item.toJson());",
                  "    return out;",
                  "}", ""]
        c += ["}  // namespace", ""]

    for r in records:
        n = r.name
        by_name = {f.name: f for f in r.fields}
        if "order" in r.attrs and sorted(r.attrs["order"].split(",")) != sorted(by_name):
            sys.exit(f"{DEF_NAME}: {n}: order= must name every field once")
        order = [by_name[x] for x in r.attrs["order"].split(",")] if "order" in r.attrs else r.fields
        h += [f"{line}" for line in r.doc]
        h.append(f"struct {n} {{")
        for f in r.fields:
            h += [f"    {line}" for line in f.doc]
            h.append(f"    {row_cpp_type(f)} {f.cpp}{row_default(f)};")
        h.append("")
        if "row" in r.attrs:
            h.append(f"    static {n} fromRecord(const {r.attrs['row']}& row);")
        if "table" in r.attrs:
            h += ["    // Reads a result row (columns under `prefix.` when a prefix is given).",
                  f"    static {n} map(const RowView& row, std::string_view prefix = {{}});"]
        if "json" in r.flags:
            h.append("    nlohmann::ordered_json toJson() const;")
        if "fromjson" in r.flags:
            h += ["    // Throws std::invalid_argument naming the key whose value it cannot read.",
                  f"    static {n} fromJson(const nlohmann::ordered_json& json);"]
        if r.attrs.get("eq") == "json":
            h.append(f"    bool operator==(const {n}& other) const {{ return toJson() == other.toJson(); }}")
        else:
            h.append(f"    bool operator==(const {n}&) const = default;")
        h += ["};", ""]

        columns = [f for f in r.fields if "nocolumn" not in f.flags]
        if "row" in r.attrs:
            c += [f"{n} {n}::fromRecord(const {r.attrs['row']}& row) {{", f"    {n} out;"]
            c += [f"    out.{f.cpp} = row.{f.cpp};" for f in columns]
            c += ["    return out;", "}", ""]
        if "table" in r.attrs:
            c.append(f"{n} {n}::map(const RowView& row, std::string_view prefix) {{")
            if "row" in r.attrs:
                c.append(f"    return fromRecord({r.attrs['table']}::map(row, prefix));")
            else:
                c += [f"    const auto record = {r.attrs['table']}::map(row, prefix);", f"    {n} out;"]
                c += [f"    out.{f.cpp} = record.{f.cpp};" for f in columns]
                c.append("    return out;")
            c += ["}", ""]
        if "json" in r.flags:
            c += [f"Json {n}::toJson() const {{", "    Json json = Json::object();"]
            c += [f'    json["{f.key}"] = {row_write(f)};' for f in order]
            c += ["    return json;", "}", ""]
        if "fromjson" in r.flags:
            c += [f"{n} {n}::fromJson(const Json& json) {{",
                  f'    static constexpr std::string_view owner = "{n}";',
                  f"    {n} out;"]
            for f in order:
                c += row_read(f, n)
            c += ["    return out;", "}", ""]

    h += ["}  // namespace brelo::db::models", ""]
    c += ["}  // namespace brelo::db::models", ""]
    return "\n".join(h), "\n".join(c)


# ---- Value records (read models) -----------------------------------------------------------
#
#   namespace <C++ namespace>                the namespace of every block of the description
#   using <qualified name>                   a name the records use unqualified
#   include <header>                         a header the records use
#   forward <namespace>::<Name>              a struct the header only names (declared ahead)
#   source_include <header>                  a header the generated source alone uses
#   value <Name> [json] [fromjson] [read=lenient|strict] [order=<f1>,...] [nohash]
#     <field> <kind> [@<json key>] [required] [extra] [json=code|name|ms|iso] [conv=<Converter>]
#             [unknown=none|list|member:<m>]
#     map <function> <field>[=<column>][!] ...
#     from <function> <row record>
#     declare <member declaration>
#   reader <function> type=<C++ record> [read=strict|lenient]
#     <field> <kind> [@<json key>] [required]
#
# Kinds: int (std::int64_t), real (double), text (std::string), bool, time (std::int64_t µs
# since the epoch), enum:<E>, record:<Type> (a nested record with toJson(), toString() and
# ==, and hash() unless the owner is `nohash`). A field is std::optional unless `required`.
# The JSON key is the field name unless `@key` gives it; `order=` gives the key order when it
# is not the field order. JSON forms: an absent value is null; a time as ISO-8601 text
# (json=iso, the default) or as whole milliseconds rounded down (json=ms); an enumeration as
# its member name (json=name, the default) or its stored code (json=code).
# Equality, hash and text form ("Name(f: v, g: v)", absent as null, an enumeration as
# "Enum.member") cover every field but the `extra` ones, in field order.
# JSON readers: a missing key or null gives an absent field (a `required` one fails, unless it
# has a `default=`, which it then keeps); an int
# takes the whole part of any number (lenient) or only an integer (strict); a time takes whole
# milliseconds or a date-and-time text; an enumeration one of its stored codes (json=code,
# where `unknown=none` reads any other text as absent) or one of its member names; a value of any
# other kind fails with std::invalid_argument naming the record and the key.
# `map` writes a static function that reads one result row: each listed field from the column
# of its name (or `=<column>`), `!` making a null or missing column fail the mapping; an
# enumeration goes through conv=<Converter>, a time is the stored µs. Unlisted fields stay
# absent.
# `from` writes a static function that copies every compared field from the field of the same
# name of a row record (value_support.h's `carry`: a value into an optional, stored µs into a
# time marked UTC), so the row's field order does not matter and its extra fields are dropped.
# `declare` puts a member declaration into the record as it is written; the code beside the
# description defines it.
# Further kinds: mtime (brelo::MarkedTime: an instant marked UTC or local, read only from a
# date-and-time text, written without "Z" when local; a row's µs are marked UTC), list:text
# (std::vector<std::string>, a JSON array of texts) and list:record:<Type> (std::vector of a
# record with toJson(), static fromJson(), toString() and hash()). Further enumeration
# readers: unknown=list (an unknown code fails naming every code), unknown=member:<m>
# (any other text reads as member <m>, which is written by its member name) and
# unknown=fallback:<m> (any other text reads as member <m>, written by its code like every
# member).

VALUE_SCALARS = {"int": "std::int64_t", "real": "double", "text": "std::string", "bool": "bool",
                 "time": "std::int64_t", "mtime": "brelo::MarkedTime", "list:text": "std::vector<std::string>"}


def value_base_type(f):
    k = f.kind
    if k in VALUE_SCALARS:
        return VALUE_SCALARS[k]
    if k.startswith("enum:") or k.startswith("record:"):
        return k.split(":", 1)[1]
    if k.startswith("list:record:"):
        return f"std::vector<{k[len('list:record:'):]}>"
    sys.exit(f"{DEF_NAME}: unknown kind {k} of {f.name}")


def value_type(f):
    t = value_base_type(f)
    return t if f.required else f"std::optional<{t}>"


def value_key(f):
    return (f.explicit_key or f.name) if f.attrs.get("@") else (f.explicit_key or f.name)


def value_json(f):
    k, v = f.kind, f.cpp
    inner = "*" + v if not f.required else v
    if k == "time":
        expr = f"Json(rv::floorMillis({inner}))" if f.attrs.get("json") == "ms" else f"Json(isoTextFromMicros({inner}))"
    elif k == "mtime":
        expr = f"Json(brelo::db::models::isoTextFromMarked({inner}))"
    elif k.startswith("list:record:"):
        expr = f"rv::jsonArray({inner})"
    elif k.startswith("enum:") and f.attrs.get("unknown", "").startswith("member:"):
        expr = f"Json(rv::codeOrName({inner}, {k[5:]}::{f.attrs['unknown'][7:]}))"
    elif k.startswith("enum:"):
        how = "enumCode" if f.attrs.get("json") == "code" else "enumName"
        expr = f"Json(std::string({how}({inner})))"
    elif k.startswith("record:"):
        expr = f"Json({v}.toJson())" if f.required else f"Json({v}->toJson())"
    else:
        expr = f"Json({inner})"
    return expr if f.required else f"{v} ? {expr} : Json(nullptr)"


def value_text(f):
    v = f.cpp
    if f.kind == "time":
        return f"isoTextFromMicros({v})" if f.required else f"({v} ? isoTextFromMicros(*{v}) : std::string(\"null\"))"
    if f.kind.startswith("record:"):
        return f"{v}.toString()" if f.required else f"({v} ? {v}->toString() : std::string(\"null\"))"
    return f"rv::text({v})"


def value_read(f, owner, mode):
    k, key, tgt = f.kind, (f.explicit_key or f.name), f"out.{f.cpp}"
    args = f'json, "{key}", owner'
    if k == "int":
        fn = "json_read::optionalTruncated" if mode == "lenient" else "json_read::optionalInteger"
    elif k == "real":
        fn = "rv::optionalReal"
    elif k == "text":
        fn = "json_read::optionalText"
    elif k == "bool":
        fn = "rv::optionalFlag"
    elif k == "time":
        fn = "rv::optionalMillisOrIsoTime"
    elif k == "mtime":
        fn = "rv::optionalMarkedTime"
    elif k == "list:text":
        fn = "rv::optionalTextList"
    elif k.startswith("list:record:"):
        fn = f"rv::optionalRecordList<{k[len('list:record:'):]}>"
    elif k.startswith("enum:") and f.attrs.get("unknown", "").startswith("member:"):
        fn = f"rv::optionalCodeOr<{k[5:]}>"
        args += f", {k[5:]}::{f.attrs['unknown'][7:]}"
    elif k.startswith("enum:") and f.attrs.get("unknown", "").startswith("fallback:"):
        fn = f"rv::optionalCodeOr<{k[5:]}>"
        args += f", {k[5:]}::{f.attrs['unknown'][9:]}"
    elif k.startswith("enum:"):
        if f.attrs.get("json") != "code":
            fn = f"rv::optionalName<{k[5:]}>"
        elif f.attrs.get("unknown") == "none":
            fn = f"rv::optionalKnownCode<{k[5:]}>"
        elif f.attrs.get("unknown") == "list":
            fn = f"rv::optionalListedCode<{k[5:]}>"
        else:
            fn = f"rv::optionalCode<{k[5:]}>"
    else:
        sys.exit(f"{DEF_NAME}: {owner}.{f.name}: fromJson cannot read kind {k}")
    if not f.required:
        return [f"    {tgt} = {fn}({args});"]
    if f.default is not None:
        return [f"    if (auto read = {fn}({args})) {tgt} = std::move(*read);"]
    return [f"    if (auto read = {fn}({args})) {{",
            f"        {tgt} = std::move(*read);",
            "    } else {",
            f'        throw std::invalid_argument(std::string(owner) + ": \\"{key}\\" is required");',
            "    }"]


def value_column(f, column, required, owner):
    k = f.kind
    get = f'rv::column(row, "{column}", "{owner}", {"true" if required else "false"})'
    if k in ("int", "time"):
        conv = "readInteger({})"
    elif k == "mtime":
        conv = "brelo::MarkedTime::utcAt(readInteger({}))"
    elif k == "real":
        conv = "readReal({})"
    elif k == "text":
        conv = "readText({})"
    elif k == "bool":
        conv = "readBoolean({})"
    elif k.startswith("enum:"):
        c = f.attrs.get("conv") or sys.exit(f"{DEF_NAME}: {owner}.{f.name}: a mapped enumeration names its conv=")
        conv = f"conv::{c}::read({{}})"
    else:
        sys.exit(f"{DEF_NAME}: {owner}.{f.name}: a row cannot fill kind {k}")
    if required or f.required:
        return [f"    out.{f.cpp} = {conv.format(get)};"]
    return [f"    if (const auto& v = {get}; !isNull(v)) out.{f.cpp} = {conv.format('v')};"]


def generate_values(d, include_path):
    ns = d.namespace
    values, readers = list(d.values.values()), list(d.readers.values())
    h = [f"// Generated from {DEF_NAME} by gen_records.py. Do not edit.", "#pragma once", ""]
    h += [f'#include "{i}"' for i in d.includes]
    h += ['#include "app/database/models/value_support.h"', "",
          "#include <nlohmann/json.hpp>", "",
          "#include <cstddef>", "#include <cstdint>", "#include <optional>", "#include <string>",
          "#include <string_view>", ""]
    if any(k.startswith("list:") for r in values for k in (f.kind for f in r.fields)):
        h[h.index("#include <string_view>") + 1:h.index("#include <string_view>") + 1] = ["#include <vector>"]
    spaces = {}
    for fwd in d.forwards:
        space, _, name = fwd.rpartition("::")
        spaces.setdefault(space, []).append(name)
    for space, names in spaces.items():
        h += [f"namespace {space} {{"] + [f"struct {name};" for name in names] + ["}", ""]
    h += [f"namespace {ns} {{", ""]
    h += [f"using {u};" for u in d.usings] + ([""] if d.usings else [])
    c = [f"// Generated from {DEF_NAME} by gen_records.py. Do not edit.", f'#include "{include_path}"', "",
         '#include "app/database/converters.h"', '#include "app/database/models/iso_time.h"']
    c += [f'#include "{i}"' for i in d.source_includes]
    c += ["",
         "#include <stdexcept>", "#include <utility>", "", f"namespace {ns} {{", "",
         "using Json = nlohmann::ordered_json;",
         "using brelo::db::RowView;",
         "using brelo::db::isNull;",
         "using brelo::db::readBoolean;",
         "using brelo::db::readInteger;",
         "using brelo::db::readReal;",
         "using brelo::db::readText;",
         "namespace conv = brelo::db::conv;",
         "namespace rv = brelo::db::models::value;",
         "namespace json_read = brelo::db::models::json_read;",
         "using brelo::db::models::isoTextFromMicros;", ""]
    for r in values:
        n = r.name
        by_name = {f.name: f for f in r.fields}
        if "order" in r.attrs and sorted(r.attrs["order"].split(",")) != sorted(by_name):
            sys.exit(f"{DEF_NAME}: {n}: order= must name every field once")
        order = [by_name[x] for x in r.attrs["order"].split(",")] if "order" in r.attrs else r.fields
        compared = [f for f in r.fields if "extra" not in f.flags]
        h += r.doc
        h.append(f"struct {n} {{")
        for f in r.fields:
            h += [f"    {line}" for line in getattr(f, "doc", [])]
            init = f" = {f.default}" if f.default is not None else ("{}" if f.required else "")
            h.append(f"    {value_type(f)} {f.cpp}{init};")
        h += ["", f'    static constexpr std::string_view kTypeName = "{n}";']
        for name, pairs in r.maps:
            h.append(f"    static {n} {name}(const brelo::db::RowView& row);")
        for name, row in r.froms:
            h.append(f"    static {n} {name}(const {row}& row);")
        if "json" in r.flags:
            h.append("    nlohmann::ordered_json toJson() const;")
        if "fromjson" in r.flags:
            h += ["    // Throws std::invalid_argument naming the key whose value it cannot read.",
                  f"    static {n} fromJson(const nlohmann::ordered_json& json);"]
        h.append("    std::string toString() const;")
        if "nohash" not in r.flags:
            h.append("    std::size_t hash() const;")
        h.append(f"    bool operator==(const {n}& other) const;")
        if r.declares:
            h.append("")
            for ddoc, decl in r.declares:
                h += [f"    {line}" for line in ddoc] + [f"    {decl}"]
        h += ["};", ""]

        for name, pairs in r.maps:
            c += [f"{n} {n}::{name}(const RowView& row) {{", f"    {n} out;"]
            for field, column, required in pairs:
                if field not in by_name:
                    sys.exit(f"{DEF_NAME}: {n}.{name}: no field {field}")
                c += value_column(by_name[field], column, required, n)
            c += ["    return out;", "}", ""]
        for name, row in r.froms:
            c += [f"{n} {n}::{name}(const {row}& row) {{", f"    {n} out;"]
            c += [f"    rv::carry(out.{f.cpp}, row.{f.cpp});" for f in compared]
            c += ["    return out;", "}", ""]
        if "json" in r.flags:
            c += [f"Json {n}::toJson() const {{", "    Json json = Json::object();"]
            c += [f'    json["{(f.explicit_key or f.name)}"] = {value_json(f)};' for f in order]
            c += ["    return json;", "}", ""]
        if "fromjson" in r.flags:
            mode = r.attrs.get("read", "lenient")
            c += [f"{n} {n}::fromJson(const Json& json) {{",
                  f'    static constexpr std::string_view owner = "{n}";',
                  '    if (!json.is_object()) throw std::invalid_argument(std::string(owner) + ": not a JSON object");',
                  f"    {n} out;"]
            for f in order:
                c += value_read(f, n, mode)
            c += ["    return out;", "}", ""]
        c += [f"std::string {n}::toString() const {{", f'    std::string out = "{n}(";']
        for i, f in enumerate(compared):
            c.append(f'    out += "{", " if i else ""}{f.name}: " + {value_text(f)};')
        c += ["    return out + \")\";", "}", ""]
        if "nohash" not in r.flags:
            c += [f"std::size_t {n}::hash() const {{", f"    std::size_t seed = 0x{fnv(n):016x}ULL;"]
            for f in compared:
                if f.kind.startswith("record:"):
                    c.append(f"    rv::combine(seed, {f.cpp}.hash());" if f.required else
                             f"    rv::combine(seed, {f.cpp} ? {f.cpp}->hash() : 0);")
                else:
                    c.append(f"    rv::hashField(seed, {f.cpp});")
            c += ["    return seed;", "}", ""]
        cond = " &&\n           ".join(f"{f.cpp} == other.{f.cpp}" for f in compared) or "true"
        c += [f"bool {n}::operator==(const {n}& other) const {{", f"    return {cond};", "}", ""]

    for r in readers:
        n, t = r.name, r.attrs.get("type") or sys.exit(f"{DEF_NAME}: reader {r.name} names its type=")
        mode = r.attrs.get("read", "strict")
        h += r.doc
        h += ["// Throws std::invalid_argument naming the key whose value it cannot read.",
              f"{t} {n}(const nlohmann::ordered_json& json);", ""]
        owner = t.split("::")[-1]
        c += [f"{t} {n}(const Json& json) {{",
              f'    static constexpr std::string_view owner = "{owner}";',
              '    if (!json.is_object()) throw std::invalid_argument(std::string(owner) + ": not a JSON object");',
              f"    {t} out;"]
        for f in r.fields:
            c += value_read(f, owner, mode)
        c += ["    return out;", "}", ""]

    h += [f"}}  // namespace {ns}", ""]
    c += [f"}}  // namespace {ns}", ""]
    return "\n".join(h), "\n".join(c)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    global DEF_NAME
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    DEF_NAME = os.path.basename(sys.argv[1])
    d = parse(sys.argv[1])
    if d.values or d.readers:
        header, source = generate_values(d, sys.argv[4])
    elif d.records:
        header, source = generate_records(d, sys.argv[4])
    else:
        header, source = generate_config(d.enums, d.models, d.externs, sys.argv[4])
    write(sys.argv[2], header)
    write(sys.argv[3], source)


if __name__ == "__main__":
    main()
