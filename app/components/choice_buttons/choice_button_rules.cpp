#include "app/components/choice_buttons/choice_button_rules.h"

namespace brelo {

namespace MultiSelectRules {

std::set<std::string> toggled(const std::set<std::string>& selected, const std::string& value, int maxSelection) {
    std::set<std::string> next = selected;
    if (next.erase(value) > 0) return next;
    if (static_cast<long long>(next.size()) < maxSelection) next.insert(value);
    return next;
}

std::optional<std::string> validate(const std::set<std::string>& selected, int minSelection) {
    if (static_cast<long long>(selected.size()) >= minSelection) return std::nullopt;
    return "Please select at least " + std::to_string(minSelection) + " item(s).";
}

}  // namespace MultiSelectRules

namespace {

std::set<std::string> toSet(const QStringList& list) {
    std::set<std::string> out;
    for (const QString& s : list) out.insert(s.toStdString());
    return out;
}

}  // namespace

QStringList ChoiceButtonRules::toggled(const QStringList& selected, const QString& value, int maxSelection) {
    const std::set<std::string> next = MultiSelectRules::toggled(toSet(selected), value.toStdString(), maxSelection);
    QStringList out;
    for (const QString& s : selected) {
        if (next.count(s.toStdString()) && !out.contains(s)) out << s;
    }
    if (next.count(value.toStdString()) && !out.contains(value)) out << value;
    return out;
}

QString ChoiceButtonRules::validate(const QStringList& selected, int minSelection) {
    const std::optional<std::string> message = MultiSelectRules::validate(toSet(selected), minSelection);
    return message ? QString::fromStdString(*message) : QString();
}

}  // namespace brelo
