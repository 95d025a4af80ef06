#pragma once

// Gift-receipt sheets over made-up orders, for the screenshots and the sheet's QML test: each
// scenario makes a view model whose state holder loads from an in-memory source.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

namespace brelo::ordering {

class GiftReceiptSelectionViewModel;

class GiftReceiptSheetSamples : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit GiftReceiptSheetSamples(QObject* parent = nullptr) : QObject(parent) {}

    // "issue" (units to move, nothing issued yet), "both" (units and receipts to reprint),
    // "reprint" (receipts only, one expired), "empty", "failed" (the load fails) and "loading"
    // (the load answers only on release()). The view model is owned by this object.
    Q_INVOKABLE brelo::ordering::GiftReceiptSelectionViewModel* create(const QString& scenario);
    // Lets a held "loading" load answer.
    Q_INVOKABLE void release();
    // Whether the held load has answered (its answer may have been dropped).
    Q_INVOKABLE bool released() const { return _released; }

private:
    struct Gate;
    std::shared_ptr<Gate> _gate;
    bool _released = false;
};

}  // namespace brelo::ordering
