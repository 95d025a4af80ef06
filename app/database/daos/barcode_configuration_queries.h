#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_device.h"
#include "app/database/models/barcode_configuration.h"

#include <qcoro/qcorotask.h>

#include <string>
#include <vector>

namespace brelo::db::daos {

// The barcode receipt configurations of a till configuration and their targets.
class BarcodeConfigurationQueries {
public:
    explicit BarcodeConfigurationQueries(Database& database);

    // The active, not soft-deleted configurations linked to the till configuration, in no
    // particular order; one linked twice comes twice.
    static std::vector<models::BarcodeConfiguration> getBarcodeConfigurationsByPosConfigurationId(
        Executor& executor, const std::string& posConfigurationId);
    // Every target of the configuration, soft-deleted ones included. A stored type that is
    // no code fails the whole read ("Invalid configurable type: …").
    static std::vector<BarcodeConfigurationTarget> getBarcodeConfigurationTargetsByBarcodeConfigurationId(
        Executor& executor, const std::string& barcodeConfigurationId);

    QCoro::Task<std::vector<models::BarcodeConfiguration>> getBarcodeConfigurationsByPosConfigurationId(
        std::string posConfigurationId);
    QCoro::Task<std::vector<BarcodeConfigurationTarget>> getBarcodeConfigurationTargetsByBarcodeConfigurationId(
        std::string barcodeConfigurationId);

private:
    Database& _database;
};

}  // namespace brelo::db::daos
