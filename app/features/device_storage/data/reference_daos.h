#pragma once

#include "app/database/executor.h"
#include "app/database/generated/tables_device.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {

// Each access object here is a group of synchronous functions that run inside a job on the
// executor it was given; the GUI thread sends them with the database's one-line form.

// The tenant's locations ("locations").
class LocationsDao {
public:
    LocationsDao() = delete;
    // The locations that are not soft-deleted, by name.
    static std::vector<Location> getAll(Executor& executor);
};

// Daily sales targets ("targets").
class TargetsDao {
public:
    static constexpr std::string_view salesAmount = "sales_amount";

    TargetsDao() = delete;
    // The targets of `metric` whose day text lies in [startDate, endDate) (compared as text),
    // not revoked, of the location when one is given; by date.
    static std::vector<Target> getForDateRange(Executor& executor, const std::string& endDate,
                                               const std::string& startDate, std::optional<std::int64_t> locationId,
                                               const std::string& metric = std::string(salesAmount));
};

// ISO 3166 countries ("iso_3166_1") and subdivisions ("iso_3166_2").
class CountriesDao {
public:
    CountriesDao() = delete;
    // Every country by name.
    static std::vector<Iso_3166_1Data> getAll(Executor& executor);
    // The subdivisions whose code is LIKE the country code followed by "-%" (letter case
    // of ASCII letters ignored), by name.
    static std::vector<Iso_3166_2Data> getSubDivisions(Executor& executor, const std::string& countryCode);
};

}  // namespace brelo::db::daos
