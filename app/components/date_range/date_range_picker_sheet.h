#pragma once

// Opening the date-range picker from code: a fresh state holder over the given range and the
// present moment, the sheet shown by a presenter, and the holder closed once the sheet has
// gone (also when showing it failed). The answer is the applied selection, or nothing when
// the sheet was cancelled, closed or dismissed.

#include "app/components/date_range/date_range_picker_bloc.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <memory>
#include <optional>

class QQuickItem;

namespace brelo {

// Turns a sheet's `finished(var, bool)` into a typed signal a coroutine can wait for.
class DateRangeSheetFinishedRelay : public QObject {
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

class DateRangePickerPresenter {
public:
    virtual ~DateRangePickerPresenter() = default;
    // Shows the sheet over `bloc` and answers once it has closed.
    virtual QCoro::Task<std::optional<DateRangeSelectionResult>> present(std::shared_ptr<DateRangePickerBloc> bloc) = 0;
};

namespace DateRangePickerSheet {

QCoro::Task<std::optional<DateRangeSelectionResult>> show(DateRangePickerPresenter& presenter,
                                                          std::optional<DateRange> range,
                                                          QDateTime now = QDateTime::currentDateTime());

}  // namespace DateRangePickerSheet

// The presenter of the screens: the picker's sheet (DateRangePickerSheet.qml) over the
// window of an opener item. Fails when the opener is gone or has no window.
class QuickDateRangePickerPresenter final : public DateRangePickerPresenter {
public:
    explicit QuickDateRangePickerPresenter(QQuickItem* opener);
    QCoro::Task<std::optional<DateRangeSelectionResult>> present(std::shared_ptr<DateRangePickerBloc> bloc) override;

private:
    QPointer<QQuickItem> _opener;
};

}  // namespace brelo
