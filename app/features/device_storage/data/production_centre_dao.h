#pragma once

#include "app/database/executor.h"
#include "app/features/device_storage/domain/printer.h"

#include <string>
#include <utility>
#include <vector>

namespace brelo::db::daos {

// A printer with its link to one of the asked-for production centres.
using PrinterWithCentre = std::pair<models::Printer, models::PrinterProductionCenter>;

// Production centres, their links and their printers, read for print routing. No read
// orders its rows; an empty id list matches nothing. Synchronous functions run inside a job
// on the executor it was given; the GUI thread sends them with the database's one-line form.
class ProductionCentreDao {
public:
    ProductionCentreDao() = delete;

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
};

}  // namespace brelo::db::daos
