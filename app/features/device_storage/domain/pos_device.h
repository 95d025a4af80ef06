#pragma once

#include "app/database/generated/tables_device.h"
#include "app/features/device_storage/domain/printer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brelo::db::models {

// A row of "pos_devices": a till of the tenant.
struct PosDevice {
    std::int64_t id = 0;
    std::optional<std::int64_t> locationId;
    std::optional<std::string> cashDrawerId;
    std::optional<std::string> deviceId;
    std::optional<std::string> deviceFriendlyName;
    std::optional<std::string> publicKey;
    std::optional<std::string> osVersion;
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;
    std::optional<std::int64_t> deletedAt;
    std::optional<std::string> posConfigurationId;
    std::optional<std::string> preBillPrinterId;
    std::optional<std::string> receiptPrinterId;

    // Requires `id`; every other column may be missing.
    static PosDevice map(const RowView& row, std::string_view prefix = {});
    // Snake-case keys in column order, times as ISO-8601 text or null.
    nlohmann::ordered_json toJson() const;
    bool operator==(const PosDevice&) const = default;
};

// A device with the printers it prints receipts and pre-bills on.
struct PosDeviceWithDetails {
    PosDevice device;
    std::optional<Printer> preBillPrinter;
    std::optional<Printer> receiptPrinter;
    bool operator==(const PosDeviceWithDetails&) const = default;
};

}  // namespace brelo::db::models
