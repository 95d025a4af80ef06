#pragma once

#include "app/database/executor.h"
#include "app/database/generated/tables_orders.h"

#include <optional>

namespace brelo::db::daos {

// The venue's delivery types, written by the cloud sync only.
class DeliveryTypesDao {
public:
    DeliveryTypesDao() = delete;

    // A live row whose stored type is exactly "takeaway" (any one of several), or none. The
    // till asks for the takeaway kind only.
    static std::optional<DeliveryType> getByType(Executor& executor);
};

}  // namespace brelo::db::daos
