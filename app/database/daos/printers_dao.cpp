#include "app/database/daos/printers_dao.h"

#include "app/database/daos/dao_support.h"

namespace brelo::db::daos {

namespace {
std::vector<models::Printer> toModels(const std::vector<Printer>& rows) {
    std::vector<models::Printer> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(models::Printer::fromRecord(row));
    return out;
}
}  // namespace

PrintersDao::PrintersDao(Database& database, Clock& clock) : _database(database), _clock(clock) {}

std::vector<models::Printer> PrintersDao::getAll(Executor& executor) {
    return toModels(select<PrintersTable>(executor, "\"is_active\" = 1"));
}

std::optional<models::Printer> PrintersDao::getById(Executor& executor, const std::string& printerId) {
    return singleOrNone(toModels(select<PrintersTable>(executor, "\"id\" = ? LIMIT 1", {printerId})));
}

std::int64_t PrintersDao::setUsbConnection(Executor& executor, std::int64_t nowMicros,
                                           const std::optional<std::string>& hardwareAddress,
                                           const std::string& printerId) {
    PrintersCompanion changes;
    changes.hardwareAddress = hardwareAddress;
    changes.connectionType = std::optional<PrinterConnectionTypeEnum>(PrinterConnectionTypeEnum::usb);
    changes.updatedAt = std::optional<std::int64_t>(nowMicros);
    return update(executor, changes, "\"id\" = ?", {printerId});
}

QCoro::Task<std::vector<models::Printer>> PrintersDao::getAll() {
    return _database.read([](Executor& executor) { return getAll(executor); });
}

QCoro::Task<std::optional<models::Printer>> PrintersDao::getById(std::string printerId) {
    return _database.read([printerId = std::move(printerId)](Executor& executor) { return getById(executor, printerId); });
}

QCoro::Task<std::int64_t> PrintersDao::setUsbConnection(std::optional<std::string> hardwareAddress,
                                                        std::string printerId) {
    const std::int64_t now = _clock.nowMicros();
    return _database.write(
        [now, hardwareAddress = std::move(hardwareAddress), printerId = std::move(printerId)](Executor& executor) {
            return setUsbConnection(executor, now, hardwareAddress, printerId);
        });
}

}  // namespace brelo::db::daos
