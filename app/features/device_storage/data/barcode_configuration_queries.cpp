#include "app/features/device_storage/data/barcode_configuration_queries.h"

#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

std::vector<models::BarcodeConfiguration> BarcodeConfigurationQueries::getBarcodeConfigurationsByPosConfigurationId(
    Executor& executor, const std::string& posConfigurationId) {
    const Rows rows = executor.runSelect(
        "SELECT bc.* FROM barcode_configurations AS bc JOIN pos_configuration_barcode_configuration AS pcbc ON bc.id "
        "= pcbc.barcode_configuration_id WHERE pcbc.pos_configuration_id = ?1 AND bc.deleted_at IS NULL AND "
        "bc.is_active = 1",
        {posConfigurationId});
    return mapRows(rows, [](const RowView& row) { return models::BarcodeConfiguration::map(row); });
}

std::vector<BarcodeConfigurationTarget>
BarcodeConfigurationQueries::getBarcodeConfigurationTargetsByBarcodeConfigurationId(
    Executor& executor, const std::string& barcodeConfigurationId) {
    const Rows rows = executor.runSelect("SELECT * FROM barcode_configuration_targets WHERE barcode_configuration_id = ?1",
                                         {barcodeConfigurationId});
    return mapRows(rows, [](const RowView& row) { return BarcodeConfigurationTargetsTable::map(row); });
}

}  // namespace brelo::db::daos
