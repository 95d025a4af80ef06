#pragma once

#include "app/database/generated/tables_device.h"
#include "app/features/device_storage/domain/generated_records.h"

#include <string>
#include <string_view>

// Printers, production centres and their links are generated from records.def (Printer,
// ProductionCenter, ProductionCenterLink in generated_records.h).

namespace brelo::db::models {

// A row of "printer_production_center", as far as print routing needs it.
struct PrinterProductionCenter {
    std::string productionCenterId;

    // Fails when `printer_id` or `production_center_id` is missing.
    static PrinterProductionCenter map(const RowView& row, std::string_view prefix = {});
    bool operator==(const PrinterProductionCenter&) const = default;
};

}  // namespace brelo::db::models
