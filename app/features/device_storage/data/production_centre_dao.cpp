#include "app/features/device_storage/data/production_centre_dao.h"

#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

std::vector<models::ProductionCenter> ProductionCentreDao::getByIds(Executor& executor,
                                                                  const std::vector<std::string>& ids) {
    if (ids.empty()) return {};
    SqlArgs args;
    bindAll(args, ids);
    const auto rows = select<ProductionCentersTable>(
        executor, "\"id\" IN (" + placeholders(ids.size()) + ") AND \"deleted_at\" IS NULL AND \"is_active\" = 1",
        args);
    std::vector<models::ProductionCenter> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(models::ProductionCenter::fromRecord(row));
    return out;
}

std::vector<std::string> ProductionCentreDao::getAllActiveIds(Executor& executor) {
    const Rows rows = executor.runSelect(
        "SELECT \"id\" FROM \"production_centers\" WHERE \"deleted_at\" IS NULL AND \"is_active\" = 1", {});
    return mapRows(rows, [](const RowView& row) { return readText(row["id"]); });
}

std::vector<models::ProductionCenterLink> ProductionCentreDao::getLinkedProductionCentres(
    Executor& executor, const std::vector<std::string>& ids) {
    if (ids.empty()) return {};
    SqlArgs args;
    bindAll(args, ids);
    const Rows rows = executor.runSelect("SELECT * FROM \"production_center_links\" WHERE \"production_center_id\" IN (" +
                                             placeholders(ids.size()) + ")",
                                         args);
    return mapRows(rows, [](const RowView& row) { return models::ProductionCenterLink::map(row); });
}

std::vector<PrinterWithCentre> ProductionCentreDao::getPrintersByProductionCenterIds(
    Executor& executor, const std::vector<std::string>& ids) {
    if (ids.empty()) return {};
    static const std::string columns = prefixedColumns(PrintersTable::info(), "printers") + ", " +
                                       prefixedColumns(PrinterProductionCentersTable::info(), "printer_production_center");
    SqlArgs args;
    bindAll(args, ids);
    const Rows rows = executor.runSelect(
        "SELECT " + columns +
            " FROM \"printers\" LEFT OUTER JOIN \"printer_production_center\""
            " ON \"printers\".\"id\" = \"printer_production_center\".\"printer_id\""
            " WHERE \"printer_production_center\".\"production_center_id\" IN (" +
            placeholders(ids.size()) + ")",
        args);
    return mapRows(rows, [](const RowView& row) {
        return PrinterWithCentre{models::Printer::map(row, "printers"),
                                 models::PrinterProductionCenter::map(row, "printer_production_center")};
    });
}

}  // namespace brelo::db::daos
