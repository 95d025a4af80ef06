#include "app/features/device_storage/data/pos_devices_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/utils/clock.h"

namespace brelo::db::daos {

namespace {

constexpr std::string_view receiptAlias = "printers";
constexpr std::string_view preBillAlias = "prebill_printers";

std::optional<std::string> deviceColumn(Executor& executor, std::string_view column, std::int64_t deviceId) {
    const std::string sql = "SELECT " + std::string(column) + " FROM pos_devices WHERE id = ?1";
    auto values = optionalTexts(executor.runSelect(sql, {deviceId}));
    auto single = singleOrNone(std::move(values));
    return single ? *single : std::nullopt;
}

}  // namespace

std::optional<models::PosDevice> PosDevicesDao::deviceById(Executor& executor, std::int64_t deviceId) {
    const Rows rows = executor.runSelect(
        "SELECT * FROM \"pos_devices\" WHERE \"id\" = ? AND \"deleted_at\" IS NULL LIMIT 1", {deviceId});
    return singleOrNone(mapRows(rows, [](const RowView& row) { return models::PosDevice::map(row); }));
}

std::vector<models::PosDevice> PosDevicesDao::getActiveByLocationId(Executor& executor, std::int64_t locationId) {
    const Rows rows = executor.runSelect(
        "SELECT * FROM \"pos_devices\" WHERE \"location_id\" = ? AND \"deleted_at\" IS NULL", {locationId});
    return mapRows(rows, [](const RowView& row) { return models::PosDevice::map(row); });
}

std::optional<models::PosDeviceWithDetails> PosDevicesDao::deviceWithPrintersById(Executor& executor,
                                                                                  std::int64_t deviceId) {
    static const std::string sql = [] {
        const auto& printers = PrintersTable::info();
        return "SELECT " + prefixedColumns(PosDevicesTable::info(), "pos_devices") + ", " +
               prefixedColumns(printers, receiptAlias) + ", " + prefixedColumns(printers, preBillAlias) +
               " FROM \"pos_devices\""
               " LEFT OUTER JOIN \"printers\" ON \"printers\".\"id\" = \"pos_devices\".\"receipt_printer_id\""
               " LEFT OUTER JOIN \"printers\" \"prebill_printers\""
               " ON \"prebill_printers\".\"id\" = \"pos_devices\".\"pre_bill_printer_id\""
               " WHERE \"pos_devices\".\"id\" = ? AND \"pos_devices\".\"deleted_at\" IS NULL";
    }();
    const Rows rows = executor.runSelect(sql, {deviceId});
    auto details = mapRows(rows, [](const RowView& row) {
        models::PosDeviceWithDetails out;
        out.device = models::PosDevice::map(row, "pos_devices");
        auto printerAt = [&row](std::string_view alias) -> std::optional<models::Printer> {
            if (isNull(row[std::string(alias) + ".id"])) return std::nullopt;
            return models::Printer::map(row, alias);
        };
        out.receiptPrinter = printerAt(receiptAlias);
        out.preBillPrinter = printerAt(preBillAlias);
        return out;
    });
    return singleOrNone(std::move(details));
}

std::int64_t PosDevicesDao::setPrinters(Executor& executor, const Clock& clock, std::int64_t deviceId,
                                        const std::optional<std::string>& preBillPrinterId,
                                        const std::optional<std::string>& receiptPrinterId) {
    PosDevicesCompanion changes;
    if (preBillPrinterId) changes.preBillPrinterId = std::optional<std::string>(*preBillPrinterId);
    if (receiptPrinterId) changes.receiptPrinterId = std::optional<std::string>(*receiptPrinterId);
    changes.updatedAt = std::optional<std::int64_t>(clock.nowMicros());
    return update(executor, changes, "\"id\" = ?", {deviceId});
}

std::optional<std::string> PosDevicesDao::getReceiptPrinterIdByDeviceId(Executor& executor, std::int64_t deviceId) {
    return deviceColumn(executor, "receipt_printer_id", deviceId);
}

std::optional<std::string> PosDevicesDao::getPreBillPrinterIdByDeviceId(Executor& executor, std::int64_t deviceId) {
    return deviceColumn(executor, "pre_bill_printer_id", deviceId);
}

std::optional<std::string> PosDevicesDao::getPosConfigurationIdByDeviceId(Executor& executor,
                                                                          std::int64_t deviceId) {
    return deviceColumn(executor, "pos_configuration_id", deviceId);
}

std::unique_ptr<WatchHandle> PosDevicesDao::watchDeviceWithPrintersById(
    Database& database, std::int64_t deviceId,
    std::function<void(const std::optional<models::PosDeviceWithDetails>&)> onResult,
    std::function<void(std::exception_ptr)> onError) {
    return database.watch<std::optional<models::PosDeviceWithDetails>>(
        {"pos_devices", "printers"},
        [deviceId](Executor& executor) { return deviceWithPrintersById(executor, deviceId); }, std::move(onResult),
        std::move(onError));
}

}  // namespace brelo::db::daos
