#pragma once

#include "app/database/database.h"
#include "app/features/device_storage/domain/pos_device.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db::daos {

// The tills of the tenant ("pos_devices") with the printers they use ("printers", joined a
// second time as "prebill_printers"). Synchronous functions run inside a job on the executor it
// was given; the GUI thread sends them with the database's one-line form.
class PosDevicesDao {
public:
    PosDevicesDao() = delete;

    // The device with that id that is not soft-deleted.
    static std::optional<models::PosDevice> deviceById(Executor& executor, std::int64_t deviceId);
    // The devices of the location that are not soft-deleted, unordered.
    static std::vector<models::PosDevice> getActiveByLocationId(Executor& executor, std::int64_t locationId);
    // The device (not soft-deleted) with its receipt and pre-bill printers; the printers are
    // taken whatever their own state, and are absent when no printer has the id.
    static std::optional<models::PosDeviceWithDetails> deviceWithPrintersById(Executor& executor,
                                                                              std::int64_t deviceId);
    // Writes only the printer ids that are given (never clears one) and stamps
    // `updated_at` from the clock; answers the number of rows changed. A printer id that is not 26
    // characters long is refused (InvalidDataException) and nothing is written.
    static std::int64_t setPrinters(Executor& executor, const Clock& clock, std::int64_t deviceId,
                                    const std::optional<std::string>& preBillPrinterId,
                                    const std::optional<std::string>& receiptPrinterId);

    // One column of the device, deleted devices included; none when there is no such device
    // or the column is NULL.
    static std::optional<std::string> getReceiptPrinterIdByDeviceId(Executor& executor, std::int64_t deviceId);
    static std::optional<std::string> getPreBillPrinterIdByDeviceId(Executor& executor, std::int64_t deviceId);
    static std::optional<std::string> getPosConfigurationIdByDeviceId(Executor& executor, std::int64_t deviceId);


    // Emits the device with its printers now and again after every committed change of
    // "pos_devices" or "printers" that changes it; absent stays absent.
    static std::unique_ptr<WatchHandle> watchDeviceWithPrintersById(
        Database& database, std::int64_t deviceId,
        std::function<void(const std::optional<models::PosDeviceWithDetails>&)> onResult,
        std::function<void(std::exception_ptr)> onError = {});
};

}  // namespace brelo::db::daos
