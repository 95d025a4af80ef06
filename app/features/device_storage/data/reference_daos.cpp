#include "app/features/device_storage/data/reference_daos.h"

namespace brelo::db::daos {

std::vector<Location> LocationsDao::getAll(Executor& executor) {
    return select<LocationsTable>(executor, "\"deleted_at\" IS NULL", {}, "\"name\" ASC");
}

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

std::vector<Iso_3166_1Data> CountriesDao::getAll(Executor& executor) {
    return select<Iso_3166_1Table>(executor, {}, {}, "\"name\" ASC");
}

std::vector<Iso_3166_2Data> CountriesDao::getSubDivisions(Executor& executor, const std::string& countryCode) {
    return select<Iso_3166_2Table>(executor, "\"code\" LIKE ?", {countryCode + "-%"}, "\"name\" ASC");
}

}  // namespace brelo::db::daos
