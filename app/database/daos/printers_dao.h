#pragma once

#include "app/database/database.h"
#include "app/database/models/printer.h"
#include "app/utils/clock.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {

// The venue's printers ("printers").
class PrintersDao {
public:
    explicit PrintersDao(Database& database, Clock& clock = systemClock());

    // Every active printer (soft-deleted ones included), in no defined order.
    static std::vector<models::Printer> getAll(Executor& executor);
    // The printer with that id, whatever its state.
    static std::optional<models::Printer> getById(Executor& executor, const std::string& printerId);
    // Records that the printer is connected over USB at `hardwareAddress` (NULL when
    // absent): connection "usb", `updated_at` stamped, every other column kept.
    static std::int64_t setUsbConnection(Executor& executor, std::int64_t nowMicros,
                                         const std::optional<std::string>& hardwareAddress,
                                         const std::string& printerId);

    QCoro::Task<std::vector<models::Printer>> getAll();
    QCoro::Task<std::optional<models::Printer>> getById(std::string printerId);
    QCoro::Task<std::int64_t> setUsbConnection(std::optional<std::string> hardwareAddress, std::string printerId);

private:
    Database& _database;
    Clock& _clock;
};

}  // namespace brelo::db::daos
