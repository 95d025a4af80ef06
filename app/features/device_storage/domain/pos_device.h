#pragma once

#include "app/features/device_storage/domain/generated_records.h"
#include "app/features/device_storage/domain/printer.h"

#include <optional>

// PosDevice, a row of "pos_devices", is generated from records.def.

namespace brelo::db::models {

// A device with the printers it prints receipts and pre-bills on.
struct PosDeviceWithDetails {
    PosDevice device;
    std::optional<Printer> preBillPrinter;
    std::optional<Printer> receiptPrinter;
    bool operator==(const PosDeviceWithDetails&) const = default;
};

}  // namespace brelo::db::models
