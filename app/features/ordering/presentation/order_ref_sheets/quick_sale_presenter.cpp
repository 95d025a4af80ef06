#include "app/features/ordering/presentation/order_ref_sheets/quick_sale_presenter.h"

#include <qcoro/qcorosignal.h>

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <stdexcept>

namespace brelo::ordering {

QuickSalePresenter::QuickSalePresenter(QQuickItem* opener) : _opener(opener) {}

bool QuickSalePresenter::isShown() const { return _opener && _opener->window(); }

QCoro::Task<std::optional<QString>> QuickSalePresenter::showSheet(QString file, QVariantMap properties) {
    if (!_opener || !_opener->window()) throw std::runtime_error("The sale's sheet has no window to open in");
    QQmlEngine* engine = qmlEngine(_opener);
    if (!engine) throw std::runtime_error("The sale's sheet opener is not a QML item");
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Brelo/App/Ordering/") + file));
    properties.insert(QStringLiteral("destroyOnClose"), true);
    QObject* sheet = component.createWithInitialProperties(properties, qmlContext(_opener));
    if (!sheet) throw std::runtime_error("The sale's sheet cannot be shown: " + component.errorString().toStdString());
    if (auto* item = qobject_cast<QQuickItem*>(sheet)) item->setParentItem(_opener->window()->contentItem());
    SaleSheetFinishedRelay relay;
    QObject::connect(sheet, SIGNAL(finished(QVariant, bool)), &relay, SLOT(onFinished(QVariant, bool)));
    QMetaObject::invokeMethod(sheet, "open");
    co_await qCoro(&relay, &SaleSheetFinishedRelay::done);
    if (!relay.hasValue) co_return std::nullopt;
    co_return relay.value.toString();
}

QCoro::Task<std::optional<OrderRefChoice>> QuickSalePresenter::showOrderRefChoiceSheet(bool currentIsHeld,
                                                                                       std::string orderNo) {
    auto showing = showSheet(QStringLiteral("OrderRefChoiceSheet.qml"),
                             {{QStringLiteral("currentIsHeld"), currentIsHeld},
                              {QStringLiteral("orderNo"), QString::fromStdString(orderNo)}});
    const auto answer = co_await std::move(showing);
    if (answer == QStringLiteral("open")) co_return OrderRefChoice::open;
    if (answer == QStringLiteral("merge")) co_return OrderRefChoice::merge;
    co_return std::nullopt;
}

QCoro::Task<std::optional<AddMenuItemChoice>> QuickSalePresenter::showMenuItemActionSheet() {
    auto showing = showSheet(QStringLiteral("MenuItemActionSheet.qml"), {});
    const auto answer = co_await std::move(showing);
    if (answer == QStringLiteral("takeaway")) co_return AddMenuItemChoice::takeaway;
    if (answer == QStringLiteral("assignTable")) co_return AddMenuItemChoice::assignTable;
    co_return std::nullopt;
}

}  // namespace brelo::ordering
