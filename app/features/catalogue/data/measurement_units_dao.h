#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_catalogue.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace brelo::db::daos {

// The measurement units ("measurement_units") and their kinds of quantity
// ("measurement_unit_types"), read whole through the typed rows for the till's unit cache.
// Synchronous functions run inside a job on the executor it was given.
class MeasurementUnitsDao {
public:
    MeasurementUnitsDao() = delete;

    // Every unit, deleted ones included, in the database's order.
    static std::vector<MeasurementUnit> getAllUnits(Executor& executor);
    // The same rows now and again after every committed change of "measurement_units" that
    // changes them.
    static std::unique_ptr<WatchHandle> watchAllUnits(Database& database,
                                                      std::function<void(const std::vector<MeasurementUnit>&)> onResult,
                                                      std::function<void(std::exception_ptr)> onError = {});
    // Every unit type. A stored type outside the four codes fails the whole read with
    // "Invalid measurement unit type: " and the text.
    static std::vector<MeasurementUnitType> getAllUnitTypes(Executor& executor);
};

}  // namespace brelo::db::daos
