#include "app/features/catalogue/data/measurement_units_dao.h"

namespace brelo::db::daos {

std::vector<MeasurementUnit> MeasurementUnitsDao::getAllUnits(Executor& executor) {
    return select<MeasurementUnitsTable>(executor);
}

std::unique_ptr<WatchHandle> MeasurementUnitsDao::watchAllUnits(
    Database& database, std::function<void(const std::vector<MeasurementUnit>&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    return database.watch<std::vector<MeasurementUnit>>({"measurement_units"}, &MeasurementUnitsDao::getAllUnits,
                                                        std::move(onResult), std::move(onError));
}

std::vector<MeasurementUnitType> MeasurementUnitsDao::getAllUnitTypes(Executor& executor) {
    return select<MeasurementUnitTypesTable>(executor);
}

}  // namespace brelo::db::daos
