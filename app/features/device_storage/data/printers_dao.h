#pragma once

#include "app/database/executor.h"
#include "app/features/device_storage/domain/printer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db::daos {

// The venue's printers ("printers"). Synchronous functions run inside a job on the executor
// it was given; the GUI thread sends them with the database's one-line form.
class PrintersDao {
public:
    PrintersDao() = delete;

    // Every active printer (soft-deleted ones included), in no defined order.
    static std::vector<models::Printer> getAll(Executor& executor);
    // The printer with that id, whatever its state.
    static std::optional<models::Printer> getById(Executor& executor, const std::string& printerId);
    // Records that the printer is connected over USB at `hardwareAddress` (NULL when
    // absent): connection "usb", `updated_at` stamped from the clock, every other column kept.
    static std::int64_t setUsbConnection(Executor& executor, const Clock& clock,
                                         const std::optional<std::string>& hardwareAddress,
                                         const std::string& printerId);
};

}  // namespace brelo::db::daos
