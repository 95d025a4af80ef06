#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_device.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {

// The tenant's locations ("locations").
class LocationsDao {
public:
    explicit LocationsDao(Database& database);
    // The locations that are not soft-deleted, by name.
    static std::vector<Location> getAll(Executor& executor);
    QCoro::Task<std::vector<Location>> getAll();

private:
    Database& _database;
};

// Daily sales targets ("targets").
class TargetsDao {
public:
    static constexpr std::string_view salesAmount = "sales_amount";

    explicit TargetsDao(Database& database);
    // The targets of `metric` whose day text lies in [startDate, endDate) (compared as text),
    // not revoked, of the location when one is given; by date.
    static std::vector<Target> getForDateRange(Executor& executor, const std::string& endDate,
                                               const std::string& startDate, std::optional<std::int64_t> locationId,
                                               const std::string& metric = std::string(salesAmount));
    QCoro::Task<std::vector<Target>> getForDateRange(std::string endDate, std::string startDate,
                                                     std::optional<std::int64_t> locationId,
                                                     std::string metric = std::string(salesAmount));

private:
    Database& _database;
};

// ISO 3166 countries ("iso_3166_1") and subdivisions ("iso_3166_2").
class CountriesDao {
public:
    explicit CountriesDao(Database& database);
    // Every country by name.
    static std::vector<Iso_3166_1Data> getAll(Executor& executor);
    // The subdivisions whose code is LIKE the country code followed by "-%" (letter case
    // of ASCII letters ignored), by name.
    static std::vector<Iso_3166_2Data> getSubDivisions(Executor& executor, const std::string& countryCode);
    QCoro::Task<std::vector<Iso_3166_1Data>> getAll();
    QCoro::Task<std::vector<Iso_3166_2Data>> getSubDivisions(std::string countryCode);

private:
    Database& _database;
};

}  // namespace brelo::db::daos
