#pragma once

#include "app/database/generated/tables_device.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The hand-written row classes of printers and production centres. Their JSON forms travel
// inside print-job payloads that the local job queue keeps, so key order and value kinds
// are fixed: times as ISO-8601 text, most flags as the integers 1 and 0.

namespace brelo::db::models {

// A row of "printers".
struct Printer {
    std::string id;
    std::string name;
    std::optional<std::string> hardwareAddress;
    std::optional<std::string> ipAddress;
    std::optional<std::int64_t> port;
    std::optional<PrinterTypeEnum> type;
    std::optional<PrinterConnectionTypeEnum> connectionType;
    std::optional<PrinterPaperSizeEnum> paperSize;
    std::optional<std::string> receiptTemplateId;
    bool isActive = true;
    std::optional<bool> autoCut;
    std::optional<CutterModeEnum> cutterMode;
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;
    std::optional<std::int64_t> deletedAt;

    static Printer fromRecord(const db::Printer& row);
    // Reads a result row (columns under `prefix.` when a prefix is given).
    static Printer map(const RowView& row, std::string_view prefix = {});

    // The 15 keys from "id" to "deleted_at"; "is_active" and "auto_cut" as 1 or 0.
    nlohmann::ordered_json toJson() const;
    // "id", "name", "created_at" and "updated_at" are required text; "port" an integer or
    // null; the flags true only for the number 1; unknown codes read as none. Throws
    // std::invalid_argument on anything else.
    static Printer fromJson(const nlohmann::ordered_json& json);

    // Compares the JSON forms (what a printer is, as far as the till is concerned).
    bool operator==(const Printer& other) const { return toJson() == other.toJson(); }
};

// A row of "production_centers".
struct ProductionCenter {
    std::string id;
    std::string name;
    std::optional<std::string> description;
    bool showSalesChannel = false;
    bool showEntireCourse = false;
    std::optional<bool> showCourseNumber;
    std::optional<std::string> header;
    std::optional<std::string> footer;
    std::int64_t copyCount = 0;
    std::optional<bool> hasFireMessage;
    std::optional<bool> hasTableTransferMessage;
    bool isActive = true;
    bool groupByTaxon = false;
    std::optional<bool> groupIdenticalParentItems;
    std::optional<bool> hideMatchingAddonQuantity;
    std::optional<std::int64_t> beepCount;
    std::optional<std::int64_t> beepMs;
    std::optional<std::int64_t> fontWidth;
    std::optional<std::int64_t> fontHeight;
    std::optional<PrintFormat> printFormat;
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;
    std::optional<std::int64_t> deletedAt;

    static ProductionCenter fromRecord(const db::ProductionCenter& row);
    static ProductionCenter map(const RowView& row, std::string_view prefix = {});

    // 23 keys in the payload's order (not the column order); "group_by_taxon",
    // "group_identical_parent_items" and "hide_matching_addon_quantity" as JSON booleans,
    // the other flags as 1 or 0.
    nlohmann::ordered_json toJson() const;
    static ProductionCenter fromJson(const nlohmann::ordered_json& json);

    bool operator==(const ProductionCenter& other) const { return toJson() == other.toJson(); }
};

// A link of "production_center_links": the centre is linked to the other one.
struct ProductionCenterLink {
    std::string productionCenterId;
    std::string linkedProductionCenterId;

    static ProductionCenterLink map(const RowView& row, std::string_view prefix = {});
    nlohmann::ordered_json toJson() const;
    static ProductionCenterLink fromJson(const nlohmann::ordered_json& json);
    bool operator==(const ProductionCenterLink&) const = default;
};

// A row of "printer_production_center", as far as print routing needs it.
struct PrinterProductionCenter {
    std::string productionCenterId;

    // Fails when `printer_id` or `production_center_id` is missing.
    static PrinterProductionCenter map(const RowView& row, std::string_view prefix = {});
    bool operator==(const PrinterProductionCenter&) const = default;
};

}  // namespace brelo::db::models
