// The pack lines: the newest live assembly composition of each pack variant, as one read and
// as a live stream over compositions, their lines and the variants.

#include "app/features/catalogue/data/compositions_dao.h"
#include "app/features/catalogue/test_support/catalogue_seed.h"

#include "testing/process_events_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace brelo::catalogue {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;
using testing::CatalogueDaoTest;
using testing::id26;

class CompositionsDaoTest : public CatalogueDaoTest {
protected:
    void SetUp() override {
        vat(1, "S");
        product(1, "Gift box");
        product(2, "Coffee");
        for (const std::int64_t id : {10, 11, 12}) variant(id, 1);
        for (const std::int64_t id : {20, 21, 22, 23, 30}) variant(id, 2);
    }
    void composition(const std::string& id, const std::string& parentId, bool active = true,
                     const std::string& type = "ASSEMBLY", const std::string& parentType = "variant",
                     bool deleted = false) {
        auto row = db::CompositionsCompanion::insert(id26(id), parentType, parentId, type, 1, active);
        if (deleted) row.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
        seed(row);
    }
    void line(const std::string& id, const std::string& compositionId, const std::string& componentId,
              std::int64_t quantity = 1, const std::string& componentType = "variant") {
        seed(db::CompositionLinesCompanion::insert(id26(id), id26(compositionId), componentType, componentId, quantity,
                                                   "pcs", 1.5, "base", 2));
    }
    void deleteVariant(std::int64_t id) {
        db::VariantsCompanion gone;
        gone.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
        run([&](db::Executor& executor) { return db::update(executor, gone, "id = ?", {id}); });
    }
    void touchVariant(std::int64_t id) {
        db::VariantsCompanion change;
        change.title = std::optional<std::string>("Touched");
        run([&](db::Executor& executor) { return db::update(executor, change, "id = ?", {id}); });
    }
    static LivePackLine pack(const std::string& composition, std::optional<std::int64_t> product, std::int64_t packId,
                             std::int64_t part, std::int64_t quantity = 1) {
        LivePackLine out;
        out.compositionId = id26(composition);
        out.packProductId = product;
        out.packVariantId = packId;
        out.partVariantId = part;
        out.quantity = quantity;
        out.quantityBaseUnitId = "base";
        out.quantityPrecision = 2;
        out.quantityUnitFactor = 1.5;
        out.quantityUnitId = "pcs";
        return out;
    }

    // Pack 10: older "A" (part 20), newest "B" (part 22 on two lines, deleted part 23, a
    // product part, a part id that is not a number). Pack 11: newest "D" has no variant part,
    // so the older "C" (part 21) holds. Pack 12: only inactive, deleted, non-assembly
    // compositions, and one owned by a product "12". Pack "13" has no variant row; "x1" is no id.
    void packs() {
        composition("A", "10");
        line("A1", "A", "20");
        composition("B", "10");
        line("B1", "B", "22", 2);
        line("B2", "B", "22", 3);
        line("B3", "B", "23");
        line("B4", "B", "30", 1, "product");
        line("B5", "B", "abc");
        deleteVariant(23);
        composition("C", "11");
        line("C1", "C", "21");
        composition("D", "11");
        line("D1", "D", "30", 1, "product");
        composition("E", "12", false);
        line("E1", "E", "20");
        composition("F", "12", true, "ASSEMBLY", "variant", true);
        line("F1", "F", "20");
        composition("G", "12", true, "RECIPE");
        line("G1", "G", "20");
        composition("H", "12", true, "ASSEMBLY", "product");
        line("H1", "H", "20");
        composition("I", "13");
        line("I1", "I", "20");
        composition("J", "x1");
        line("J1", "J", "20");
    }
    std::vector<LivePackLine> expectedPacks() const {
        return {pack("B", 1, 10, 22, 2), pack("B", 1, 10, 22, 3), pack("B", 1, 10, 23), pack("C", 1, 11, 21),
                pack("I", std::nullopt, 13, 20)};
    }
    std::vector<LivePackLine> readPacks() {
        auto rows = brelo::testing::wait(database.read(&CompositionsDao::liveLists));
        return brelo::testing::wait(database.read(&CompositionsDao::mapLive, std::move(rows)));
    }
};

