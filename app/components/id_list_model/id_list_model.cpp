#include "app/components/id_list_model/id_list_model.h"

#include <QtCore/QSet>

#include <algorithm>

#include <stdexcept>

namespace brelo {

namespace {

const QString& idKey() {
    static const QString key = QStringLiteral("id");
    return key;
}

QString idOf(const QVariantMap& item) {
    const QString id = item.value(idKey()).toString();
    if (id.isEmpty()) throw std::invalid_argument("An item of an id-keyed list has no id");
    return id;
}

}  // namespace

IdListModel::IdListModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), _roles(std::move(roles)) {
    _roles.removeAll(QByteArrayLiteral("id"));
}

int IdListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant IdListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = _rows.at(index.row());
    if (role == kIdRole) return row.id;
    const int value = role - kIdRole - 1;
    if (value < 0 || value >= row.values.size()) return {};
    return row.values.at(value);
}

QHash<int, QByteArray> IdListModel::roleNames() const {
    QHash<int, QByteArray> names{{kIdRole, QByteArrayLiteral("id")}};
    for (int i = 0; i < _roles.size(); ++i) names.insert(kIdRole + 1 + i, _roles.at(i));
    return names;
}

int IdListModel::indexOf(const QString& id) const {
    for (int i = 0; i < _rows.size(); ++i) {
        if (_rows.at(i).id == id) return i;
    }
    return -1;
}

QVariantMap IdListModel::get(int row) const {
    if (row < 0 || row >= _rows.size()) return {};
    const Row& value = _rows.at(row);
    QVariantMap item{{idKey(), value.id}};
    for (int i = 0; i < _roles.size(); ++i) item.insert(QString::fromUtf8(_roles.at(i)), value.values.at(i));
    return item;
}

IdListModel::Row IdListModel::rowOf(const QVariantMap& item) const {
    Row row{idOf(item), {}};
    row.values.reserve(_roles.size());
    for (const QByteArray& role : _roles) row.values.append(item.value(QString::fromUtf8(role)));
    return row;
}

void IdListModel::upsert(const QVariantMap& item, int row) {
    Row value = rowOf(item);
    const int existing = indexOf(value.id);
    if (existing >= 0) {
        updateRow(existing, std::move(value));
        return;
    }
    insertRow(row < 0 || row > count() ? count() : row, std::move(value));
}

bool IdListModel::remove(const QString& id) {
    const int row = indexOf(id);
    if (row < 0) return false;
    removeRowAt(row);
    return true;
}

bool IdListModel::move(const QString& id, int row) {
    const int from = indexOf(id);
    if (from < 0) return false;
    moveRow(from, std::clamp(row, 0, count() - 1));
    return true;
}

void IdListModel::replace(const QList<QVariantMap>& items) {
    QList<Row> next;
    next.reserve(items.size());
    QSet<QString> ids;
    for (const QVariantMap& item : items) {
        Row row = rowOf(item);
        if (ids.contains(row.id)) throw std::invalid_argument("An id-keyed list got the same id twice");
        ids.insert(row.id);
        next.append(std::move(row));
    }
    for (int i = count() - 1; i >= 0; --i) {
        if (!ids.contains(_rows.at(i).id)) removeRowAt(i);
    }
    // The rows before `i` are the first `i` new items, in order.
    for (int i = 0; i < next.size(); ++i) {
        const int at = indexOf(next.at(i).id);
        if (at < 0) {
            insertRow(i, std::move(next[i]));
            continue;
        }
        if (at != i) moveRow(at, i);
        updateRow(i, std::move(next[i]));
    }
}

void IdListModel::insertRow(int row, Row value) {
    beginInsertRows(QModelIndex(), row, row);
    _rows.insert(row, std::move(value));
    endInsertRows();
    Q_EMIT countChanged();
}

void IdListModel::removeRowAt(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    _rows.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

void IdListModel::moveRow(int from, int to) {
    if (from == to) return;
    // The destination is the row the item goes before, counted before the move.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    _rows.move(from, to);
    endMoveRows();
}

void IdListModel::updateRow(int row, Row value) {
    QList<int> changed;
    Row& current = _rows[row];
    for (int i = 0; i < _roles.size(); ++i) {
        if (current.values.at(i) != value.values.at(i)) {
            current.values[i] = value.values.at(i);
            changed.append(kIdRole + 1 + i);
        }
    }
    if (changed.isEmpty()) return;
    const QModelIndex index = this->index(row);
    Q_EMIT dataChanged(index, index, changed);
}

}  // namespace brelo
