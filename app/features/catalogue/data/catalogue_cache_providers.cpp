#include "app/features/catalogue/data/catalogue_cache_providers.h"

#include "app/features/catalogue/data/measurement_units_dao.h"
#include "app/features/catalogue/data/vat_dao.h"

namespace brelo {

namespace {

std::vector<VatModel> cachedVatsOf(const std::vector<db::VatData>& rows) {
    std::vector<VatModel> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        const catalogue::VatModel model = db::daos::vatModelOf(row);
        out.push_back(VatModel{.id = model.id,
                               .code = model.code,
                               .name = model.name,
                               .unit = model.unit,
                               .value = model.value,
                               .createdAt = model.createdAt,
                               .updatedAt = model.updatedAt});
    }
    return out;
}

std::vector<MeasurementUnit> cachedUnitsOf(const std::vector<db::MeasurementUnit>& rows) {
    std::vector<MeasurementUnit> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        out.push_back(MeasurementUnit{.id = row.id,
                                      .name = row.name,
                                      .unitIdentifier = row.unitIdentifier,
                                      .unitSymbol = row.unitSymbol,
                                      .isActivated = row.isActivated,
                                      .precision = row.precision,
                                      .conversionFactor = row.conversionFactor,
                                      .measurementUnitTypeId = row.measurementUnitTypeId,
                                      .createdAt = row.createdAt,
                                      .updatedAt = row.updatedAt,
                                      .deletedAt = row.deletedAt});
    }
    return out;
}

MeasurementUnitTypeEnum cachedUnitTypeOf(db::MeasurementUnitTypeEnum type) {
    switch (type) {
        case db::MeasurementUnitTypeEnum::weight: return MeasurementUnitTypeEnum::weight;
        case db::MeasurementUnitTypeEnum::item: return MeasurementUnitTypeEnum::item;
        case db::MeasurementUnitTypeEnum::volume: return MeasurementUnitTypeEnum::volume;
        case db::MeasurementUnitTypeEnum::custom: return MeasurementUnitTypeEnum::custom;
    }
    return MeasurementUnitTypeEnum::custom;
}

}  // namespace

DatabaseVatDataProvider::DatabaseVatDataProvider(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

DatabaseVatDataProvider::~DatabaseVatDataProvider() = default;

QCoro::Task<std::vector<VatModel>> DatabaseVatDataProvider::getAll() {
    const auto rows = co_await _database->read(&db::daos::VatDao::getAllVats);
    co_return cachedVatsOf(rows);
}

int DatabaseVatDataProvider::watch(std::function<void(std::vector<VatModel>)> onData,
                                   std::function<void(std::exception_ptr)> onError) {
    const int id = ++_nextWatch;
    _watches[id] = db::daos::VatDao::watchAllVats(
        *_database, [onData = std::move(onData)](const std::vector<db::VatData>& rows) { onData(cachedVatsOf(rows)); },
        std::move(onError));
    return id;
}

void DatabaseVatDataProvider::unwatch(int id) {
    _watches.erase(id);
}

DatabaseMeasurementUnitDataProvider::DatabaseMeasurementUnitDataProvider(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

DatabaseMeasurementUnitDataProvider::~DatabaseMeasurementUnitDataProvider() = default;

QCoro::Task<std::vector<MeasurementUnit>> DatabaseMeasurementUnitDataProvider::getAllUnits() {
    const auto rows = co_await _database->read(&db::daos::MeasurementUnitsDao::getAllUnits);
    co_return cachedUnitsOf(rows);
}

QCoro::Task<std::vector<std::pair<std::int64_t, MeasurementUnitTypeEnum>>>
DatabaseMeasurementUnitDataProvider::getAllUnitTypes() {
    const auto rows = co_await _database->read(&db::daos::MeasurementUnitsDao::getAllUnitTypes);
    std::vector<std::pair<std::int64_t, MeasurementUnitTypeEnum>> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.emplace_back(row.id, cachedUnitTypeOf(row.type));
    co_return out;
}

int DatabaseMeasurementUnitDataProvider::watch(std::function<void(std::vector<MeasurementUnit>)> onData,
                                               std::function<void(std::exception_ptr)> onError) {
    const int id = ++_nextWatch;
    _watches[id] = db::daos::MeasurementUnitsDao::watchAllUnits(
        *_database,
        [onData = std::move(onData)](const std::vector<db::MeasurementUnit>& rows) { onData(cachedUnitsOf(rows)); },
        std::move(onError));
    return id;
}

void DatabaseMeasurementUnitDataProvider::unwatch(int id) {
    _watches.erase(id);
}

}  // namespace brelo
