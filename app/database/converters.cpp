#include "app/database/converters.h"

#include <QtCore/QDebug>

#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>

namespace brelo::db {

// ---- receipt template configuration --------------------------------------------------------

namespace {
std::vector<nlohmann::ordered_json> itemList(const nlohmann::ordered_json& value, const char* key) {
    if (!value.is_array()) throw std::invalid_argument(std::string("\"") + key + "\" is not a list");
    std::vector<nlohmann::ordered_json> out;
    for (const auto& item : value) {
        if (!item.is_object()) throw std::invalid_argument(std::string("An item of \"") + key + "\" is not an object");
        out.push_back(item);
    }
    return out;
}
}  // namespace

ReceiptTemplateConfiguration ReceiptTemplateConfiguration::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) throw std::invalid_argument("A receipt template configuration is not an object");
    ReceiptTemplateConfiguration out;
    out.header = itemList(json.contains("header") ? json["header"] : nlohmann::ordered_json(), "header");
    if (json.contains("after_totals") && !json["after_totals"].is_null()) {
        out.afterTotals = itemList(json["after_totals"], "after_totals");
    }
    out.footer = itemList(json.contains("footer") ? json["footer"] : nlohmann::ordered_json(), "footer");
    return out;
}

nlohmann::ordered_json ReceiptTemplateConfiguration::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["header"] = header;
    if (!afterTotals.empty()) json["after_totals"] = afterTotals;
    json["footer"] = footer;
    return json;
}

nlohmann::ordered_json DefaultAddonSnapshot::toJson() const { return {{"id", id}, {"name", name}}; }

DefaultAddonSnapshot DefaultAddonSnapshot::fromJson(const nlohmann::ordered_json& json) {
    const auto isText = [&json](const char* key) {
        const auto it = json.find(key);
        return it != json.end() && it->is_string();
    };
    if (!json.is_object() || !isText("id") || !isText("name")) {
        throw std::invalid_argument("DefaultAddonSnapshot: \"id\" and \"name\" must be texts");
    }
    return {json["id"].get<std::string>(), json["name"].get<std::string>()};
}

std::string DefaultAddonSnapshot::toString() const {
    return "DefaultAddonSnapshot(id: " + id + ", name: " + name + ")";
}

std::size_t DefaultAddonSnapshot::hash() const {
    std::size_t seed = std::hash<std::string_view>{}("DefaultAddonSnapshot");
    for (const auto* field : {&id, &name}) {
        seed ^= std::hash<std::string>{}(*field) + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4);
    }
    return seed;
}

namespace conv {

JsonMapConverter::Value JsonMapConverter::read(const SqlValue& stored) {
    auto value = nlohmann::ordered_json::parse(readText(stored));  // throws on invalid JSON
    if (!value.is_object()) throw std::invalid_argument("Stored JSON is not an object: " + readText(stored));
    return value;
}

ListStringConverter::Value ListStringConverter::read(const SqlValue& stored) {
    const std::string text = readText(stored);
    if (text.empty()) return {};
    const auto value = nlohmann::ordered_json::parse(text);
    if (!value.is_array()) throw std::invalid_argument("Stored JSON is not a list: " + text);
    Value out;
    for (const auto& element : value) {
        if (!element.is_string()) throw std::invalid_argument("Stored JSON list holds a non-text element: " + text);
        out.push_back(element.get<std::string>());
    }
    return out;
}

SqlValue ListStringConverter::write(const Value& value) { return nlohmann::ordered_json(value).dump(); }

std::string ListStringConverter::text(const Value& value) { return nlohmann::ordered_json(value).dump(); }

namespace {

// The elements of a lenient JSON list; empty for invalid JSON or a non-array.
nlohmann::ordered_json lenientArray(const SqlValue& stored) {
    auto value = nlohmann::ordered_json::parse(readText(stored), nullptr, /*allow_exceptions=*/false);
    if (!value.is_array()) return nlohmann::ordered_json::array();
    return value;
}

bool isStringAt(const nlohmann::ordered_json& e, const char* key) {
    return e.contains(key) && e[key].is_string();
}

}  // namespace

BxgyMovedAllocationListConverter::Value BxgyMovedAllocationListConverter::read(const SqlValue& stored) {
    Value out;
    for (const auto& e : lenientArray(stored)) {
        if (!e.is_object() || !isStringAt(e, "id") || !e.contains("amount")) continue;
        const auto& amount = e["amount"];
        if (!amount.is_number_integer()) continue;
        out.push_back({e["id"].get<std::string>(), amount.get<std::int64_t>()});
    }
    return out;
}

nlohmann::ordered_json BxgyMovedAllocationListConverter::json(const Value& value) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& v : value) out.push_back({{"id", v.id}, {"amount", v.amount}});
    return out;
}

