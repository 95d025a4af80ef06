#include "app/components/two_pane/rail_split_ratio_model.h"

#include "app/storage/rail_split_ratio_store.h"

#include <cmath>

namespace brelo {

RailSplitRatioModel::RailSplitRatioModel(std::shared_ptr<RailSplitRatioStore> store, QObject* parent)
    : QObject(parent), _store(std::move(store)) {
    if (_store) connect(_store.get(), &RailSplitRatioStore::changed, this, &RailSplitRatioModel::ratioChanged);
}

double RailSplitRatioModel::ratio() const {
    const std::optional<double> stored = _store ? _store->fraction() : std::nullopt;
    return stored && std::isfinite(*stored) ? *stored : kDefaultRatio;
}

void RailSplitRatioModel::set(double ratio) {
    if (_store && std::isfinite(ratio)) _store->set(ratio);
}

}  // namespace brelo
