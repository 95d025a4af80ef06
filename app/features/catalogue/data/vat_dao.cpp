#include "app/features/catalogue/data/vat_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/models/iso_time.h"

namespace brelo::db::daos {

namespace {

std::optional<std::string> isoTextOfVatTime(const std::optional<std::int64_t>& micros) {
    return micros ? std::optional<std::string>(models::isoTextFromMicros(*micros)) : std::nullopt;
}

}  // namespace

std::vector<VatData> VatDao::getAllVats(Executor& executor) {
    return select<VatTable>(executor);
}

std::unique_ptr<WatchHandle> VatDao::watchAllVats(Database& database,
                                                  std::function<void(const std::vector<VatData>&)> onResult,
                                                  std::function<void(std::exception_ptr)> onError) {
    return database.watch<std::vector<VatData>>({"vat"}, &VatDao::getAllVats, std::move(onResult),
                                                 std::move(onError));
}

std::optional<VatData> VatDao::getVat(Executor& executor, std::int64_t id) {
    return singleOrNone(select<VatTable>(executor, "\"id\" = ?1", {id}));
}

catalogue::VatModel vatModelOf(const VatData& row) {
    return catalogue::VatModel{.id = row.id,
                               .code = row.code,
                               .name = row.name,
                               .unit = row.unit,
                               .value = row.value,
                               .createdAt = isoTextOfVatTime(row.createdAt),
                               .updatedAt = isoTextOfVatTime(row.updatedAt)};
}

}  // namespace brelo::db::daos
