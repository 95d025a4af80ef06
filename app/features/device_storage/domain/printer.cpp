#include "app/features/device_storage/domain/printer.h"

namespace brelo::db::models {

PrinterProductionCenter PrinterProductionCenter::map(const RowView& row, std::string_view prefix) {
    // The id is not read: a left join row without a link must still be recognisable by
    // its missing production centre, and the class carries nothing else.
    const auto& table = PrinterProductionCentersTable::info();
    (void)detail::columnValue(row, prefix, table, *table.column("printer_id"));
    const auto& centre = detail::columnValue(row, prefix, table, *table.column("production_center_id"));
    (void)fields::Column<conv::DateTimeEpochMicrosConverter, true>::read(
        detail::columnValue(row, prefix, table, *table.column("created_at")));
    (void)fields::Column<conv::DateTimeEpochMicrosConverter, true>::read(
        detail::columnValue(row, prefix, table, *table.column("updated_at")));
    (void)fields::Column<conv::DateTimeEpochMicrosConverter, true>::read(
        detail::columnValue(row, prefix, table, *table.column("deleted_at")));
    return {readText(centre)};
}

}  // namespace brelo::db::models
