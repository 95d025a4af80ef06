#include "app/components/id_list_model/id_list_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace brelo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

QVariantMap listTask(const char* id, const char* state, const char* label = "label") {
    return {{"id", id}, {"state", state}, {"label", label}};
}

// Every structural signal of the model, as text: "insert 1", "remove 0", "move 2>0",
// "change 1 state", "reset", "layout".
struct IdListModelEvents {
    explicit IdListModelEvents(IdListModel& model) : model(model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            add("insert", first, last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            add("remove", first, last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int destination) {
                             events.push_back("move " + std::to_string(first) + ">" + std::to_string(destination));
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                             std::string event = "change " + std::to_string(from.row());
                             if (to.row() != from.row()) event += "-" + std::to_string(to.row());
                             const auto names = this->model.roleNames();
                             for (int role : roles) event += " " + names.value(role).toStdString();
                             events.push_back(event);
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { events.push_back("reset"); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { events.push_back("layout"); });
    }
    void add(const char* what, int first, int last) {
        std::string event = std::string(what) + " " + std::to_string(first);
        if (last != first) event += "-" + std::to_string(last);
        events.push_back(event);
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }

    IdListModel& model;
    std::vector<std::string> events;
};

std::vector<std::string> listIds(const IdListModel& model) {
    std::vector<std::string> out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out.push_back(model.data(model.index(row), IdListModel::kIdRole).toString().toStdString());
    }
    return out;
}

QVariant listValue(const IdListModel& model, int row, const QByteArray& role) {
    return model.data(model.index(row), model.roleNames().key(role));
}

class IdListModelTest : public ::testing::Test {
protected:
    IdListModel model{{"state", "label"}};
    IdListModelEvents events{model};
};

TEST_F(IdListModelTest, UpsertInsertsNewIdsWhereAskedAndChangesKnownOnesInPlace) {
    model.upsert(listTask("a", "pending"));
    model.upsert(listTask("c", "pending"));
    model.upsert(listTask("b", "pending"), 1);
    model.upsert(listTask("d", "pending"), 99);  // out of range: at the end
    EXPECT_THAT(listIds(model), ElementsAre("a", "b", "c", "d"));
    EXPECT_THAT(events.take(), ElementsAre("insert 0", "insert 1", "insert 1", "insert 3"));

    model.upsert(listTask("c", "completed"));
    EXPECT_THAT(events.take(), ElementsAre("change 2 state"));
    EXPECT_EQ(listValue(model, 2, "state"), "completed");
    EXPECT_EQ(model.count(), 4);

    model.upsert(listTask("c", "completed"));  // nothing new: no signal
    EXPECT_THAT(events.take(), IsEmpty());
}

TEST_F(IdListModelTest, RemoveAndMoveWorkByIdAndRefuseUnknownIds) {
    model.replace({listTask("a", "x"), listTask("b", "x"), listTask("c", "x")});
    events.take();

    EXPECT_TRUE(model.move("a", 2));
    EXPECT_THAT(listIds(model), ElementsAre("b", "c", "a"));
    EXPECT_TRUE(model.move("a", 0));
    EXPECT_THAT(listIds(model), ElementsAre("a", "b", "c"));
    // Qt counts a move's destination before the move: down to row 2 is "before row 3".
    EXPECT_THAT(events.take(), ElementsAre("move 0>3", "move 2>0"));

    EXPECT_TRUE(model.remove("b"));
    EXPECT_THAT(listIds(model), ElementsAre("a", "c"));
    EXPECT_THAT(events.take(), ElementsAre("remove 1"));

    EXPECT_FALSE(model.remove("b"));
    EXPECT_FALSE(model.move("zz", 0));
    EXPECT_THAT(events.take(), IsEmpty());
}

TEST_F(IdListModelTest, ChangingOneRowEmitsOnlyThatRowsChangedRoles) {
    model.replace({listTask("a", "pending"), listTask("b", "pending"), listTask("c", "pending")});
    events.take();
    model.replace({listTask("a", "pending"), listTask("b", "error", "failed"), listTask("c", "pending")});
    EXPECT_THAT(events.take(), ElementsAre("change 1 state label"));
    EXPECT_EQ(listValue(model, 1, "label"), "failed");
}

TEST_F(IdListModelTest, ReplacingWithTheSameIdsEmitsNoResetAndNoRowChange) {
    const QList<QVariantMap> items{listTask("a", "pending"), listTask("b", "completed")};
    model.replace(items);
    events.take();
    model.replace(items);
    EXPECT_THAT(events.take(), IsEmpty());
}

struct IdListReplaceCase {
    const char* name;
    std::vector<const char*> before;
    std::vector<const char*> after;
};
void PrintTo(const IdListReplaceCase& c, std::ostream* os) { *os << c.name; }

class IdListModelReplace : public ::testing::TestWithParam<IdListReplaceCase> {};

// Whatever the change, the rows end as the new list, by row operations only.
TEST_P(IdListModelReplace, EndsAsTheNewListWithoutAReset) {
    IdListModel model({"state"});
    QList<QVariantMap> before;
    for (const char* id : GetParam().before) before.append(listTask(id, "old"));
    model.replace(before);
    IdListModelEvents events(model);
    QList<QVariantMap> after;
    for (const char* id : GetParam().after) after.append(listTask(id, "new"));
    model.replace(after);

    std::vector<std::string> expected(GetParam().after.begin(), GetParam().after.end());
    EXPECT_EQ(listIds(model), expected);
    for (int row = 0; row < model.rowCount(); ++row) EXPECT_EQ(listValue(model, row, "state"), "new");
    EXPECT_EQ(model.count(), static_cast<int>(expected.size()));
    for (const auto& event : events.events) {
        EXPECT_NE(event, "reset");
        EXPECT_NE(event, "layout");
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, IdListModelReplace,
                         ::testing::Values(IdListReplaceCase{"FromEmpty", {}, {"a", "b"}},
                                           IdListReplaceCase{"ToEmpty", {"a", "b"}, {}},
                                           IdListReplaceCase{"Reversed", {"a", "b", "c", "d"}, {"d", "c", "b", "a"}},
                                           IdListReplaceCase{"Rotated", {"a", "b", "c"}, {"b", "c", "a"}},
                                           IdListReplaceCase{"Mixed", {"a", "b", "c", "d"}, {"e", "c", "a", "f"}},
                                           IdListReplaceCase{"AllNew", {"a", "b"}, {"c", "d"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdListModelTest, AMoveInAReplaceIsOneMoveNotARemoveAndInsert) {
    model.replace({listTask("a", "x"), listTask("b", "x"), listTask("c", "x")});
    events.take();
    model.replace({listTask("c", "x"), listTask("a", "x"), listTask("b", "x")});
    EXPECT_THAT(events.take(), ElementsAre("move 2>0"));
}

TEST_F(IdListModelTest, ItemsWithoutAnIdOrWithARepeatedIdAreRefusedAndLeaveTheListAsItWas) {
    model.replace({listTask("a", "x")});
    events.take();
    EXPECT_THROW(model.replace({listTask("b", "x"), listTask("b", "y")}), std::invalid_argument);
    EXPECT_THROW(model.replace({listTask("b", "x"), QVariantMap{{"state", "x"}}}), std::invalid_argument);
    EXPECT_THROW(model.upsert(QVariantMap{{"state", "x"}}), std::invalid_argument);
    EXPECT_THAT(listIds(model), ElementsAre("a"));
    EXPECT_THAT(events.take(), IsEmpty());
}

TEST_F(IdListModelTest, ExposesItsRolesAndItemsToQml) {
    model.upsert(listTask("a", "error", "Database"));
    const auto names = model.roleNames();
    EXPECT_EQ(names.value(IdListModel::kIdRole), "id");
    EXPECT_TRUE(names.key("state") > IdListModel::kIdRole);
    EXPECT_TRUE(names.key("label") > IdListModel::kIdRole);
    EXPECT_EQ(model.get(0), listTask("a", "error", "Database"));
    EXPECT_TRUE(model.get(1).isEmpty());
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
}

}  // namespace
}  // namespace brelo
