#pragma once

// Where the device configuration comes from and goes to: the local store (read), the back
// office (download into the store, single-key writes).

#include "app/features/unified_configuration/domain/unified_configuration_document.h"

#include <qcoro/qcorotask.h>

#include <string>

namespace brelo::unified_config {

inline constexpr const char* kDeviceConfigPath = "/api/pos/v1/device/config";

class ConfigRepository {
public:
    virtual ~ConfigRepository() = default;

    // The stored configuration, parsed; fails only when the store cannot be read.
    virtual QCoro::Task<ConfigLoadResult> getConfiguration() = 0;
    // Downloads the document into the store, or joins the download already running (every
    // caller gets that download's outcome). Does nothing before the till is set up.
    virtual QCoro::Task<void> syncAll() = 0;
    // PUT {"key": key, "value": value}; nothing is written locally.
    virtual QCoro::Task<void> updateConfig(std::string key, Json value) = 0;
    // DELETE {"key": key}; nothing is written locally.
    virtual QCoro::Task<void> deleteConfig(std::string key) = 0;
};

}  // namespace brelo::unified_config
