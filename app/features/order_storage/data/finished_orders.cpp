#include "app/features/order_storage/data/finished_orders.h"

#include "app/database/generated/enums.h"

namespace brelo::db::daos {

std::string finishedOrderCondition(std::string_view orderIdColumn, SqlArgs& args) {
    std::string out;
    for (const char* table : {"orders", "local_slave_orders"}) {
        if (!out.empty()) out += " OR ";
        out += "EXISTS (SELECT 1 FROM \"";
        out += table;
        out += "\" AS finished WHERE finished.\"id\" = ";
        out += orderIdColumn;
        out += " AND (finished.\"deleted_at\" IS NOT NULL OR finished.\"payment_status\" = ? OR "
               "finished.\"status\" IN (?, ?)))";
        args.emplace_back(std::string(enumCode(PaymentStatusEnum::paid)));
        args.emplace_back(std::string(enumCode(OrderStatusEnum::completed)));
        args.emplace_back(std::string(enumCode(OrderStatusEnum::cancelled)));
    }
    return "(" + out + ")";
}

}  // namespace brelo::db::daos
