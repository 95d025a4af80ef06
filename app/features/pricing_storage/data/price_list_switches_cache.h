#pragma once

// The price-list switches held for the whole process: read once at the first `get`, then kept
// current by the access object's watch, so later reads cost no database job.

#include "app/features/pricing_storage/domain/price_list_switches.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace brelo::db {
class WatchHandle;
}

namespace brelo::pricing_storage {

class PriceListLimitsDaoContract;

class PriceListSwitchesCache {
public:
    explicit PriceListSwitchesCache(std::shared_ptr<PriceListLimitsDaoContract> dao);
    ~PriceListSwitchesCache();
    PriceListSwitchesCache(const PriceListSwitchesCache&) = delete;
    PriceListSwitchesCache& operator=(const PriceListSwitchesCache&) = delete;

    // The cached switches; the first call reads them and starts the watch. A failed first read
    // reaches the caller and leaves nothing cached: the next call reads again.
    QCoro::Task<PriceListSwitches> get();

    // Whether a read has filled the cache.
    bool isLoaded() const { return _switches.has_value(); }
    // The switches held now, copied (for a database job: it reads them itself when none are
    // held); reads nothing.
    std::optional<PriceListSwitches> held() const { return _switches; }

private:
    std::shared_ptr<PriceListLimitsDaoContract> _dao;
    std::optional<PriceListSwitches> _switches;
    std::unique_ptr<db::WatchHandle> _watch;
};

}  // namespace brelo::pricing_storage
