#include "app/features/device_storage/domain/printer.h"

#include "app/database/models/json_write.h"
#include "app/database/models/iso_time.h"
#include "app/database/models/json_read.h"

namespace brelo::db::models {

namespace {

using Json = nlohmann::ordered_json;

Json oneOrZero(bool value) { return value ? 1 : 0; }

using json_write::orNull;

template <typename E>
Json codeOrNull(const std::optional<E>& value) {
    if (!value) return nullptr;
    return std::string(enumCode(*value));
}

// An enumeration key: text or null, then the column's converter (an unknown code is none).
template <typename Converter>
typename Converter::Value code(const Json& json, std::string_view key, std::string_view owner) {
    const auto text = json_read::optionalText(json, key, owner);
    if (!text) return std::nullopt;
    return Converter::read(SqlValue(*text));
}

}  // namespace

Printer Printer::fromRecord(const db::Printer& row) {
    return Printer{row.id,        row.name,      row.hardwareAddress,   row.ipAddress,  row.port,
                   row.type,      row.connectionType, row.paperSize,    row.receiptTemplateId,
                   row.isActive,  row.autoCut,   row.cutterMode,        row.createdAt,  row.updatedAt,
                   row.deletedAt};
}

Printer Printer::map(const RowView& row, std::string_view prefix) { return fromRecord(PrintersTable::map(row, prefix)); }

Json Printer::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    json["hardware_address"] = orNull(hardwareAddress);
    json["ip_address"] = orNull(ipAddress);
    json["port"] = orNull(port);
    json["type"] = codeOrNull(type);
    json["connection_type"] = codeOrNull(connectionType);
    json["paper_size"] = codeOrNull(paperSize);
    json["receipt_template_id"] = orNull(receiptTemplateId);
    json["is_active"] = oneOrZero(isActive);
    json["auto_cut"] = oneOrZero(autoCut.value_or(false));
    json["cutter_mode"] = codeOrNull(cutterMode);
    json["created_at"] = isoOrNull(createdAt);
    json["updated_at"] = isoOrNull(updatedAt);
    json["deleted_at"] = isoOrNull(deletedAt);
    return json;
}

Printer Printer::fromJson(const Json& json) {
    static constexpr std::string_view owner = "Printer";
    Printer out;
    out.id = json_read::text(json, "id", owner);
    out.name = json_read::text(json, "name", owner);
    out.hardwareAddress = json_read::optionalText(json, "hardware_address", owner);
    out.ipAddress = json_read::optionalText(json, "ip_address", owner);
    out.port = json_read::optionalInteger(json, "port", owner);
    out.type = code<conv::PrinterTypeConverter>(json, "type", owner);
    out.connectionType = code<conv::PrinterConnectionTypeConverter>(json, "connection_type", owner);
    out.paperSize = code<conv::PrinterPaperSizeConverter>(json, "paper_size", owner);
    out.receiptTemplateId = json_read::optionalText(json, "receipt_template_id", owner);
    out.isActive = json_read::isOne(json, "is_active");
    out.autoCut = json_read::isOne(json, "auto_cut");
    out.cutterMode = code<conv::CutterModeConverter>(json, "cutter_mode", owner);
    out.createdAt = json_read::time(json, "created_at", owner);
    out.updatedAt = json_read::time(json, "updated_at", owner);
    out.deletedAt = json_read::optionalTime(json, "deleted_at", owner);
    return out;
}

ProductionCenter ProductionCenter::fromRecord(const db::ProductionCenter& row) {
    ProductionCenter out;
    out.id = row.id;
    out.name = row.name;
    out.description = row.description;
    out.showSalesChannel = row.showSalesChannel;
    out.showEntireCourse = row.showEntireCourse;
    out.showCourseNumber = row.showCourseNumber;
    out.header = row.header;
    out.footer = row.footer;
    out.copyCount = row.copyCount;
    out.hasFireMessage = row.hasFireMessage;
    out.hasTableTransferMessage = row.hasTableTransferMessage;
    out.isActive = row.isActive;
    out.groupByTaxon = row.groupByTaxon;
    out.groupIdenticalParentItems = row.groupIdenticalParentItems;
    out.hideMatchingAddonQuantity = row.hideMatchingAddonQuantity;
    out.beepCount = row.beepCount;
    out.beepMs = row.beepMs;
    out.fontWidth = row.fontWidth;
    out.fontHeight = row.fontHeight;
    out.printFormat = row.printFormat;
    out.createdAt = row.createdAt;
    out.updatedAt = row.updatedAt;
    out.deletedAt = row.deletedAt;
    return out;
}

ProductionCenter ProductionCenter::map(const RowView& row, std::string_view prefix) {
    return fromRecord(ProductionCentersTable::map(row, prefix));
}

