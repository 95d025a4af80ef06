#pragma once

// The month grid of the range calendar for QML: one entry per cell of the six weeks
// (Sunday first), with how each day is drawn. Dates are "yyyy-MM-dd" texts ("" for none).

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brelo {

class RangeCalendarGrid : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit RangeCalendarGrid(QObject* parent = nullptr) : QObject(parent) {}

    // 42 maps {empty, date, day, inRange, isStart, isEnd, isToday, isDisabled}; a range
    // needs both ends. An unreadable month gives an empty list.
    Q_INVOKABLE static QVariantList cells(const QString& month, const QString& rangeStart, const QString& rangeEnd,
                                          const QString& firstDate, const QString& lastDate, const QString& today);
    // "March 2025".
    Q_INVOKABLE static QString monthTitle(const QString& month);
};

}  // namespace brelo