TEST_F(CompositionsDaoTest, EachPackGivesTheVariantLinesOfItsNewestLiveAssembly) {
    EXPECT_THAT(readPacks(), IsEmpty());
    packs();
    EXPECT_THAT(readPacks(), UnorderedElementsAreArray(expectedPacks()));

    // A deleted pack variant drops its lines.
    deleteVariant(11);
    auto expected = expectedPacks();
    std::erase_if(expected, [](const LivePackLine& l) { return l.packVariantId == 11; });
    EXPECT_THAT(readPacks(), UnorderedElementsAreArray(expected));
}

TEST_F(CompositionsDaoTest, TheNewestCompositionIsTheGreatestIdAsText) {
    // Ids compared as texts: "Z" after "B" after "9".
    composition("9", "10");
    line("91", "9", "20");
    composition("Z", "10");
    line("Z1", "Z", "21");
    composition("B", "10");
    line("B1", "B", "22");
    EXPECT_THAT(readPacks(), UnorderedElementsAreArray({pack("Z", 1, 10, 21)}));
}

TEST_F(CompositionsDaoTest, TheStreamFollowsCompositionsAndVariantsUntilCancelled) {
    std::vector<std::vector<LivePackLine>> seen;
    auto handle = CompositionsDao::watchLivePackLines(
        testDatabase.shared(), [&](const std::vector<LivePackLine>& lines) { seen.push_back(lines); },
        [](std::exception_ptr) { ADD_FAILURE() << "no error expected"; });
    const auto waitFor = [&](std::size_t count) {
        brelo::testing::processEventsUntil([&] { return seen.size() >= count; });
        ASSERT_EQ(seen.size(), count);
    };
    waitFor(1);
    EXPECT_THAT(seen.back(), IsEmpty()) << "no pack: one empty list";

    packs();
    brelo::testing::processEventsUntil(
        [&] { return !seen.empty() && ::testing::Matches(UnorderedElementsAreArray(expectedPacks()))(seen.back()); });
    EXPECT_THAT(seen.back(), UnorderedElementsAreArray(expectedPacks()));

    // The pack variant's deletion alone drops its lines, without running the join again (once
    // the re-runs caused by the seeding have settled).
    brelo::testing::processEventsFor(std::chrono::milliseconds(150));
    const auto joinRuns = database.watchRuns();
    auto count = seen.size();
    deleteVariant(10);
    waitFor(count + 1);
    EXPECT_THAT(seen.back(), UnorderedElementsAreArray({pack("C", 1, 11, 21), pack("I", std::nullopt, 13, 20)}));
    // Any change to a variant maps again: the same list arrives once more.
    touchVariant(30);
    waitFor(count + 2);
    EXPECT_EQ(seen.back(), seen[seen.size() - 2]);
    EXPECT_EQ(database.watchRuns(), joinRuns);

    // After the cancel neither a composition change nor a variant change arrives, and the
    // join is not run again.
    handle.reset();
    count = seen.size();
    composition("K", "12");
    line("K1", "K", "20");
    touchVariant(30);
    brelo::testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(seen.size(), count);
    EXPECT_EQ(database.watchRuns(), joinRuns);
}

TEST_F(CompositionsDaoTest, AFailedMappingIsAnErrorEventAndTheStreamGoesOn) {
    packs();
    std::vector<std::vector<LivePackLine>> seen;
    int errors = 0;
    auto handle = CompositionsDao::watchLivePackLines(
        testDatabase.shared(), [&](const std::vector<LivePackLine>& lines) { seen.push_back(lines); },
        [&](std::exception_ptr) { ++errors; });
    brelo::testing::processEventsUntil([&] { return seen.size() == 1; });
    ASSERT_EQ(seen.size(), 1u);
    // The variants lookup fails while the table is renamed away, then works again.
    sql("ALTER TABLE variants RENAME TO variants_away");
    run([](db::Executor& executor) { executor.notifyUpdates({{"variants", db::UpdateKind::Update}}); });
    brelo::testing::processEventsUntil([&] { return errors == 1; });
    EXPECT_EQ(errors, 1);
    sql("ALTER TABLE variants_away RENAME TO variants");
    run([](db::Executor& executor) { executor.notifyUpdates({{"variants", db::UpdateKind::Update}}); });
    brelo::testing::processEventsUntil([&] { return seen.size() == 2; });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_THAT(seen.back(), UnorderedElementsAreArray(expectedPacks()));
}

}  // namespace
}  // namespace brelo::catalogue
