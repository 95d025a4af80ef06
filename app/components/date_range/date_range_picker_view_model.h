#pragma once

// The date-range picker as its sheet shows it: the model's fields as properties (dates as
// "yyyy-MM-dd" texts, "" for none) and one invokable per picker event. Made by QML (from
// `initialStart`, `initialEnd` and the current time) or by C++ over a given state holder.
// A view model made by QML owns its state holder and closes it when it goes.

#include "app/components/date_range/date_range_picker_bloc.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brelo {

class DateRangePickerViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Set once, before the holder is made: the range to start from and, for tests and
    // previews, the present moment ("yyyy-MM-ddTHH:mm:ss"; the current time when empty).
    Q_PROPERTY(QString initialStart MEMBER _initialStart)
    Q_PROPERTY(QString initialEnd MEMBER _initialEnd)
    Q_PROPERTY(QString now MEMBER _nowText)

    Q_PROPERTY(int category READ category NOTIFY modelChanged)
    Q_PROPERTY(QString label READ label NOTIFY modelChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY modelChanged)
    Q_PROPERTY(int lastCount READ lastCount NOTIFY modelChanged)
    Q_PROPERTY(int lastUnit READ lastUnit NOTIFY modelChanged)
    Q_PROPERTY(bool includeToday READ includeToday NOTIFY modelChanged)
    Q_PROPERTY(QString displayedMonth READ displayedMonth NOTIFY modelChanged)
    Q_PROPERTY(QString rangeStart READ rangeStart NOTIFY modelChanged)
    Q_PROPERTY(QString rangeEnd READ rangeEnd NOTIFY modelChanged)
    Q_PROPERTY(QString firstDate READ firstDate NOTIFY modelChanged)
    Q_PROPERTY(QString lastDate READ lastDate NOTIFY modelChanged)
    Q_PROPERTY(QString today READ today NOTIFY modelChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY modelChanged)
    Q_PROPERTY(QStringList quarterLabels READ quarterLabels NOTIFY modelChanged)
    Q_PROPERTY(QStringList categoryLabels READ categoryLabels CONSTANT)
    Q_PROPERTY(QStringList periodToDateLabels READ periodToDateLabels CONSTANT)
    Q_PROPERTY(QStringList lastUnitLabels READ lastUnitLabels CONSTANT)

public:
    explicit DateRangePickerViewModel(QObject* parent = nullptr);
    DateRangePickerViewModel(std::shared_ptr<DateRangePickerBloc> bloc, QObject* parent = nullptr);
    ~DateRangePickerViewModel() override;

    void classBegin() override {}
    void componentComplete() override;

    const std::shared_ptr<DateRangePickerBloc>& bloc() const { return _bloc; }

    int category() const { return static_cast<int>(_model.category); }
    QString label() const { return QString::fromStdString(_model.label()); }
    bool canApply() const { return _model.range.has_value(); }
    int lastCount() const { return _model.lastCount; }
    int lastUnit() const { return static_cast<int>(_model.lastUnit); }
    bool includeToday() const { return _model.includeToday; }
    QString displayedMonth() const;
    QString rangeStart() const;
    QString rangeEnd() const;
    QString firstDate() const;
    QString lastDate() const;
    QString today() const;
    bool canGoNext() const { return _model.canGoNext(); }
    QStringList quarterLabels() const;
    static QStringList categoryLabels();
    static QStringList periodToDateLabels();
    static QStringList lastUnitLabels();

    // The months the calendar shows, as "yyyy-MM-dd" first days.
    Q_INVOKABLE QStringList calendarMonths(bool twoMonths) const;
    // {start, end, label}, or an empty map without a range.
    Q_INVOKABLE QVariantMap result() const;

    // Out-of-range indexes and unreadable dates are ignored.
    Q_INVOKABLE void selectCategory(int category);
    Q_INVOKABLE void setLastCount(int count);
    Q_INVOKABLE void setLastUnit(int unit);
    Q_INVOKABLE void setIncludeToday(bool value);
    Q_INVOKABLE void selectPeriodToDate(int option);
    Q_INVOKABLE void selectQuarter(int index);
    Q_INVOKABLE void selectDay(const QString& date);
    Q_INVOKABLE void stepMonth(int delta);

    // "yyyy-MM-dd" and back; an invalid date for unreadable text.
    static QString isoDate(QDate date);
    static QDate parseIsoDate(const QString& text);

Q_SIGNALS:
    void modelChanged();

private:
    void attach(std::shared_ptr<DateRangePickerBloc> bloc);
    void send(DateRangePickerEvent event);

    QString _initialStart;
    QString _initialEnd;
    QString _nowText;
    bool _ownsBloc = false;
    std::shared_ptr<DateRangePickerBloc> _bloc;
    DateRangePickerBloc::Subscription _subscription;
    DateRangePickerModel _model;
};

}  // namespace brelo
