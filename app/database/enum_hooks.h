#pragma once

// What the generated converters do with a stored text that matches no code, where that is
// more than a fixed answer. Included by the generated enums.h after the enumerations.

#include <functional>
#include <optional>
#include <string>

namespace brelo::db {

// An unknown SKU type reads as `custom`; while reporting is on, each distinct text is
// handed once per process to the reporter (a warning "Unknown sku code type, read as
// CUSTOM" with the extra field "sku_type").
SkuTypeEnum unknownSkuType(const std::string& text);
// Throws the invalid-status argument error.
TableStatusEnum invalidTableStatus(const std::string& text);
// Logs "Invalid TableTypeEnum value from DB: <text>" as an error and reads as null.
std::optional<TableTypeEnum> invalidTableType(const std::string& text);

using UnknownSkuTypeReporter = std::function<void(const std::string& message, const std::string& skuType)>;
// Null turns reporting off. Answers the previous reporter.
UnknownSkuTypeReporter setUnknownSkuTypeReporter(UnknownSkuTypeReporter reporter);

using ConverterErrorLog = std::function<void(const std::string& message)>;
// Where converters write their error entries (the application log by default).
ConverterErrorLog setConverterErrorLog(ConverterErrorLog log);

}  // namespace brelo::db
