#include "app/features/ordering/presentation/gift_receipts/gift_receipt_selection_view_model.h"

#include "app/utils/clock.h"

#include <QtCore/QDateTime>

namespace brelo::ordering {

namespace gse = gift_receipt_selection;

namespace {

QString giftTaxonKey(const std::optional<std::int64_t>& taxonId) {
    return taxonId ? QString::number(*taxonId) : QString();
}

}  // namespace

GiftReceiptSelectionViewModel::GiftReceiptSelectionViewModel(std::shared_ptr<GiftReceiptSelectionBloc> bloc,
                                                             OrderWithDetailsPtr order, std::shared_ptr<const Clock> clock,
                                                             QObject* parent)
    : QObject(parent), _bloc(std::move(bloc)), _order(std::move(order)), _clock(std::move(clock)) {
    _state = _bloc->state();
    _subscription = _bloc->listen([this](const GiftReceiptSelectionState& next) { show(next); });
}

GiftReceiptSelectionViewModel::~GiftReceiptSelectionViewModel() {
    if (_bloc) _bloc->close();
}

void GiftReceiptSelectionViewModel::show(const GiftReceiptSelectionState& next) {
    if (next == _state) return;
    _state = next;
    Q_EMIT changed();
}

void GiftReceiptSelectionViewModel::send(GiftReceiptSelectionEvent event) {
    if (_finished || _bloc->isClosed()) return;
    _bloc->add(std::move(event));
}

QString GiftReceiptSelectionViewModel::errorMessage() const {
    const auto message = _state.errorMessage();
    return message ? QString::fromStdString(*message) : QString();
}

bool GiftReceiptSelectionViewModel::empty() const {
    return _state.model.groups.empty() && !_state.model.hasReprintable();
}

QString GiftReceiptSelectionViewModel::mode() const {
    return _state.model.mode == GiftReceiptSelectionMode::reprint ? QStringLiteral("reprint") : QStringLiteral("issue");
}

bool GiftReceiptSelectionViewModel::showReprintPane() const {
    return _state.model.mode == GiftReceiptSelectionMode::reprint && _state.model.hasReprintable();
}

QString GiftReceiptSelectionViewModel::allActionLabel() const {
    if (_state.model.isAllSelectedForMode()) return QStringLiteral("Clear all");
    if (_state.model.mode == GiftReceiptSelectionMode::reprint) return QStringLiteral("Select all");
    return QStringLiteral("Move all");
}

QString GiftReceiptSelectionViewModel::allActionIcon() const {
    if (_state.model.isAllSelectedForMode()) return QStringLiteral("clear_all");
    if (_state.model.mode == GiftReceiptSelectionMode::reprint) return QStringLiteral("done_all");
    return QStringLiteral("arrow_back");
}

QVariantList GiftReceiptSelectionViewModel::groupsFor(bool giftPane) const {
    const auto& model = _state.model;
    QVariantList groups;
    for (const auto& group : model.groups) {
        const auto lines = giftPane ? model.groupItemsInGiftPane(group.taxonId) : model.groupItemsInAvailablePane(group.taxonId);
        if (lines.empty()) continue;
        QVariantList items;
        for (const auto& line : lines) {
            QVariantList details;
            if (_order) {
                for (const auto& child : _order->getShownChildrenForItem(line.id())) {
                    details.append(QVariantMap{
                        {"text", QString::fromStdString("+ " + child.title())},
                        {"nested", child.orderable().parentOrderableId != line.id()},
                        {"fee", child.orderable().orderableType == db::OrderableTypeEnum::fee}});
                }
            }
            const auto options = line.is<OrderableVariant>() ? line.variantOptionsLabel() : std::nullopt;
            items.append(QVariantMap{
                {"id", QString::fromStdString(line.id())},
                {"title", QString::fromStdString(line.title())},
                {"quantity", static_cast<int>(giftPane ? model.selectedQty(line.id()) : model.availableQtyOf(line))},
                {"variantOptions", options ? QString::fromStdString(*options) : QString()},
                {"details", details}});
        }
        groups.append(QVariantMap{
            {"key", giftTaxonKey(group.taxonId)},
            {"taxonName", QString::fromStdString(group.taxonName)},
            {"count", static_cast<int>(giftPane ? model.movedQtyInGroup(group.taxonId)
                                                : model.availableQtyInGroup(group.taxonId))},
            {"total", static_cast<int>(model.totalQtyInGroup(group.taxonId))},
            {"expanded", !model.isCollapsed(group.taxonId)},
            {"items", items}});
    }
    return groups;
}

QVariantList GiftReceiptSelectionViewModel::reprints() const {
    QVariantList out;
    for (const auto& entry : _state.model.reprintable) {
        QString issued;
        if (entry.issuedAt) {
            const auto zone = _clock ? _clock->localZone() : QTimeZone::utc();
            issued = QStringLiteral("Issued ") +
                     QDateTime::fromMSecsSinceEpoch(*entry.issuedAt / 1000, zone).toString(QStringLiteral("dd/MM/yyyy"));
        }
        out.append(QVariantMap{
            {"id", QString::fromStdString(entry.id)},
            {"title", QString::fromStdString(entry.title)},
            {"variantOptions", entry.variantOptions ? QString::fromStdString(*entry.variantOptions) : QString()},
            {"code", QString::fromStdString(entry.code)},
            {"issued", issued},
            {"expired", _clock && entry.isExpired(*_clock)},
            {"selected", _state.model.isReprintSelected(entry.id)}});
    }
    return out;
}

void GiftReceiptSelectionViewModel::retry() { send(gse::Initialise{}); }
void GiftReceiptSelectionViewModel::moveToGift(const QString& lineId) { send(gse::ItemMovedToGift{lineId.toStdString()}); }
void GiftReceiptSelectionViewModel::moveToAvailable(const QString& lineId) {
    send(gse::ItemMovedToAvailable{lineId.toStdString()});
}
void GiftReceiptSelectionViewModel::toggleReprint(const QString& receiptId) {
    send(gse::ReprintToggled{receiptId.toStdString()});
}

void GiftReceiptSelectionViewModel::setMode(const QString& mode) {
    if (mode == QLatin1String("issue")) send(gse::ModeChanged{GiftReceiptSelectionMode::issue});
    if (mode == QLatin1String("reprint")) send(gse::ModeChanged{GiftReceiptSelectionMode::reprint});
}

void GiftReceiptSelectionViewModel::toggleGroup(const QString& key) {
    bool ok = false;
    const qlonglong id = key.toLongLong(&ok);
    send(gse::GroupExpansionToggled{ok ? std::optional<std::int64_t>(id) : std::nullopt});
}

void GiftReceiptSelectionViewModel::allAction() {
    if (_state.model.mode == GiftReceiptSelectionMode::reprint) {
        send(gse::AllReprintsToggled{});
    } else {
        send(gse::AllMoved{});
    }
}

void GiftReceiptSelectionViewModel::print() {
    if (_state.model.totalTicketCount() < 1) return;
    finish(_state.model.toResult());
}

void GiftReceiptSelectionViewModel::cancel() { finish(std::nullopt); }

void GiftReceiptSelectionViewModel::finish(std::optional<GiftReceiptSelectionResult> result) {
    if (_finished) return;
    _finished = true;
    _result = std::move(result);
    // However the sheet completes, its state holder ends with it: a late load is dropped.
    _bloc->close();
    Q_EMIT finished(_result.has_value());
}

QVariantMap GiftReceiptSelectionViewModel::choice() const {
    QVariantMap mint;
    for (const auto& [id, units] : _state.model.selectedQuantities) mint.insert(QString::fromStdString(id), static_cast<int>(units));
    QVariantList reprintIds;
    for (const auto& id : _state.model.selectedReprintIds) reprintIds.append(QString::fromStdString(id));
    return QVariantMap{{"mintQuantities", mint}, {"reprintReceiptIds", reprintIds}};
}

}  // namespace brelo::ordering
