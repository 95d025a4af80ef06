#include "app/database/daos/reference_daos.h"

namespace brelo::db::daos {

LocationsDao::LocationsDao(Database& database) : _database(database) {}

std::vector<Location> LocationsDao::getAll(Executor& executor) {
    return select<LocationsTable>(executor, "\"deleted_at\" IS NULL", {}, "\"name\" ASC");
}

QCoro::Task<std::vector<Location>> LocationsDao::getAll() {
    return _database.read([](Executor& executor) { return getAll(executor); });
}

TargetsDao::TargetsDao(Database& database) : _database(database) {}

std::vector<Target> TargetsDao::getForDateRange(Executor& executor, const std::string& endDate,
                                                const std::string& startDate, std::optional<std::int64_t> locationId,
                                                const std::string& metric) {
    std::string where =
        "\"metric\" = ? AND \"date\" >= ? AND \"date\" < ? AND \"offline_sync_revoked_at\" IS NULL";
    SqlArgs args{metric, startDate, endDate};
    if (locationId) {
        where += " AND \"location_id\" = ?";
        args.emplace_back(*locationId);
    }
    return select<TargetsTable>(executor, where, args, "\"date\" ASC");
}

QCoro::Task<std::vector<Target>> TargetsDao::getForDateRange(std::string endDate, std::string startDate,
                                                             std::optional<std::int64_t> locationId,
                                                             std::string metric) {
    return _database.read([endDate = std::move(endDate), startDate = std::move(startDate), locationId,
                           metric = std::move(metric)](Executor& executor) {
        return getForDateRange(executor, endDate, startDate, locationId, metric);
    });
}

CountriesDao::CountriesDao(Database& database) : _database(database) {}

std::vector<Iso_3166_1Data> CountriesDao::getAll(Executor& executor) {
    return select<Iso_3166_1Table>(executor, {}, {}, "\"name\" ASC");
}

std::vector<Iso_3166_2Data> CountriesDao::getSubDivisions(Executor& executor, const std::string& countryCode) {
    return select<Iso_3166_2Table>(executor, "\"code\" LIKE ?", {countryCode + "-%"}, "\"name\" ASC");
}

QCoro::Task<std::vector<Iso_3166_1Data>> CountriesDao::getAll() {
    return _database.read([](Executor& executor) { return getAll(executor); });
}

QCoro::Task<std::vector<Iso_3166_2Data>> CountriesDao::getSubDivisions(std::string countryCode) {
    return _database.read(
        [code = std::move(countryCode)](Executor& executor) { return getSubDivisions(executor, code); });
}

}  // namespace brelo::db::daos
