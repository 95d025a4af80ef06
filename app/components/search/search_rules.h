#pragma once

// The search bar's debounce (a search 300 ms after the last change, at once on submit) and the
// searchable dropdown's list: which items a search text shows and what it says when none.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace brelo {

class Clock;
class TimerHandle;

class SearchDebouncer : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr std::chrono::milliseconds kDelay{300};

    // On the keyboard environment's clock unless one is given.
    explicit SearchDebouncer(QObject* parent = nullptr);
    SearchDebouncer(Clock& clock, QObject* parent = nullptr);
    ~SearchDebouncer() override;

    // A change of the text: the search follows 300 ms after the last one, with its text.
    Q_INVOKABLE void changed(const QString& text);
    // A submit: the pending search is dropped and this one runs now.
    Q_INVOKABLE void submitted(const QString& text);
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void search(const QString& text);

private:
    Clock& _clock;
    std::unique_ptr<TimerHandle> _timer;
};

class DropdownSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The choices; each shown by its "name" (the empty text without one).
    Q_PROPERTY(QVariantList items MEMBER _items NOTIFY resultsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY resultsChanged)
    // Indexes into `items` of the rows shown, in the items' order.
    Q_PROPERTY(QVariantList shown READ shown NOTIFY resultsChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY resultsChanged)

public:
    explicit DropdownSearch(QObject* parent = nullptr) : QObject(parent) {}

    static QString nameOf(const QVariant& item);
    // The hint of the search view: "Search " + the label in lower case + "...".
    Q_INVOKABLE static QString searchHint(const QString& label);

    void setItems(const QVariantList& items) {
        _items = items;
        Q_EMIT resultsChanged();
    }
    QString searchText() const { return _searchText; }
    const QVariantList& items() const { return _items; }
    void setSearchText(const QString& text);
    QVariantList shown() const;
    QString emptyMessage() const;

Q_SIGNALS:
    void resultsChanged();

private:
    QVariantList _items;
    QString _searchText;
};

// The dropdown's texts for QML.
class DropdownTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DropdownTexts(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static QString nameOf(const QVariant& item) { return DropdownSearch::nameOf(item); }
    Q_INVOKABLE static QString searchHint(const QString& label) { return DropdownSearch::searchHint(label); }
};

class TextEditingController;

// Opens the letter keyboard drawer for a search view: no owner, no close key; the drawer edits
// the view's text directly.
class DropdownKeyboardOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DropdownKeyboardOpener(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE void openFor(brelo::TextEditingController* controller);
};

}  // namespace brelo
