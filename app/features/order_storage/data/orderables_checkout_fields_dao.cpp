#include "app/features/order_storage/data/orderables_checkout_fields_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/table.h"
#include "app/features/order_storage/data/joined_rows.h"
#include "app/features/order_storage/domain/order_side_models.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

namespace brelo::db::daos {

namespace {

using CheckoutFieldValueList = std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO>;

// The values whose line is one of `where`'s, each with its field; values without a field row
// are dropped (the inner join).
void readCheckoutFieldValueList(Executor& executor, const std::string& where, const SqlArgs& args,
                             CheckoutFieldValueList& out) {
    Rows rows = executor.runSelect(
        "SELECT " + joinedColumns(OrderableCheckoutFieldsTable::info(), "v") + ", " +
            joinedColumns(CheckoutFieldsTable::info(), "f") +
            " FROM \"orderables_checkout_fields\" AS \"v\" INNER JOIN \"checkout_fields\" AS \"f\" ON \"f\".\"id\" ="
            " \"v\".\"checkout_field_id\" WHERE " + where,
        args);
    const std::size_t fieldAt = OrderableCheckoutFieldsTable::info().columns.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO dto;
        dto.value = *joinedRow<OrderableCheckoutFieldsTable>(rows, i, 0);
        dto.field = *joinedRow<CheckoutFieldsTable>(rows, i, fieldAt);
        out.push_back(std::move(dto));
    }
}

}  // namespace

std::int64_t OrderablesCheckoutFieldsDao::create(Executor& executor, std::int64_t checkoutFieldId,
                                                 const std::optional<std::string>& value,
                                                 const std::string& orderableId) {
    return insert(executor, OrderableCheckoutFieldsCompanion::insert(newUlid(), std::optional<std::string>(orderableId),
                                                                     std::optional<std::int64_t>(checkoutFieldId),
                                                                     value));
}

std::int64_t OrderablesCheckoutFieldsDao::edit(Executor& executor, const Clock& clock, std::int64_t checkoutFieldId,
                                               const std::string& value, const std::string& orderableId) {
    OrderableCheckoutFieldsCompanion change;
    change.value = std::optional<std::string>(value);
    change.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return update(executor, change, "\"orderable_id\" = ? AND \"checkout_field_id\" = ?", {orderableId, checkoutFieldId});
}

CheckoutFieldValueList OrderablesCheckoutFieldsDao::getOrderableCheckoutFields(Executor& executor,
                                                                            const std::string& orderableId) {
    CheckoutFieldValueList out;
    readCheckoutFieldValueList(executor, "\"v\".\"orderable_id\" = ?", {orderableId}, out);
    return out;
}

CheckoutFieldValueList OrderablesCheckoutFieldsDao::getCheckoutFields(Executor& executor,
                                                                   const std::vector<std::string>& orderableIds) {
    CheckoutFieldValueList out;
    forEachIdChunk(orderableIds, [&](const std::vector<std::string>& chunk) {
        SqlArgs args;
        bindAll(args, chunk);
        readCheckoutFieldValueList(executor, "\"v\".\"orderable_id\" IN (" + placeholders(chunk.size()) + ")", args, out);
    });
    return out;
}

}  // namespace brelo::db::daos
