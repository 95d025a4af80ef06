#include "app/features/pricing_storage/data/price_list_switches_cache.h"

#include "app/database/database.h"
#include "app/features/pricing_storage/data/price_list_limits_dao_contract.h"

#include <exception>
#include <utility>

namespace brelo::pricing_storage {

PriceListSwitchesCache::PriceListSwitchesCache(std::shared_ptr<PriceListLimitsDaoContract> dao)
    : _dao(std::move(dao)) {}

PriceListSwitchesCache::~PriceListSwitchesCache() = default;

QCoro::Task<PriceListSwitches> PriceListSwitchesCache::get() {
    if (_switches) {
        // A copy: the task's co_return moves from what it is given.
        PriceListSwitches copy = *_switches;
        co_return copy;
    }
    PriceListSwitches read = co_await _dao->priceListSwitches();
    _switches = read;
    // Two first calls may both read; only the first to finish subscribes. The handle lives as
    // long as the cache, so the watch never calls into a cache that is gone. A failed re-run
    // keeps the switches held before.
    if (!_watch) {
        _watch = _dao->watchPriceListSwitches([this](const PriceListSwitches& switches) { _switches = switches; },
                                              [](std::exception_ptr) {});
    }
    co_return read;
}

}  // namespace brelo::pricing_storage
