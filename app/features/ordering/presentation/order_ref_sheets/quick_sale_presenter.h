#pragma once

// The register's two questions about the sale shown on screen: the sheets of Brelo.App.Ordering
// over the window of an opener item, each answered once it has closed. Toasts and navigation
// keep the presenter's defaults until the shell's notifications and router take them.

#include "app/features/ordering/presentation/order_utils/sale_ports.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

class QQuickItem;

namespace brelo::ordering {

// Turns a sheet's `finished(var, bool)` into a signal a coroutine can wait for.
class SaleSheetFinishedRelay : public QObject {
    Q_OBJECT
public:
    bool hasValue = false;
    QVariant value;
public Q_SLOTS:
    void onFinished(const QVariant& result, bool withValue) {
        value = result;
        hasValue = withValue;
        Q_EMIT done();
    }
Q_SIGNALS:
    void done();
};

class QuickSalePresenter : public SalePresenter {
public:
    explicit QuickSalePresenter(QQuickItem* opener);

    // Fail when the opener is gone or has no window.
    QCoro::Task<std::optional<OrderRefChoice>> showOrderRefChoiceSheet(bool currentIsHeld, std::string orderNo) override;
    QCoro::Task<std::optional<AddMenuItemChoice>> showMenuItemActionSheet() override;
    bool isShown() const override;

private:
    // Opens the sheet of that file with `properties` and answers its result, none without one.
    QCoro::Task<std::optional<QString>> showSheet(QString file, QVariantMap properties);

    QPointer<QQuickItem> _opener;
};

}  // namespace brelo::ordering
