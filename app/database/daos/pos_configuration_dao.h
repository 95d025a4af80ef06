#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_device.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brelo::db::daos {

// The till configurations devices follow ("pos_configurations").
class PosConfigurationDao {
public:
    explicit PosConfigurationDao(Database& database);

    // The configuration with that id that is not soft-deleted.
    static std::optional<PosConfiguration> getPosConfigurationById(Executor& executor, const std::string& id);

    QCoro::Task<std::optional<PosConfiguration>> getPosConfigurationById(std::string id);
    // Emits now and again after every committed change of "pos_configurations" that
    // changes the answer; a configuration that becomes soft-deleted is emitted as absent.
    std::unique_ptr<WatchHandle> watchPosConfigurationById(
        std::string id, std::function<void(const std::optional<PosConfiguration>&)> onResult,
        std::function<void(std::exception_ptr)> onError = {});

private:
    Database& _database;
};

}  // namespace brelo::db::daos
