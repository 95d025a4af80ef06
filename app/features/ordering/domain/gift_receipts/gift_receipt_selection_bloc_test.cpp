#include "app/features/ordering/domain/gift_receipts/gift_receipt_selection_bloc.h"

#include "app/features/ordering/test_support/gift_receipt_fakes.h"
#include "testing/await_task.h"
#include "testing/process_events_until.h"

#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

using namespace testing;
namespace gse = gift_receipt_selection;
using Kind = GiftReceiptSelectionState::Kind;

class GiftReceiptSelectionBlocTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (bloc) bloc->close();
    }

    std::shared_ptr<GiftReceiptSelectionBloc> open(std::vector<OrderableWithDetailsDto> lines) {
        order = giftOrder(std::move(lines));
        bloc = GiftReceiptSelectionBloc::create(GiftReceiptSelectionBloc::Collaborators{
            .order = order,
            .source = source,
            .refundRows = [this](std::vector<std::string> ids) -> QCoro::Task<std::vector<GiftReceiptRefundRow>> {
                askedRefundIds = ids;
                co_return refundRows;
            },
            .grouping = [this] { return std::make_shared<GroupOrderablesByTaxonUseCase>(catalogue); }});
        return bloc;
    }

    void loaded() {
        ASSERT_TRUE(brelo::testing::processEventsUntil([this] { return !bloc->state().isLoading(); }));
    }
    const GiftReceiptSelectionBlocModel& model() const { return bloc->state().model; }
    void send(GiftReceiptSelectionEvent event) {
        bloc->add(std::move(event));
        brelo::testing::processEventsFor(std::chrono::milliseconds(5));
    }

    std::shared_ptr<FakeGiftReceiptSource> source = std::make_shared<FakeGiftReceiptSource>();
    std::shared_ptr<FakeGiftReceiptCatalogue> catalogue = std::make_shared<FakeGiftReceiptCatalogue>();
    std::vector<GiftReceiptRefundRow> refundRows;
    std::vector<std::string> askedRefundIds;
    OrderWithDetailsPtr order;
    std::shared_ptr<GiftReceiptSelectionBloc> bloc;
};

GiftReceiptReprintEntry giftEntry(std::string id) {
    return GiftReceiptReprintEntry{id, "QZGR:AAAA-BBBB-" + id, "Espresso beans", std::nullopt, 1, std::nullopt};
}

TEST_F(GiftReceiptSelectionBlocTest, AnOrderWithNothingToOfferLoadsEmptyInReprintMode) {
    open({});
    loaded();
    EXPECT_EQ(bloc->state().kind, Kind::groupsLoaded);
    EXPECT_TRUE(model().groups.empty());
    EXPECT_EQ(model().mode, GiftReceiptSelectionMode::reprint);
    EXPECT_FALSE(model().canSwitchMode());
    EXPECT_EQ(model().totalTicketCount(), 0);
}

TEST_F(GiftReceiptSelectionBlocTest, IssuedAndRefundedUnitsLeaveOnlyTheRestToMove) {
    source->counts = {{"a", 1}};
    refundRows = {{"r1", 1, "a"}};
    open({giftVariantLine("a", 3)});
    loaded();
    const auto& line = model().groups.at(0).items.at(0);
    EXPECT_EQ(model().issuableQtyFor(line), 1);
    EXPECT_EQ(askedRefundIds, std::vector<std::string>{"a"});

    send(gse::ItemMovedToGift{"a"});
    EXPECT_EQ(model().selectedQty("a"), 1);
    const auto before = bloc->state();
    send(gse::ItemMovedToGift{"a"});
    EXPECT_EQ(bloc->state(), before);
    EXPECT_TRUE(model().isAllMoved());
    // An id no line has is ignored.
    send(gse::ItemMovedToGift{"nope"});
    EXPECT_EQ(model().selectedQty("nope"), 0);
}

// Units left per line, from its quantity and what was issued and refunded.
TEST_F(GiftReceiptSelectionBlocTest, IssuableUnitsStayWithinTheLinesQuantity) {
    struct Case {
        std::optional<std::int64_t> quantity;
        std::int64_t issued;
        std::int64_t refunded;
        std::int64_t issuable;
    };
    for (const Case& c : {Case{3, 2, 2, 0}, Case{2, 5, 0, 0}, Case{std::nullopt, 0, 0, 1}, Case{4, 1, 0, 3}}) {
        source->counts = {{"a", c.issued}};
        refundRows = c.refunded ? std::vector<GiftReceiptRefundRow>{{"r1", c.refunded, "a"}} : std::vector<GiftReceiptRefundRow>{};
        open({giftVariantLine("a", c.quantity)});
        loaded();
        const auto& line = model().groups.at(0).items.at(0);
        EXPECT_EQ(model().issuableQtyFor(line), c.issuable);
        EXPECT_EQ(model().groupItemsInAvailablePane(std::nullopt).size(), c.issuable > 0 ? 1u : 0u);
        EXPECT_EQ(model().hasIssuableUnits(), c.issuable > 0);
        bloc->close();
    }
}

