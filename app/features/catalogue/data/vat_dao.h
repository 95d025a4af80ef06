#pragma once

#include "app/database/database.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/features/catalogue/domain/charge_models.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brelo::db::daos {

// The venue's VAT rates ("vat"), read whole: the table has no `deleted_at`, and two rows may
// share a code. Synchronous functions run inside a job on the executor it was given; the GUI
// thread sends them with the database's one-line form.
class VatDao {
public:
    VatDao() = delete;

    // Every row, in the database's order.
    static std::vector<VatData> getAllVats(Executor& executor);
    // The same rows now and again after every committed change of "vat" that changes them.
    static std::unique_ptr<WatchHandle> watchAllVats(Database& database,
                                                     std::function<void(const std::vector<VatData>&)> onResult,
                                                     std::function<void(std::exception_ptr)> onError = {});
    // The row with that id, or none.
    static std::optional<VatData> getVat(Executor& executor, std::int64_t id);
};

// A rate as the till handles it: the row's fields, its times as ISO-8601 texts in UTC.
catalogue::VatModel vatModelOf(const VatData& row);

}  // namespace brelo::db::daos