Json ProductionCenter::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    json["description"] = orNull(description);
    json["show_sales_channel"] = oneOrZero(showSalesChannel);
    json["show_entire_course"] = oneOrZero(showEntireCourse);
    json["show_course_number"] = showCourseNumber ? oneOrZero(*showCourseNumber) : Json(nullptr);
    json["group_by_taxon"] = groupByTaxon;
    json["group_identical_parent_items"] = orNull(groupIdenticalParentItems);
    json["hide_matching_addon_quantity"] = orNull(hideMatchingAddonQuantity);
    json["header"] = orNull(header);
    json["footer"] = orNull(footer);
    json["copy_count"] = copyCount;
    json["has_fire_message"] = oneOrZero(hasFireMessage.value_or(false));
    json["has_table_transfer_message"] = oneOrZero(hasTableTransferMessage.value_or(false));
    json["is_active"] = oneOrZero(isActive);
    json["beep_count"] = orNull(beepCount);
    json["beep_ms"] = orNull(beepMs);
    json["font_width"] = orNull(fontWidth);
    json["font_height"] = orNull(fontHeight);
    json["print_format"] = codeOrNull(printFormat);
    json["created_at"] = isoOrNull(createdAt);
    json["updated_at"] = isoOrNull(updatedAt);
    json["deleted_at"] = isoOrNull(deletedAt);
    return json;
}

ProductionCenter ProductionCenter::fromJson(const Json& json) {
    static constexpr std::string_view owner = "ProductionCenter";
    ProductionCenter out;
    out.id = json_read::text(json, "id", owner);
    out.name = json_read::text(json, "name", owner);
    out.description = json_read::optionalText(json, "description", owner);
    out.showSalesChannel = json_read::isOne(json, "show_sales_channel");
    out.showEntireCourse = json_read::isOne(json, "show_entire_course");
    if (!json_read::at(json, "show_course_number").is_null()) {
        out.showCourseNumber = json_read::isTrueOrOne(json, "show_course_number");
    }
    out.groupByTaxon = json_read::isTrueOrOne(json, "group_by_taxon");
    out.groupIdenticalParentItems = json_read::isTrueOrOne(json, "group_identical_parent_items");
    out.hideMatchingAddonQuantity = json_read::isTrueOrOne(json, "hide_matching_addon_quantity");
    out.header = json_read::optionalText(json, "header", owner);
    out.footer = json_read::optionalText(json, "footer", owner);
    out.copyCount = json_read::integer(json, "copy_count", owner);
    out.hasFireMessage = json_read::isOne(json, "has_fire_message");
    out.hasTableTransferMessage = json_read::isOne(json, "has_table_transfer_message");
    out.isActive = json_read::isOne(json, "is_active");
    out.beepCount = json_read::optionalInteger(json, "beep_count", owner);
    out.beepMs = json_read::optionalInteger(json, "beep_ms", owner);
    out.fontWidth = json_read::optionalInteger(json, "font_width", owner);
    out.fontHeight = json_read::optionalInteger(json, "font_height", owner);
    out.printFormat = code<conv::PrintFormatConverter>(json, "print_format", owner);
    out.createdAt = json_read::time(json, "created_at", owner);
    out.updatedAt = json_read::time(json, "updated_at", owner);
    out.deletedAt = json_read::optionalTime(json, "deleted_at", owner);
    return out;
}

ProductionCenterLink ProductionCenterLink::map(const RowView& row, std::string_view prefix) {
    const auto record = ProductionCenterLinksTable::map(row, prefix);
    return {record.productionCenterId, record.linkedProductionCenterId};
}

Json ProductionCenterLink::toJson() const {
    Json json = Json::object();
    json["production_center_id"] = productionCenterId;
    json["linked_production_center_id"] = linkedProductionCenterId;
    return json;
}

ProductionCenterLink ProductionCenterLink::fromJson(const Json& json) {
    static constexpr std::string_view owner = "ProductionCenterLink";
    return {json_read::text(json, "production_center_id", owner),
            json_read::text(json, "linked_production_center_id", owner)};
}

PrinterProductionCenter PrinterProductionCenter::map(const RowView& row, std::string_view prefix) {
    // The id is not read: a left join row without a link must still be recognisable by
    // its missing production centre, and the class carries nothing else.
    const auto& table = PrinterProductionCentersTable::info();
    (void)detail::columnValue(row, prefix, table, *table.column("printer_id"));
    const auto& centre = detail::columnValue(row, prefix, table, *table.column("production_center_id"));
    (void)fields::Column<conv::DateTimeEpochMicrosConverter, true>::read(
        detail::columnValue(row, prefix, table, *table.column("created_at")));
    (void)fields::Column<conv::DateTimeEpochMicrosConverter, true>::read(
        detail::columnValue(row, prefix, table, *table.column("updated_at")));
    (void)fields::Column<conv::DateTimeEpochMicrosConverter, true>::read(
        detail::columnValue(row, prefix, table, *table.column("deleted_at")));
    return {readText(centre)};
}

}  // namespace brelo::db::models
