#pragma once

// Price lists, price-index entries, permissions and segment members in a real database file
// for the pricing read tests, seeded through the typed table API. Lists and entries are valid
// from 2000 to 2999 unless a test says otherwise, because the price view reads SQLite's clock.

#include "app/database/generated/tables_menus.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/generated/tables_users.h"
#include "app/features/catalogue/test_support/catalogue_seed.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::pricing_storage::testing {

using catalogue::testing::kFarAheadMicros;
using catalogue::testing::kLongAgoMicros;
using db::daos::testing::id26;

struct PriceListSeed {
    std::string id;
    std::int64_t priority = 0;
    std::optional<std::string> application = "automatic";
    bool active = true;
    std::optional<std::string> permissionId;
    std::optional<bool> canBeDiscounted;
    std::optional<std::int64_t> startsAt = kLongAgoMicros;
    std::optional<std::int64_t> endsAt = kFarAheadMicros;
    bool deleted = false;
};

struct PriceEntrySeed {
    std::int64_t id = 0;
    std::string listId;
    std::int64_t price = 0;
    std::optional<std::string> segmentId;
    std::optional<std::int64_t> locationId;
    std::optional<std::int64_t> posDeviceId;
    std::optional<std::string> salesChannel = "POS";
    std::optional<std::string> validFrom = "2000-01-01 00:00:00";
    std::optional<std::string> validTo = "2999-01-01 00:00:00";
    bool deleted = false;
    std::string priceableType = "variant";
};

class PricingDaoTest : public catalogue::testing::CatalogueDaoTest {
protected:
    // "List " and the id's last character, as the options show it.
    static std::string listName(const std::string& id) { return "List " + id.substr(id.size() - 1); }

    void priceList(const PriceListSeed& given) {
        auto row = db::PriceListsCompanion::insert(given.id, listName(given.id));
        row.priority = given.priority;
        row.application = given.application;
        row.isActive = given.active;
        row.permissionId = given.permissionId;
        row.canBeDiscounted = given.canBeDiscounted;
        row.startsAt = given.startsAt;
        row.endsAt = given.endsAt;
        if (given.deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
    void priceEntry(const PriceEntrySeed& given, std::int64_t priceableId) {
        auto row = db::PriceIndexesCompanion::insert(given.id, given.listId, given.priceableType,
                                                     std::to_string(priceableId), given.price, given.price, 1);
        row.customerSegmentId = given.segmentId;
        row.locationId = given.locationId;
        row.posDeviceId = given.posDeviceId;
        row.salesChannel = given.salesChannel;
        row.validFrom = given.validFrom;
        row.validTo = given.validTo;
        if (given.deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
    void permission(const std::string& id, const std::string& name, bool deleted = false) {
        auto row = db::PermissionsCompanion::insert(id, std::optional<std::string>(name));
        if (deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
};

}  // namespace brelo::pricing_storage::testing