TEST_F(GiftReceiptSelectionBlocTest, MoveAllFillsEveryLineThenClears) {
    open({giftVariantLine("a", 3), giftVariantLine("b", 2, 8)});
    loaded();
    send(gse::ItemMovedToGift{"b"});
    send(gse::ItemMovedToGift{"a"});
    send(gse::AllMoved{});
    const GiftReceiptSelectionBlocModel::Quantities all{{"a", 3}, {"b", 2}};
    EXPECT_EQ(model().selectedQuantities, all);
    EXPECT_TRUE(model().isAllSelectedForMode());
    send(gse::AllMoved{});
    EXPECT_TRUE(model().selectedQuantities.empty());
}

TEST_F(GiftReceiptSelectionBlocTest, MovingBackTheLastUnitRemovesTheLine) {
    open({giftVariantLine("a", 2)});
    loaded();
    send(gse::ItemMovedToGift{"a"});
    send(gse::ItemMovedToGift{"a"});
    EXPECT_TRUE(model().isAllMoved());
    send(gse::ItemMovedToAvailable{"a"});
    send(gse::ItemMovedToAvailable{"a"});
    EXPECT_TRUE(model().selectedQuantities.empty());
    EXPECT_FALSE(model().isAllMoved());
    const auto before = bloc->state();
    send(gse::ItemMovedToAvailable{"a"});
    EXPECT_EQ(bloc->state(), before);
}

