// The price options of one item: the own price and one option per list in pricing order, the
// starting one marked, and which entries of the price view take part at all.

#include "app/features/pricing_storage/data/price_index_dao.h"
#include "app/database/sql_value.h"
#include "app/features/pricing_storage/data/price_index_dao_contract.h"
#include "app/features/pricing_storage/domain/price_options.h"
#include "app/features/pricing_storage/test_support/pricing_seed.h"

#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::pricing_storage {
namespace {

using catalogue::PricingCustomer;
using testing::id26;
using testing::kFarAheadMicros;
using testing::kLongAgoMicros;
using testing::PriceEntrySeed;
using testing::PriceListSeed;

constexpr std::int64_t kLocation = 3;
constexpr std::int64_t kTill = 7;
constexpr std::int64_t kVariant = 10;

const std::string kListA = id26("A");
const std::string kListB = id26("B");
const std::string kNotStored = id26("Z");

const PricingCustomer kNobody{};
const PricingCustomer kUser{"u1", std::nullopt};        // member of segment 11
const PricingCustomer kCompany{std::nullopt, "c1"};     // member of segment 12
const PricingCustomer kStranger{"u9", "c9"};            // member of none

VariantPriceOption ownPrice(std::int64_t price, bool starting) {
    VariantPriceOption option;
    option.price = price;
    option.isStarting = starting;
    return option;
}

// A list option with the usual flags; a case adjusts what it is about.
VariantPriceOption listOption(std::int64_t entry, const std::string& list, std::int64_t price, bool starting,
                              bool chipOnly = false) {
    VariantPriceOption option;
    option.priceIndexId = entry;
    option.priceListId = list;
    option.priceListName = "List " + list.substr(list.size() - 1);
    option.price = price;
    option.isStarting = starting;
    option.isChipOnly = chipOnly;
    return option;
}

template <typename F>
VariantPriceOption with(VariantPriceOption option, F&& change) {
    change(option);
    return option;
}

std::string describe(const std::vector<VariantPriceOption>& options) {
    std::string out;
    for (const auto& option : options) out += "\n  " + option.toString();
    return out.empty() ? " (none)" : out;
}

struct OptionsCase {
    const char* what;
    std::vector<PriceListSeed> lists;
    std::vector<PriceEntrySeed> entries;
    PricingCustomer customer;
    std::vector<VariantPriceOption> expected;
    std::optional<std::int64_t> ownPrice = 1000;
};

class PriceIndexDaoTest : public testing::PricingDaoTest {
protected:
    void SetUp() override {
        product(1, "Product");
        segmentMember(11, "user", "u1");
        segmentMember(12, "company", "c1");
        permission("perm-live", "price.vip");
        permission("perm-gone", "price.old", true);
    }

