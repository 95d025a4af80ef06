#include "app/components/tiles/upgrade_alert_model.h"

#include "app/platform/update_feed.h"

namespace brelo {

UpgradeAlertModel::UpgradeAlertModel(std::shared_ptr<UpdateFeed> feed, QObject* parent)
    : QObject(parent), _feed(std::move(feed)) {}

bool UpgradeAlertModel::available() const { return !_postponed && _feed && _feed->availableUpdate().has_value(); }

QString UpgradeAlertModel::version() const {
    const auto update = _feed ? _feed->availableUpdate() : std::nullopt;
    return update ? QString::fromStdString(update->version) : QString();
}

QString UpgradeAlertModel::notes() const {
    const auto update = _feed ? _feed->availableUpdate() : std::nullopt;
    return update ? QString::fromStdString(update->notes) : QString();
}

void UpgradeAlertModel::refresh() { Q_EMIT changed(); }

void UpgradeAlertModel::install() {
    if (!available()) return;
    _postponed = true;
    _feed->installUpdate();
    Q_EMIT changed();
}

void UpgradeAlertModel::later() {
    if (_postponed) return;
    _postponed = true;
    Q_EMIT changed();
}

}  // namespace brelo
