#include "app/features/order_storage/data/delivery_types_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/generated/enums.h"
#include "app/database/table.h"

namespace brelo::db::daos {

std::optional<DeliveryType> DeliveryTypesDao::getByType(Executor& executor) {
    return singleOrNone(select<DeliveryTypesTable>(executor, "\"type\" = ? AND \"deleted_at\" IS NULL LIMIT 1",
                                                   {conv::DeliveryTypeEnumConverter::write(DeliveryTypeEnum::takeaway)}));
}

}  // namespace brelo::db::daos
