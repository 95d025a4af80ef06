#pragma once

// The selection rules of the choice buttons: a multi-select tap (remove a chosen value, add
// an unchosen one while the group has room, else keep the set) and the group's minimum check.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <set>
#include <string>

namespace brelo {

namespace MultiSelectRules {

std::set<std::string> toggled(const std::set<std::string>& selected, const std::string& value, int maxSelection);
// "Please select at least N item(s)." while fewer than `minSelection` are chosen.
std::optional<std::string> validate(const std::set<std::string>& selected, int minSelection);

}  // namespace MultiSelectRules

class ChoiceButtonRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ChoiceButtonRules(QObject* parent = nullptr) : QObject(parent) {}
    // The set after a tap on `value`, in the order of the given list (added values last).
    Q_INVOKABLE static QStringList toggled(const QStringList& selected, const QString& value, int maxSelection);
    // The check's message, "" when the group passes.
    Q_INVOKABLE static QString validate(const QStringList& selected, int minSelection);
};

}  // namespace brelo
