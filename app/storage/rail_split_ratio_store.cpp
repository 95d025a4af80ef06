#include "app/storage/rail_split_ratio_store.h"

#include "app/utils/spawn.h"

namespace brelo {

namespace {
constexpr const char* kKey = "rail_split_ratio";
}

RailSplitRatioStore::RailSplitRatioStore(std::shared_ptr<Preferences> preferences, QObject* parent)
    : QObject(parent), _preferences(std::move(preferences)) {
    _load();
}

void RailSplitRatioStore::_load() {
    if (const auto stored = _preferences->getDouble(kKey)) {
        _fraction = *stored;
        Q_EMIT changed();
    }
}

void RailSplitRatioStore::set(double value) {
    if (_fraction == value) return;
    _fraction = value;
    Q_EMIT changed();
    spawn([preferences = _preferences, value]() -> QCoro::Task<void> {
        std::string key = kKey;
        co_await preferences->setDouble(std::move(key), value);
    }, "rail split ratio write");
}

}  // namespace brelo
