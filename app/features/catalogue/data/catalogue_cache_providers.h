#pragma once

// The VAT and measurement-unit data of the app-wide caches, read from the catalogue tables.

#include "app/data/app_caches.h"

#include <map>
#include <memory>

namespace brelo {

namespace db {
class Database;
class WatchHandle;
}  // namespace db

// The rates of the "vat" table as `VatModel`s, read once or watched.
class DatabaseVatDataProvider final : public VatDataProvider {
public:
    explicit DatabaseVatDataProvider(std::shared_ptr<db::Database> database);
    ~DatabaseVatDataProvider() override;

    QCoro::Task<std::vector<VatModel>> getAll() override;
    int watch(std::function<void(std::vector<VatModel>)> onData,
              std::function<void(std::exception_ptr)> onError) override;
    void unwatch(int id) override;

private:
    std::shared_ptr<db::Database> _database;
    // Dropped before the database.
    std::map<int, std::unique_ptr<db::WatchHandle>> _watches;
    int _nextWatch = 0;
};

// The units of "measurement_units" (read once or watched) and the kinds of
// "measurement_unit_types".
class DatabaseMeasurementUnitDataProvider final : public MeasurementUnitDataProvider {
public:
    explicit DatabaseMeasurementUnitDataProvider(std::shared_ptr<db::Database> database);
    ~DatabaseMeasurementUnitDataProvider() override;

    QCoro::Task<std::vector<MeasurementUnit>> getAllUnits() override;
    QCoro::Task<std::vector<std::pair<std::int64_t, MeasurementUnitTypeEnum>>> getAllUnitTypes() override;
    int watch(std::function<void(std::vector<MeasurementUnit>)> onData,
              std::function<void(std::exception_ptr)> onError) override;
    void unwatch(int id) override;

private:
    std::shared_ptr<db::Database> _database;
    // Dropped before the database.
    std::map<int, std::unique_ptr<db::WatchHandle>> _watches;
    int _nextWatch = 0;
};

}  // namespace brelo