TEST_F(GiftReceiptSelectionBlocTest, ReprintsTickAndUntickAllAndKeepTheUnitsAcrossModes) {
    source->receipts = {giftEntry("r1"), giftEntry("r2")};
    open({giftVariantLine("a", 2)});
    loaded();
    EXPECT_EQ(model().mode, GiftReceiptSelectionMode::issue);
    EXPECT_TRUE(model().canSwitchMode());
    send(gse::ItemMovedToGift{"a"});
    send(gse::ModeChanged{GiftReceiptSelectionMode::reprint});
    send(gse::ReprintToggled{"r2"});
    send(gse::AllReprintsToggled{});
    EXPECT_EQ(model().selectedReprintIds, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(model().totalTicketCount(), 3);
    const auto result = model().toResult();
    EXPECT_EQ(result.mintQuantities, (std::map<std::string, std::int64_t>{{"a", 1}}));
    EXPECT_EQ(result.reprintReceiptIds, (std::vector<std::string>{"r1", "r2"}));
    send(gse::AllReprintsToggled{});
    EXPECT_TRUE(model().selectedReprintIds.empty());
    EXPECT_EQ(model().selectedQty("a"), 1);
}

TEST_F(GiftReceiptSelectionBlocTest, AVoidCopyCountsOnceBeforeAndAfterItsStoredRefundRow) {
    auto voidCopy = lineRow("void-1", OrderableTypeEnum::variant);
    voidCopy.isRefund = 1;
    voidCopy.notes = "a";
    voidCopy.quantity = 1;
    refundRows = {{"void-1", 1, "a"}, {"r2", 1, "a"}};
    open({giftVariantLine("a", 3), variantLine(voidCopy)});
    loaded();
    EXPECT_EQ(model().refundedQty("a"), 2);
    // The refund copy itself is never offered.
    ASSERT_EQ(model().groups.size(), 1u);
    EXPECT_EQ(model().groups[0].items.size(), 1u);
}

TEST_F(GiftReceiptSelectionBlocTest, OnlySoldTopLevelLinesAreOffered) {
    auto measuredMenuItem = lineRow("m", OrderableTypeEnum::menuItem);
    measuredMenuItem.quantityUnitId = "kg";
    auto measuredVariant = giftVariantLine("v", 500);
    auto row = measuredVariant.orderable();
    row.quantityUnitId = "g";
    auto addon = lineRow("child", OrderableTypeEnum::addon, std::string("v"));
    auto message = lineRow("msg", OrderableTypeEnum::productionMessage);
    open({menuItemLine(measuredMenuItem), measuredVariant.copyWithOrderable(row), addOnLine(addon), messageLine(message)});
    loaded();
    std::vector<std::string> offered;
    for (const auto& group : model().groups)
        for (const auto& item : group.items) offered.push_back(item.id());
    EXPECT_EQ(offered, std::vector<std::string>{"v"});
}

TEST_F(GiftReceiptSelectionBlocTest, WithEarlierReceiptsAndNothingLeftItOpensOnReprints) {
    source->receipts = {giftEntry("r1")};
    source->counts = {{"a", 1}};
    open({giftVariantLine("a", 1)});
    loaded();
    EXPECT_EQ(model().mode, GiftReceiptSelectionMode::reprint);
    EXPECT_FALSE(model().canSwitchMode());
}

TEST_F(GiftReceiptSelectionBlocTest, CollapsingTheUncategorisedGroupRecordsTheAbsentId) {
    open({giftVariantLine("a", 1)});
    loaded();
    send(gse::GroupExpansionToggled{std::nullopt});
    EXPECT_TRUE(model().isCollapsed(std::nullopt));
    send(gse::GroupExpansionToggled{std::nullopt});
    EXPECT_FALSE(model().isCollapsed(std::nullopt));
}

TEST_F(GiftReceiptSelectionBlocTest, AFailedLoadKeepsTheSelectionAndRetryLoads) {
    source->failCounts = true;
    open({giftVariantLine("a", 1)});
    loaded();
    EXPECT_EQ(bloc->state().kind, Kind::groupsLoadFailed);
    EXPECT_EQ(bloc->state().errorMessage(), std::string("Failed to load items. Please try again."));
    source->failCounts = false;
    send(gse::Initialise{});
    loaded();
    EXPECT_EQ(bloc->state().kind, Kind::groupsLoaded);
    EXPECT_EQ(model().groups.size(), 1u);
}

TEST_F(GiftReceiptSelectionBlocTest, ALoadAnsweringAfterCloseIsDropped) {
    source->countsGate = std::make_shared<GiftReceiptGate>();
    open({giftVariantLine("a", 1)});
    ASSERT_TRUE(brelo::testing::processEventsUntil([this] { return bloc->state().kind == Kind::loadingGroups; }));
    std::vector<Kind> seen;
    auto subscription = bloc->listen([&](const GiftReceiptSelectionState& s) { seen.push_back(s.kind); });
    bloc->close();
    source->countsGate->open();
    brelo::testing::processEventsFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(bloc->state().kind, Kind::loadingGroups);
}

// An event during the load is applied at once; the load then ends with its own answer built on
// the model current when the counts came.
TEST_F(GiftReceiptSelectionBlocTest, ACollapseDuringTheLoadSurvivesIt) {
    source->countsGate = std::make_shared<GiftReceiptGate>();
    open({giftVariantLine("a", 1)});
    ASSERT_TRUE(brelo::testing::processEventsUntil([this] { return bloc->state().kind == Kind::loadingGroups; }));
    send(gse::GroupExpansionToggled{5});
    EXPECT_EQ(bloc->state().kind, Kind::groupsLoaded);
    source->countsGate->open();
    ASSERT_TRUE(brelo::testing::processEventsUntil([this] { return !model().groups.empty(); }));
    EXPECT_TRUE(model().isCollapsed(5));
    EXPECT_EQ(model().groups.size(), 1u);
}

TEST(GroupOrderablesByTaxon, SortsByNameIgnoringCaseWithUncategorisedLast) {
    auto catalogue = std::make_shared<FakeGiftReceiptCatalogue>();
    catalogue->productTaxons = {{7, {30, 12}}, {8, {40}}, {9, {99}}};
    catalogue->menuItemTaxons = {{21, {50}}};
    catalogue->names = {{12, "beans"}, {40, "Apparel"}, {50, "Coffee"}};
    GroupOrderablesByTaxonUseCase grouping(catalogue);
    auto fee = feeLine(lineRow("fee", OrderableTypeEnum::fee));
    const auto groups = brelo::testing::awaitTask(grouping.call(
        {giftVariantLine("a", 1, 7), fee, giftVariantLine("b", 1, 9), menuItemLine(lineRow("m", OrderableTypeEnum::menuItem)),
         giftVariantLine("c", 1, 8), giftVariantLine("d", 1, 7)}));
    std::vector<std::string> names;
    for (const auto& g : groups) names.push_back(g.taxonName + "/" + std::to_string(g.items.size()));
    // Taxon 99 is unknown: named "Uncategorised" but sorted as a category.
    EXPECT_EQ(names, (std::vector<std::string>{"Apparel/1", "beans/2", "Coffee/1", "Uncategorised/1", "Uncategorised/1"}));
    EXPECT_EQ(groups.back().taxonId, std::nullopt);
    EXPECT_EQ(groups.back().items.at(0).id(), "fee");
    EXPECT_TRUE(brelo::testing::awaitTask(grouping.call({})).empty());
}

}  // namespace
}  // namespace brelo::ordering
