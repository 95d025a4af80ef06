#include "app/components/search/search_rules.h"

#include "app/components/keyboard/keyboard_environment.h"
#include "app/components/keyboard/popup_keyboard.h"
#include "app/utils/clock.h"

#include <QtCore/QVariantMap>

namespace brelo {

SearchDebouncer::SearchDebouncer(QObject* parent) : SearchDebouncer(KeyboardEnvironment::instance().clock(), parent) {}

SearchDebouncer::SearchDebouncer(Clock& clock, QObject* parent) : QObject(parent), _clock(clock) {}

SearchDebouncer::~SearchDebouncer() = default;

void SearchDebouncer::changed(const QString& text) {
    _timer = _clock.startSingleShot(kDelay, [this, text] {
        _timer.reset();
        Q_EMIT search(text);
    });
}

void SearchDebouncer::submitted(const QString& text) {
    _timer.reset();
    Q_EMIT search(text);
}

void SearchDebouncer::cancel() {
    _timer.reset();
}

QString DropdownSearch::nameOf(const QVariant& item) {
    if (item.canConvert<QVariantMap>()) {
        const QVariant name = item.toMap().value(QStringLiteral("name"));
        return name.isValid() && !name.isNull() ? name.toString() : QString();
    }
    if (auto* object = item.value<QObject*>()) {
        const QVariant name = object->property("name");
        return name.isValid() && !name.isNull() ? name.toString() : QString();
    }
    return {};
}

QString DropdownSearch::searchHint(const QString& label) {
    return QStringLiteral("Search ") + label.toLower() + QStringLiteral("...");
}

void DropdownSearch::setSearchText(const QString& text) {
    if (text == _searchText) return;
    _searchText = text;
    Q_EMIT resultsChanged();
}

QVariantList DropdownSearch::shown() const {
    const QString query = _searchText.trimmed().toLower();
    QVariantList indexes;
    for (int i = 0; i < _items.size(); ++i) {
        if (query.isEmpty() || nameOf(_items[i]).toLower().contains(query)) indexes.push_back(i);
    }
    return indexes;
}

QString DropdownSearch::emptyMessage() const {
    if (!shown().isEmpty()) return {};
    if (!_searchText.trimmed().isEmpty()) return QStringLiteral("No results found for \"") + _searchText.trimmed() + QStringLiteral("\"");
    return QStringLiteral("No items available");
}

}  // namespace brelo

namespace brelo {

void DropdownKeyboardOpener::openFor(TextEditingController* controller) {
    PopupKeyboardRequest request;
    request.controller = controller;
    request.type = PopupKeyboardType::alphanumeric;
    request.showCloseButton = false;
    request.onClose = [] {};
    KeyboardEnvironment::instance().popupKeyboard()->open(std::move(request));
}

}  // namespace brelo
