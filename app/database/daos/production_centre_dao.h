#pragma once

#include "app/database/database.h"
#include "app/database/models/printer.h"

#include <qcoro/qcorotask.h>

#include <string>
#include <utility>
#include <vector>

namespace brelo::db::daos {

// A printer with its link to one of the asked-for production centres.
using PrinterWithCentre = std::pair<models::Printer, models::PrinterProductionCenter>;

// Production centres, their links and their printers, read for print routing. No read
// orders its rows; an empty id list matches nothing.
class ProductionCentreDao {
public:
    explicit ProductionCentreDao(Database& database);

    // The active, not soft-deleted centres among the ids.
    static std::vector<models::ProductionCenter> getByIds(Executor& executor, const std::vector<std::string>& ids);
    static std::vector<std::string> getAllActiveIds(Executor& executor);
    // The links of the centres, whatever their deletion time.
    static std::vector<models::ProductionCenterLink> getLinkedProductionCentres(Executor& executor,
                                                                              const std::vector<std::string>& ids);
    // Printers with their links to the centres, neither filtered on state; a printer
    // linked to several of them comes once per link.
    static std::vector<PrinterWithCentre> getPrintersByProductionCenterIds(Executor& executor,
                                                                          const std::vector<std::string>& ids);

    QCoro::Task<std::vector<models::ProductionCenter>> getByIds(std::vector<std::string> ids);
    QCoro::Task<std::vector<std::string>> getAllActiveIds();
    QCoro::Task<std::vector<models::ProductionCenterLink>> getLinkedProductionCentres(std::vector<std::string> ids);
    QCoro::Task<std::vector<PrinterWithCentre>> getPrintersByProductionCenterIds(std::vector<std::string> ids);

private:
    Database& _database;
};

}  // namespace brelo::db::daos