    std::vector<VariantPriceOption> optionsFor(const PricingCustomer& customer, std::int64_t priceableId = kVariant,
                                               db::PriceableTypeEnum type = db::PriceableTypeEnum::variant) {
        return brelo::testing::wait(
            database.read(&PriceIndexDao::priceOptionsFor, customer, kLocation, kTill, priceableId, type));
    }
};

TEST_F(PriceIndexDaoTest, OptionsInPricingOrderWithTheStartingOneMarked) {
    const auto manual = [](VariantPriceOption& o) { o.isManual = true; };
    const std::vector<OptionsCase> cases = {
        {"own price alone", {}, {}, kNobody, {ownPrice(1000, true)}},
        {"automatic entry of priority 0 starts, the own price (priority 100) listed first",
         {{kListA, 0}}, {{1, kListA, 1200}}, kNobody,
         {ownPrice(1000, false), listOption(1, kListA, 1200, true)}},
        {"equal priorities: the lower price starts and leads",
         {{kListA, 5}, {kListB, 5}}, {{1, kListA, 900}, {2, kListB, 800}}, kNobody,
         {ownPrice(1000, false), listOption(2, kListB, 800, true), listOption(1, kListA, 900, false)}},
        {"equal priority and price: the smaller list id first",
         {{kListA, 5}, {kListB, 5}}, {{1, kListB, 800}, {2, kListA, 800}}, kNobody,
         {ownPrice(1000, false), listOption(2, kListA, 800, true), listOption(1, kListB, 800, false)}},
        {"negative price before a positive one at equal priority",
         {{kListA, 0}, {kListB, 0}}, {{1, kListA, 5}, {2, kListB, -5}}, kNobody,
         {ownPrice(1000, false), listOption(2, kListB, -5, true), listOption(1, kListA, 5, false)}},
        {"manual list: chip-only and manual, never starting, even at a higher priority",
         {{kListA, 300, "manual"}}, {{1, kListA, 500}}, kUser,
         {with(listOption(1, kListA, 500, false, true), manual), ownPrice(1000, true)}},
        {"an application neither automatic nor manual: chip-only, not manual",
         {{kListA, 0, "scheduled"}}, {{1, kListA, 500}}, kNobody,
         {ownPrice(1000, true), listOption(1, kListA, 500, false, true)}},
        {"no application counts as automatic",
         {{kListA, 0, std::nullopt}}, {{1, kListA, 500}}, kNobody,
         {ownPrice(1000, false), listOption(1, kListA, 500, true)}},
        {"segment-only list, member as user: starts",
         {{kListA, 0}}, {{1, kListA, 600, "11"}}, kUser,
         {ownPrice(1000, false), listOption(1, kListA, 600, true)}},
        {"segment-only list, member as company: starts",
         {{kListA, 0}}, {{1, kListA, 600, "12"}}, kCompany,
         {ownPrice(1000, false), listOption(1, kListA, 600, true)}},
        {"segment-only list, customer outside the segment: chip-only",
         {{kListA, 0}}, {{1, kListA, 600, "11"}}, kStranger,
         {ownPrice(1000, true), listOption(1, kListA, 600, false, true)}},
        {"segment-only list, no customer: chip-only",
         {{kListA, 0}}, {{1, kListA, 600, "12"}}, kNobody,
         {ownPrice(1000, true), listOption(1, kListA, 600, false, true)}},
        {"segment 700 and general 900 on one list, member: the 700 row only",
         {{kListA, 0}}, {{1, kListA, 700, "11"}, {2, kListA, 900}}, kUser,
         {ownPrice(1000, false), listOption(1, kListA, 700, true)}},
        {"segment 700 and general 900 on one list, others: the 900 row, not chip-only",
         {{kListA, 0}}, {{1, kListA, 700, "11"}, {2, kListA, 900}}, kStranger,
         {ownPrice(1000, false), listOption(2, kListA, 900, true)}},
        {"two general rows on one list: the cheaper one",
         {{kListA, 0}}, {{1, kListA, 900}, {2, kListA, 850}}, kNobody,
         {ownPrice(1000, false), listOption(2, kListA, 850, true)}},
        {"an applying entry of a lower list starts over a chip-only one that sorts first",
         {{kListA, 9}, {kListB, 1}}, {{1, kListA, 300, "12"}, {2, kListB, 400}}, kUser,
         {ownPrice(1000, false), listOption(1, kListA, 300, false, true), listOption(2, kListB, 400, true)}},
        {"priority 150 at 1300: before the own price, starting",
         {{kListA, 150}}, {{1, kListA, 1300}}, kNobody,
         {listOption(1, kListA, 1300, true), ownPrice(1000, false)}},
        {"priority 100 at the own price: the own price first, the entry starts",
         {{kListA, 100}}, {{1, kListA, 1000}}, kNobody,
         {ownPrice(1000, false), listOption(1, kListA, 1000, true)}},
        {"list not stored: automatic, priority 0, no name, takes discounts",
         {}, {{1, kNotStored, 900}}, kNobody,
         {ownPrice(1000, false), with(listOption(1, kNotStored, 900, true), [](auto& o) { o.priceListName.reset(); })}},
        {"restricted list: the permission's name",
         {{.id = kListA, .permissionId = "perm-live"}}, {{1, kListA, 900}}, kNobody,
         {ownPrice(1000, false), with(listOption(1, kListA, 900, true), [](auto& o) {
              o.isRestricted = true;
              o.permissionName = "price.vip";
          })}},
        {"restricted list whose permission is deleted: no name",
         {{.id = kListA, .permissionId = "perm-gone"}}, {{1, kListA, 900}}, kNobody,
         {ownPrice(1000, false), with(listOption(1, kListA, 900, true), [](auto& o) { o.isRestricted = true; })}},
        {"restricted list whose permission is not stored: no name",
         {{.id = kListA, .permissionId = "perm-none"}}, {{1, kListA, 900}}, kNobody,
         {ownPrice(1000, false), with(listOption(1, kListA, 900, true), [](auto& o) { o.isRestricted = true; })}},
        {"list switched off for discounts",
         {{.id = kListA, .canBeDiscounted = false}}, {{1, kListA, 900}}, kNobody,
         {ownPrice(1000, false), with(listOption(1, kListA, 900, true), [](auto& o) { o.takesDiscounts = false; })}},
        {"list explicitly discountable",
         {{.id = kListA, .canBeDiscounted = true}}, {{1, kListA, 900}}, kNobody,
         {ownPrice(1000, false), listOption(1, kListA, 900, true)}},
        {"entries of the till's location and till are in, others out",
         {{kListA, 0}},
         {{.id = 1, .listId = kListA, .price = 900, .locationId = kLocation, .posDeviceId = kTill},
          {.id = 2, .listId = kListA, .price = 100, .locationId = 4},
          {.id = 3, .listId = kListA, .price = 100, .posDeviceId = 8}},
         kNobody, {ownPrice(1000, false), listOption(1, kListA, 900, true)}},
        {"\"pos\" in lower case: absent", {{kListA, 0}}, {{.id = 1, .listId = kListA, .price = 900, .salesChannel = "pos"}},
         kNobody, {ownPrice(1000, true)}},
        {"another channel: absent", {{kListA, 0}}, {{.id = 1, .listId = kListA, .price = 900, .salesChannel = "WEB"}},
         kNobody, {ownPrice(1000, true)}},
        {"no channel: present", {{kListA, 0}},
         {{.id = 1, .listId = kListA, .price = 900, .salesChannel = std::nullopt}}, kNobody,
         {ownPrice(1000, false), listOption(1, kListA, 900, true)}},
        {"deleted entry: absent", {{kListA, 0}}, {{.id = 1, .listId = kListA, .price = 900, .deleted = true}},
         kNobody, {ownPrice(1000, true)}},
        {"entry valid only in the past: absent", {{kListA, 0}},
         {{.id = 1, .listId = kListA, .price = 900, .validTo = "2001-01-01 00:00:00"}}, kNobody, {ownPrice(1000, true)}},
        {"entry valid only in the future: absent", {{kListA, 0}},
         {{.id = 1, .listId = kListA, .price = 900, .validFrom = "2998-01-01"}}, kNobody, {ownPrice(1000, true)}},
        {"validity text SQLite cannot read: absent", {{kListA, 0}},
         {{.id = 1, .listId = kListA, .price = 900, .validFrom = "soon"}}, kNobody, {ownPrice(1000, true)}},
        {"open validity: present", {{kListA, 0}},
         {{.id = 1, .listId = kListA, .price = 900, .validFrom = std::nullopt, .validTo = std::nullopt}}, kNobody,
         {ownPrice(1000, false), listOption(1, kListA, 900, true)}},
        {"inactive list: absent", {{.id = kListA, .active = false}}, {{1, kListA, 900}}, kNobody, {ownPrice(1000, true)}},
        {"deleted list: absent", {{.id = kListA, .deleted = true}}, {{1, kListA, 900}}, kNobody, {ownPrice(1000, true)}},
        {"ended list: absent", {{.id = kListA, .endsAt = kLongAgoMicros + 86'400'000'000}}, {{1, kListA, 900}},
         kNobody, {ownPrice(1000, true)}},
        {"list not started yet: absent", {{.id = kListA, .startsAt = kFarAheadMicros - 86'400'000'000}},
         {{1, kListA, 900}}, kNobody, {ownPrice(1000, true)}},
        {"list with open bounds: present", {{.id = kListA, .startsAt = std::nullopt, .endsAt = std::nullopt}},
         {{1, kListA, 900}}, kNobody, {ownPrice(1000, false), listOption(1, kListA, 900, true)}},
        {"no own price: the list options only", {{kListA, 0}}, {{1, kListA, 900}}, kNobody,
         {listOption(1, kListA, 900, true)}, std::nullopt},
        {"no own price and no entry: nothing", {}, {}, kNobody, {}, std::nullopt},
    };
    std::int64_t variantId = 100;
    std::int64_t listSerial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case its own variant and its own list rows: list ids carry a case serial so
        // that the cases share nothing but the segments and permissions.
        ++variantId;
        ++listSerial;
        const auto scoped = [&](const std::string& list) { return list == kNotStored ? list : id26(std::to_string(listSerial) + list.substr(25)); };
        variant(variantId, 1, c.ownPrice);
        for (auto list : c.lists) {
            list.id = scoped(list.id);
            priceList(list);
        }
        for (auto entry : c.entries) {
            entry.id += variantId * 100;
            entry.listId = scoped(entry.listId);
            priceEntry(entry, variantId);
        }
        auto expected = c.expected;
        for (auto& option : expected) {
            if (option.priceIndexId) *option.priceIndexId += variantId * 100;
            if (option.priceListId) option.priceListId = scoped(*option.priceListId);
        }
        const auto options = optionsFor(c.customer, variantId);
        EXPECT_EQ(options, expected) << "got:" << describe(options) << "\nwanted:" << describe(expected);
        // At most one option starts.
        EXPECT_LE(std::count_if(options.begin(), options.end(), [](const auto& o) { return o.isStarting; }), 1);
    }
}

// "YYYY-MM-DD HH:MM:SS" of the UTC clock moved by `shift`.
std::string utcTextIn(std::chrono::seconds shift) {
    const std::time_t at = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + shift);
    std::tm parts{};
    gmtime_r(&at, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

TEST_F(PriceIndexDaoTest, ValidFromWithoutAZoneIsUtc) {
    using std::chrono::hours;
    struct ZoneCase {
        const char* what;
        std::string validFrom;
        bool present;
    };
    const std::vector<ZoneCase> cases = {
        {"an hour ago, no zone", utcTextIn(-hours(1)), true},
        {"in an hour, no zone", utcTextIn(hours(1)), false},
        // The local time of UTC+02:00 an hour ago reads as three hours ahead when the zone
        // is dropped.
        {"an hour ago, written at +02:00", utcTextIn(hours(1)) + "+02:00", true},
        {"in an hour, written at -02:00", utcTextIn(-hours(1)) + "-02:00", false},
    };
    priceList({kListA, 0});
    std::int64_t variantId = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++variantId;
        variant(variantId, 1, 1000);
        priceEntry({.id = variantId, .listId = kListA, .price = 900, .validFrom = c.validFrom, .validTo = std::nullopt},
                   variantId);
        const auto options = optionsFor(kNobody, variantId);
        EXPECT_EQ(options.size(), c.present ? 2u : 1u) << describe(options);
    }
}

// A list whose run straddles SQLite's clock by one second each way prices the item; one
// starting or ending a second on the wrong side does not.
TEST_F(PriceIndexDaoTest, AListRunningFromASecondAgoToASecondAheadIsIn) {
    using std::chrono::duration_cast;
    using std::chrono::microseconds;
    const std::int64_t now =
        duration_cast<microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    constexpr std::int64_t second = 1'000'000;
    struct StraddleCase {
        const char* what;
        std::int64_t startsAt;
        std::int64_t endsAt;
        bool present;
    };
    const std::vector<StraddleCase> cases = {
        {"from a second ago to a second ahead", now - second, now + second, true},
        {"starting a second ahead", now + second, now + 60 * second, false},
        {"ended a second ago", now - 60 * second, now - second, false},
    };
    std::int64_t serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t variantId = 300 + ++serial;
        const std::string list = id26("S" + std::to_string(serial));
        variant(variantId, 1, 1000);
        priceList({.id = list, .startsAt = c.startsAt, .endsAt = c.endsAt});
        priceEntry({.id = variantId, .listId = list, .price = 900}, variantId);
        const auto options = optionsFor(kNobody, variantId);
        EXPECT_EQ(options.size(), c.present ? 2u : 1u) << describe(options);
    }
}

// The bounds themselves count: the price view's own statement, read from the database with
// its clock ('now') set to one instant, keeps a list starting and ending at that instant and an
// entry valid from and to it. The view cannot be asked at an instant a seed can name, as it
// reads SQLite's clock when it runs.
TEST_F(PriceIndexDaoTest, ListAndEntryBoundsAreInclusive) {
    const std::string instantText = "2030-01-01 00:00:00";
    constexpr std::int64_t instant = 1'893'456'000'000'000;  // the same instant in µs
    const auto viewSql = brelo::testing::wait(database.read([](db::Executor& executor) {
        const auto rows =
            executor.runSelect("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'price_candidates'", {});
        return rows.size() == 1 ? db::readText(db::RowView(rows, 0).at(0)) : std::string();
    }));
    const auto select = viewSql.find(" AS SELECT ");
    ASSERT_NE(select, std::string::npos) << viewSql;
    std::string atInstant = viewSql.substr(select + 4);
    while (!atInstant.empty() && (atInstant.back() == ';' || std::isspace(static_cast<unsigned char>(atInstant.back())))) {
        atInstant.pop_back();
    }
    const std::string clock = "'now'";
    int replaced = 0;
    for (auto at = atInstant.find(clock); at != std::string::npos; at = atInstant.find(clock, at)) {
        atInstant.replace(at, clock.size(), "'" + instantText + "'");
        ++replaced;
    }
    ASSERT_GT(replaced, 0) << viewSql;

    struct BoundCase {
        const char* what;
        std::optional<std::int64_t> startsAt;
        std::optional<std::int64_t> endsAt;
        std::optional<std::string> validFrom;
        std::optional<std::string> validTo;
        bool present;
    };
    const std::vector<BoundCase> cases = {
        {"list starting and ending at the instant", instant, instant, std::nullopt, std::nullopt, true},
        {"list starting a microsecond later", instant + 1, std::nullopt, std::nullopt, std::nullopt, false},
        {"list ending a microsecond earlier", std::nullopt, instant - 1, std::nullopt, std::nullopt, false},
        {"entry valid from and to the instant", std::nullopt, std::nullopt, instantText, instantText, true},
        {"entry valid from a second later", std::nullopt, std::nullopt, "2030-01-01 00:00:01", std::nullopt, false},
        {"entry valid to a second earlier", std::nullopt, std::nullopt, std::nullopt, "2029-12-31 23:59:59", false},
    };
    std::int64_t serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t variantId = 400 + ++serial;
        const std::string list = id26("T" + std::to_string(serial));
        priceList({.id = list, .startsAt = c.startsAt, .endsAt = c.endsAt});
        priceEntry({.id = variantId, .listId = list, .price = 900, .validFrom = c.validFrom, .validTo = c.validTo},
                   variantId);
        const auto found = brelo::testing::wait(database.read(
            [](db::Executor& executor, const std::string& statement, std::int64_t variant) {
                return executor.runSelect("SELECT id FROM (" + statement + ") WHERE priceable_id = ?1",
                                          {std::to_string(variant)})
                    .size();
            },
            atInstant, variantId));
        EXPECT_EQ(found, c.present ? 1u : 0u);
    }
}

TEST_F(PriceIndexDaoTest, AMenuItemIsPricedFromItsOwnPriceAndItsOwnEntries) {
    seed(db::MenuItemsCompanion::insert(kVariant, std::optional<std::string>("Soup"), std::nullopt, std::nullopt,
                                        std::optional<std::int64_t>(650)));
    variant(kVariant, 1, 400);  // the same id as a variant: its rows must not mix in
    priceList({kListA, 0});
    priceEntry({.id = 1, .listId = kListA, .price = 600, .priceableType = "restaurant_menu_item"}, kVariant);
    priceEntry({.id = 2, .listId = kListA, .price = 300}, kVariant);

    EXPECT_EQ(optionsFor(kNobody, kVariant, db::PriceableTypeEnum::menuItem),
              (std::vector<VariantPriceOption>{ownPrice(650, false), listOption(1, kListA, 600, true)}));
    EXPECT_EQ(optionsFor(kNobody, kVariant, db::PriceableTypeEnum::variant),
              (std::vector<VariantPriceOption>{ownPrice(400, false), listOption(2, kListA, 300, true)}));
}

TEST_F(PriceIndexDaoTest, TheRegisteredContractSendsTheReadToTheDatabase) {
    variant(kVariant, 1, 1000);
    priceList({kListA, 0});
    priceEntry({.id = 1, .listId = kListA, .price = 700, .segmentId = "12"}, kVariant);
    DatabasePriceIndexDao dao(testDatabase.shared());
    const auto options =
        brelo::testing::wait(dao.priceOptionsFor(kCompany, kLocation, kTill, kVariant, db::PriceableTypeEnum::variant));
    EXPECT_EQ(options, (std::vector<VariantPriceOption>{ownPrice(1000, false), listOption(1, kListA, 700, true)}));
    EXPECT_TRUE(isAutomatic(options[1]));
    EXPECT_FALSE(isAutomatic(options[0]));
}

}  // namespace
}  // namespace brelo::pricing_storage
