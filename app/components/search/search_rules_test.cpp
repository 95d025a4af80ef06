#include "app/components/search/search_rules.h"
#include "testing/fake_clock.h"

#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

namespace brelo {
namespace {

using namespace std::chrono_literals;

class SearchDebouncerTest : public ::testing::Test {
protected:
    SearchDebouncerTest() {
        QObject::connect(&debouncer, &SearchDebouncer::search, [this](const QString& t) {
            searches.push_back({clock.nowMillis() - start, t});
        });
    }
    testing::FakeClock clock;
    std::int64_t start = clock.nowMillis();
    SearchDebouncer debouncer{clock};
    std::vector<std::pair<std::int64_t, QString>> searches;
};

TEST_F(SearchDebouncerTest, QuickTypingSearchesOnce300MillisecondsAfterTheLastChange) {
    debouncer.changed("c");
    clock.advance(100ms);
    debouncer.changed("ca");
    clock.advance(100ms);
    debouncer.changed("cap");
    clock.advance(299ms);
    EXPECT_TRUE(searches.empty());
    clock.advance(1s);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0], (std::pair<std::int64_t, QString>{500, "cap"}));
}

TEST_F(SearchDebouncerTest, ASubmitSearchesAtOnceAndThePendingSearchNeverComes) {
    debouncer.changed("lat");
    clock.advance(100ms);
    debouncer.submitted("latte");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].second, "latte");
    clock.advance(1s);
    EXPECT_EQ(searches.size(), 1u);
}

QVariantList dropdownItems(std::initializer_list<const char*> names) {
    QVariantList items;
    for (const char* n : names) items.push_back(QVariantMap{{"name", QString::fromUtf8(n)}});
    return items;
}

TEST(DropdownSearchTest, ShowsMatchesByCaseInsensitiveSubstringInTheItemsOrder) {
    DropdownSearch search;
    search.setItems(dropdownItems({"Main cash drawer", "Bar drawer", "CASH safe"}));
    EXPECT_EQ(search.shown(), (QVariantList{0, 1, 2}));
    search.setSearchText("  cash ");
    EXPECT_EQ(search.shown(), (QVariantList{0, 2}));
    EXPECT_EQ(search.emptyMessage(), "");
    search.setSearchText("till");
    EXPECT_TRUE(search.shown().isEmpty());
    EXPECT_EQ(search.emptyMessage(), "No results found for \"till\"");
}

TEST(DropdownSearchTest, WithoutItemsItSaysSoAndItemsWithoutANameShowEmpty) {
    DropdownSearch search;
    EXPECT_EQ(search.emptyMessage(), "No items available");
    search.setItems({QVariantMap{{"id", 3}}});
    EXPECT_EQ(DropdownSearch::nameOf(search.items()[0]), "");
    EXPECT_EQ(DropdownSearch::searchHint("Cash Drawer"), "Search cash drawer...");
}

}  // namespace
}  // namespace brelo
