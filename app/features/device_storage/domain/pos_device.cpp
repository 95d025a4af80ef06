#include "app/features/device_storage/domain/pos_device.h"

#include "app/database/models/json_write.h"
#include "app/database/models/iso_time.h"

namespace brelo::db::models {

namespace {
using Json = nlohmann::ordered_json;

using json_write::orNull;
}  // namespace

PosDevice PosDevice::map(const RowView& row, std::string_view prefix) {
    const auto r = PosDevicesTable::map(row, prefix);
    return {r.id,        r.locationId, r.cashDrawerId, r.deviceId,  r.deviceFriendlyName,
            r.publicKey, r.osVersion,  r.createdAt,    r.updatedAt, r.deletedAt,
            r.posConfigurationId, r.preBillPrinterId, r.receiptPrinterId};
}

Json PosDevice::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["location_id"] = orNull(locationId);
    json["cash_drawer_id"] = orNull(cashDrawerId);
    json["device_id"] = orNull(deviceId);
    json["device_friendly_name"] = orNull(deviceFriendlyName);
    json["public_key"] = orNull(publicKey);
    json["os_version"] = orNull(osVersion);
    json["created_at"] = isoOrNull(createdAt);
    json["updated_at"] = isoOrNull(updatedAt);
    json["deleted_at"] = isoOrNull(deletedAt);
    json["pos_configuration_id"] = orNull(posConfigurationId);
    json["pre_bill_printer_id"] = orNull(preBillPrinterId);
    json["receipt_printer_id"] = orNull(receiptPrinterId);
    return json;
}

}  // namespace brelo::db::models
