#pragma once

// The two rule flags of a sheet's page: content scrolled under the top band, and content
// hidden below the action bar. Pages report their scroll metrics; a page change clears both.

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace brelo::ui {

class SheetScrollRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool contentAbove READ contentAbove NOTIFY contentAboveChanged)
    Q_PROPERTY(bool contentBelow READ contentBelow NOTIFY contentBelowChanged)

public:
    // Content that scrolls by this much or less counts as fitting.
    static constexpr double kFitSlack = 8.0;

    explicit SheetScrollRules(QObject* parent = nullptr) : QObject(parent) {}
    bool contentAbove() const { return _above; }
    bool contentBelow() const { return _below; }

    // The scroll metrics of the current page; NaN offset or extents change nothing.
    Q_INVOKABLE void apply(double offset, double minExtent, double maxExtent);
    // The page changed: no rules until its content reports.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void contentAboveChanged();
    void contentBelowChanged();

private:
    void set(bool above, bool below);
    bool _above = false;
    bool _below = false;
};

// Finishes a sheet with its result: QML calls complete(), a C++ opener awaits completed().
class SheetCompletion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool done READ done NOTIFY completed)
    Q_PROPERTY(QVariant result READ result NOTIFY completed)

public:
    explicit SheetCompletion(QObject* parent = nullptr) : QObject(parent) {}
    bool done() const { return _done; }
    QVariant result() const { return _result; }
    // The first call wins; later ones are ignored. An undefined result means "no value".
    Q_INVOKABLE void complete(const QVariant& result);

Q_SIGNALS:
    void completed(const QVariant& result);

private:
    bool _done = false;
    QVariant _result;
};

}  // namespace brelo::ui
