#pragma once

// A list model of items keyed by a string id, for the screens' lists. Every change is told to
// the view by id: rows are inserted, moved, removed or changed in place (dataChanged for the
// changed roles of the changed row only), never by a reset, so the delegates of the rows that
// stay keep their state (focus, scroll position, running animations).
//
// An item is a map from role name to value; its "id" entry is its key. Roles are the names
// given at construction, plus "id".

#include <QtCore/QAbstractListModel>
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brelo {

class IdListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr int kIdRole = Qt::UserRole + 1;

    // `roles`: the names of the items' values besides "id".
    explicit IdListModel(QList<QByteArray> roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(_rows.size()); }
    // The row of `id`, or -1.
    int indexOf(const QString& id) const;
    // The item at `row` (with its "id"); empty when out of range.
    Q_INVOKABLE QVariantMap get(int row) const;

    // Changes the item with `item`'s id in place, or inserts it at `row` (at the end when
    // `row` is out of range). Throws std::invalid_argument when the item has no id.
    void upsert(const QVariantMap& item, int row = -1);
    // Removes the item; false when there is none with that id.
    bool remove(const QString& id);
    // Moves the item to `row` (clamped to the list); false when there is none with that id.
    bool move(const QString& id, int row);
    // Makes the list `items`, in their order, with the fewest row changes: items gone are
    // removed, new ones inserted, the others moved into place and changed in place.
    // Throws std::invalid_argument (the list unchanged) when an id is missing or repeated.
    void replace(const QList<QVariantMap>& items);

Q_SIGNALS:
    void countChanged();

private:
    struct Row {
        QString id;
        QList<QVariant> values;  // by role, in `_roles` order
    };
    Row rowOf(const QVariantMap& item) const;
    void insertRow(int row, Row value);
    void removeRowAt(int row);
    void moveRow(int from, int to);
    void updateRow(int row, Row value);

    QList<QByteArray> _roles;
    QList<Row> _rows;
};

}  // namespace brelo