BxgyMovedChildListConverter::Value BxgyMovedChildListConverter::read(const SqlValue& stored) {
    Value out;
    for (const auto& e : lenientArray(stored)) {
        if (!e.is_object() || !isStringAt(e, "id") || !isStringAt(e, "origin_id")) continue;
        out.push_back({e["id"].get<std::string>(), e["origin_id"].get<std::string>()});
    }
    return out;
}

nlohmann::ordered_json BxgyMovedChildListConverter::json(const Value& value) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& v : value) out.push_back({{"id", v.id}, {"origin_id", v.originId}});
    return out;
}

DefaultAddonSnapshotListConverter::Value DefaultAddonSnapshotListConverter::read(const SqlValue& stored) {
    Value out;
    for (const auto& e : lenientArray(stored)) {
        if (!e.is_object() || !isStringAt(e, "id") || !isStringAt(e, "name")) continue;
        out.push_back({e["id"].get<std::string>(), e["name"].get<std::string>()});
    }
    return out;
}

nlohmann::ordered_json DefaultAddonSnapshotListConverter::json(const Value& value) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& v : value) out.push_back({{"id", v.id}, {"name", v.name}});
    return out;
}

ReceiptTemplateConfigurationConverter::Value ReceiptTemplateConfigurationConverter::read(const SqlValue& stored) {
    try {
        return ReceiptTemplateConfiguration::fromJson(nlohmann::ordered_json::parse(readText(stored)));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace conv

// ---- hooks of the enumeration converters ---------------------------------------------------

namespace {
std::mutex hookMutex;
UnknownSkuTypeReporter skuReporter;
std::set<std::string> reportedSkuTypes;
ConverterErrorLog errorLog = [](const std::string& message) { qCritical().noquote() << QString::fromStdString(message); };
}  // namespace

UnknownSkuTypeReporter setUnknownSkuTypeReporter(UnknownSkuTypeReporter reporter) {
    std::lock_guard lock(hookMutex);
    return std::exchange(skuReporter, std::move(reporter));
}

ConverterErrorLog setConverterErrorLog(ConverterErrorLog log) {
    std::lock_guard lock(hookMutex);
    return std::exchange(errorLog, std::move(log));
}

SkuTypeEnum unknownSkuType(const std::string& text) {
    UnknownSkuTypeReporter reporter;
    {
        std::lock_guard lock(hookMutex);
        // While reporting is off nothing is remembered, so the text is reported once it is on.
        if (skuReporter && reportedSkuTypes.insert(text).second) reporter = skuReporter;
    }
    if (reporter) {
        try {
            reporter("Unknown sku code type, read as CUSTOM", text);
        } catch (...) {
        }
    }
    return SkuTypeEnum::custom;
}

TableStatusEnum invalidTableStatus(const std::string& text) {
    throw std::invalid_argument("Invalid TableStatusEnum value from DB: " + text +
                                ". Ensure backend sends valid statuses like UNOCCUPIED, OCCUPIED, SERVING, PRE_BILL.");
}

std::optional<TableTypeEnum> invalidTableType(const std::string& text) {
    ConverterErrorLog log;
    {
        std::lock_guard lock(hookMutex);
        log = errorLog;
    }
    if (log) log("Invalid TableTypeEnum value from DB: " + text);
    return std::nullopt;
}

}  // namespace brelo::db
