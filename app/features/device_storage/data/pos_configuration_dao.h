#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_device.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brelo::db::daos {

// The till configurations devices follow ("pos_configurations"). Synchronous functions run
// inside a job on the executor it was given; the GUI thread sends them with the database's
// one-line form.
class PosConfigurationDao {
public:
    PosConfigurationDao() = delete;

    // The configuration with that id that is not soft-deleted.
    static std::optional<PosConfiguration> getPosConfigurationById(Executor& executor, const std::string& id);

    // Emits now and again after every committed change of "pos_configurations" that
    // changes the answer; a configuration that becomes soft-deleted is emitted as absent.
    static std::unique_ptr<WatchHandle> watchPosConfigurationById(
        Database& database, std::string id, std::function<void(const std::optional<PosConfiguration>&)> onResult,
        std::function<void(std::exception_ptr)> onError = {});
};

}  // namespace brelo::db::daos
