// The sale's sheets on screen: opened over the opener's window, answered by their buttons,
// and no answer when the choice sheet is closed without one.

#include "app/features/ordering/presentation/order_ref_sheets/quick_sale_presenter.h"

#include "app/main.h"
#include "testing/await_task.h"
#include "testing/process_events_until.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo::ordering {
namespace {

class QuickSalePresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        setUpQmlEngine(&engine);
        window.resize(900, 700);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { width: 900; height: 700 }", QUrl());
        opener = qobject_cast<QQuickItem*>(component.create());
        ASSERT_NE(opener, nullptr) << component.errorString().toStdString();
        opener->setParentItem(window.contentItem());
    }
    void TearDown() override { delete opener; }

    QObject* openSheet(const char* name) {
        QObject* found = nullptr;
        brelo::testing::processEventsUntil([&] {
            for (QQuickItem* child : window.contentItem()->childItems()) {
                if (child->objectName() == QLatin1String(name) && child->property("isOpen").toBool()) found = child;
            }
            return found != nullptr;
        });
        return found;
    }
    // Searched through the items on screen: the tiles a repeater made are not QObject children.
    static QQuickItem* button(QObject* sheet, const char* name) {
        auto* item = qobject_cast<QQuickItem*>(sheet);
        if (!item) return nullptr;
        if (item->objectName() == QLatin1String(name)) return item;
        for (QQuickItem* child : item->childItems()) {
            if (auto* found = button(child, name)) return found;
        }
        return nullptr;
    }

    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem* opener = nullptr;
};

TEST_F(QuickSalePresenterTest, TheChoiceSheetAnswersByItsButtonsAndNothingWhenClosed) {
    QuickSalePresenter presenter(opener);
    EXPECT_TRUE(presenter.isShown());
    {
        brelo::testing::TaskOutcome<std::optional<OrderRefChoice>> outcome;
        auto running = brelo::testing::recordOutcome(presenter.showOrderRefChoiceSheet(false, "A-12"), outcome);
        QObject* sheet = openSheet("orderRefChoiceSheet");
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->property("orderNo").toString(), "A-12");
        QQuickItem* add = button(sheet, "secondaryAction");
        ASSERT_NE(add, nullptr);
        QMetaObject::invokeMethod(add, "clicked");
        ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return outcome.done; }));
        ASSERT_FALSE(outcome.error);
        EXPECT_EQ(*outcome.value, OrderRefChoice::merge);
    }
    {
        brelo::testing::TaskOutcome<std::optional<OrderRefChoice>> outcome;
        auto running = brelo::testing::recordOutcome(presenter.showOrderRefChoiceSheet(true, "A-12"), outcome);
        QObject* sheet = openSheet("orderRefChoiceSheet");
        ASSERT_NE(sheet, nullptr);
        QMetaObject::invokeMethod(sheet, "dismiss");
        ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return outcome.done; }));
        ASSERT_FALSE(outcome.error);
        EXPECT_EQ(*outcome.value, std::nullopt);
    }
}

TEST_F(QuickSalePresenterTest, TheMenuItemSheetAnswersTheChosenTile) {
    QuickSalePresenter presenter(opener);
    brelo::testing::TaskOutcome<std::optional<AddMenuItemChoice>> outcome;
    auto running = brelo::testing::recordOutcome(presenter.showMenuItemActionSheet(), outcome);
    QObject* sheet = openSheet("menuItemActionSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->property("dismissible").toBool());
    QQuickItem* tile = button(sheet, "takeawayTile");
    ASSERT_NE(tile, nullptr);
    QMetaObject::invokeMethod(tile, "clicked");
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return outcome.done; }));
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(*outcome.value, AddMenuItemChoice::takeaway);
}

TEST(QuickSalePresenterWithoutWindowTest, FailsWithoutAWindow) {
    QuickSalePresenter presenter(nullptr);
    EXPECT_FALSE(presenter.isShown());
    EXPECT_THROW(brelo::testing::awaitTask(presenter.showMenuItemActionSheet()), std::runtime_error);
}

}  // namespace
}  // namespace brelo::ordering
