#include "app/features/device_storage/data/printers_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/utils/clock.h"

namespace brelo::db::daos {

namespace {
std::vector<models::Printer> toModels(const std::vector<Printer>& rows) {
    std::vector<models::Printer> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(models::Printer::fromRecord(row));
    return out;
}
}  // namespace

std::vector<models::Printer> PrintersDao::getAll(Executor& executor) {
    return toModels(select<PrintersTable>(executor, "\"is_active\" = 1"));
}

std::optional<models::Printer> PrintersDao::getById(Executor& executor, const std::string& printerId) {
    return singleOrNone(toModels(select<PrintersTable>(executor, "\"id\" = ? LIMIT 1", {printerId})));
}

std::int64_t PrintersDao::setUsbConnection(Executor& executor, const Clock& clock,
                                           const std::optional<std::string>& hardwareAddress,
                                           const std::string& printerId) {
    PrintersCompanion changes;
    changes.hardwareAddress = hardwareAddress;
    changes.connectionType = std::optional<PrinterConnectionTypeEnum>(PrinterConnectionTypeEnum::usb);
    changes.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return update(executor, changes, "\"id\" = ?", {printerId});
}

}  // namespace brelo::db::daos
