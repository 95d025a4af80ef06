#pragma once

#include "app/database/executor.h"
#include "app/database/generated/tables_device.h"
#include "app/features/device_storage/domain/barcode_configuration.h"

#include <string>
#include <vector>

namespace brelo::db::daos {

// The barcode receipt configurations of a till configuration and their targets. Synchronous
// functions run inside a job on the executor it was given; the GUI thread sends them with the
// database's one-line form.
class BarcodeConfigurationQueries {
public:
    BarcodeConfigurationQueries() = delete;

    // The active, not soft-deleted configurations linked to the till configuration, in no
    // particular order; one linked twice comes twice.
    static std::vector<models::BarcodeConfiguration> getBarcodeConfigurationsByPosConfigurationId(
        Executor& executor, const std::string& posConfigurationId);
    // Every target of the configuration, soft-deleted ones included. A stored type that is
    // no code fails the whole read ("Invalid configurable type: …").
    static std::vector<BarcodeConfigurationTarget> getBarcodeConfigurationTargetsByBarcodeConfigurationId(
        Executor& executor, const std::string& barcodeConfigurationId);
};

}  // namespace brelo::db::daos
