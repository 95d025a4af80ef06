#pragma once

#include "app/database/enum_support.h"
#include "app/database/generated/enums.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Column converters that are not enumerations. Each has `read`/`fromSql` (stored value to
// program value), `write`/`toSql`, and the value's JSON and text forms for the records.

namespace brelo::db {

struct BxgyMovedAllocation {
    std::string id;
    std::int64_t amount = 0;
    bool operator==(const BxgyMovedAllocation&) const = default;
};

struct BxgyMovedChild {
    std::string id;
    std::string originId;
    bool operator==(const BxgyMovedChild&) const = default;
};

struct DefaultAddonSnapshot {
    std::string id;
    std::string name;
    bool operator==(const DefaultAddonSnapshot&) const = default;

    // {"id", "name"}; the reader throws std::invalid_argument unless both are strings.
    nlohmann::ordered_json toJson() const;
    static DefaultAddonSnapshot fromJson(const nlohmann::ordered_json& json);
    // "DefaultAddonSnapshot(id: 1, name: Ice)".
    std::string toString() const;
    std::size_t hash() const;
};

// A receipt template's layout: three ordered lists of items, each item kept as its JSON
// object (the receipt layouts give the items their meaning).
struct ReceiptTemplateConfiguration {
    std::vector<nlohmann::ordered_json> header;
    std::vector<nlohmann::ordered_json> afterTotals;
    std::vector<nlohmann::ordered_json> footer;

    // "header" and "footer" must be arrays, "after_totals" may be absent or null, every item
    // an object; anything else throws std::invalid_argument.
    static ReceiptTemplateConfiguration fromJson(const nlohmann::ordered_json& json);
    // "header", then "after_totals" only when not empty, then "footer".
    nlohmann::ordered_json toJson() const;
    bool operator==(const ReceiptTemplateConfiguration&) const = default;
};

namespace conv {

// Instants as INTEGER microseconds since the Unix epoch, UTC; JSON as whole milliseconds
// (rounded towards minus infinity).
struct DateTimeEpochMicrosConverter {
    using Value = std::int64_t;
    static constexpr bool mapsNull = false;
    static Value read(const SqlValue& stored) { return readInteger(stored); }
    static SqlValue write(const Value& value) { return value; }
    static Value fromSql(const SqlValue& stored) { return read(stored); }
    static SqlValue toSql(const Value& value) { return write(value); }
    static nlohmann::ordered_json json(const Value& value) {
        return value >= 0 ? value / 1000 : -((-value + 999) / 1000);
    }
    static std::string text(const Value& value) { return std::to_string(value); }
};

// Text that is a secret (an access token): stored, read and written in the JSON form as it
// is, but its text form, which error reports and log lines may carry, is "***".
struct SecretTextConverter {
    using Value = std::string;
    static constexpr bool mapsNull = false;
    static Value read(const SqlValue& stored) { return readText(stored); }
    static SqlValue write(const Value& value) { return value; }
    static Value fromSql(const SqlValue& stored) { return read(stored); }
    static SqlValue toSql(const Value& value) { return write(value); }
    static nlohmann::ordered_json json(const Value& value) { return value; }
    static std::string text(const Value&) { return "***"; }
};

// A JSON object as compact text; anything else is an error.
struct JsonMapConverter {
    using Value = nlohmann::ordered_json;
    static constexpr bool mapsNull = false;
    static Value read(const SqlValue& stored);
    static SqlValue write(const Value& value) { return value.dump(); }
    static Value fromSql(const SqlValue& stored) { return read(stored); }
    static SqlValue toSql(const Value& value) { return write(value); }
    static nlohmann::ordered_json json(const Value& value) { return value; }
    static std::string text(const Value& value) { return value.dump(); }
};

// A JSON array of strings; an empty text reads as an empty list; anything else is an error.
struct ListStringConverter {
    using Value = std::vector<std::string>;
    static constexpr bool mapsNull = false;
    static Value read(const SqlValue& stored);
    static SqlValue write(const Value& value);
    static Value fromSql(const SqlValue& stored) { return read(stored); }
    static SqlValue toSql(const Value& value) { return write(value); }
    static nlohmann::ordered_json json(const Value& value) { return value; }
    static std::string text(const Value& value);
};

// Lenient JSON lists: invalid JSON or a non-array reads as an empty list and malformed
// elements are skipped. `Derived` gives `read` (stored text to list) and `json`.
template <typename Derived, typename Element>
struct LenientJsonListConverter {
    using Value = std::vector<Element>;
    static constexpr bool mapsNull = false;
    static SqlValue write(const Value& value) { return Derived::json(value).dump(); }
    static Value fromSql(const SqlValue& stored) { return Derived::read(stored); }
    static SqlValue toSql(const Value& value) { return write(value); }
    static std::string text(const Value& value) { return Derived::json(value).dump(); }
};

struct BxgyMovedAllocationListConverter
    : LenientJsonListConverter<BxgyMovedAllocationListConverter, BxgyMovedAllocation> {
    static Value read(const SqlValue& stored);
    static nlohmann::ordered_json json(const Value& value);
};

struct BxgyMovedChildListConverter : LenientJsonListConverter<BxgyMovedChildListConverter, BxgyMovedChild> {
    static Value read(const SqlValue& stored);
    static nlohmann::ordered_json json(const Value& value);
};

struct DefaultAddonSnapshotListConverter
    : LenientJsonListConverter<DefaultAddonSnapshotListConverter, DefaultAddonSnapshot> {
    static Value read(const SqlValue& stored);
    static nlohmann::ordered_json json(const Value& value);
};

// Any failure at all reads as the empty configuration.
struct ReceiptTemplateConfigurationConverter {
    using Value = ReceiptTemplateConfiguration;
    static constexpr bool mapsNull = false;
    static Value read(const SqlValue& stored);
    static SqlValue write(const Value& value) { return value.toJson().dump(); }
    static Value fromSql(const SqlValue& stored) { return read(stored); }
    static SqlValue toSql(const Value& value) { return write(value); }
    static nlohmann::ordered_json json(const Value& value) { return value.toJson(); }
    static std::string text(const Value& value) { return value.toJson().dump(); }
};

// The four columns stored by member name.
using AutomaticDiscountKindConverter = ByNameConverter<AutomaticDiscountKind>;
using InvoiceEmailRequestStatusConverter = ByNameConverter<InvoiceEmailRequestStatus>;
using LoyaltyConversionRequestKindConverter = ByNameConverter<LoyaltyConversionRequestKind>;
using LoyaltyConversionRequestStatusConverter = ByNameConverter<LoyaltyConversionRequestStatus>;

}  // namespace conv
}  // namespace brelo::db
