#include "app/storage/rail_split_ratio_store.h"

#include "app/utils/spawn.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace brelo {
namespace {

std::shared_ptr<Preferences> openPreferences(const QString& file, testing::FakeClock& clock) {
    auto store = std::make_shared<AtomicFilePreferencesStore>(file, nullptr, platform::localFileSystem(), clock);
    std::shared_ptr<Preferences> preferences;
    spawn([&]() -> QCoro::Task<void> { preferences = co_await Preferences::open(store); });
    return preferences;
}

TEST(RailSplitRatioStoreTest, LoadsSetsAndSkipsEqualValues) {
    testing::TempDir dir;
    testing::FakeClock clock;
    const QString file = dir.filePath("shared_preferences.json");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"brelo.rail_split_ratio": 0.3})");
    }
    auto preferences = openPreferences(file, clock);
    ASSERT_TRUE(preferences);
    RailSplitRatioStore store(preferences);
    EXPECT_EQ(store.fraction(), 0.3);
    int notified = 0;
    QObject::connect(&store, &RailSplitRatioStore::changed, [&] { ++notified; });
    store.set(0.3);
    EXPECT_EQ(notified, 0);
    store.set(0.25);
    EXPECT_EQ(notified, 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), R"({"brelo.rail_split_ratio":0.25})");

    auto empty = openPreferences(dir.filePath("other.json"), clock);
    RailSplitRatioStore fresh(empty);
    EXPECT_EQ(fresh.fraction(), std::nullopt);
}

}  // namespace
}  // namespace brelo
