#pragma once

// A catalogue in a real database file for the catalogue read tests: products, VAT rates,
// variants, codes and price rows seeded through the typed table API. Price rows and lists are
// valid from 2000 to 2999, far from today, because the price views read SQLite's clock.

#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_pricing.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::catalogue::testing {

using db::daos::testing::id26;

// 2000-01-01 and 2999-01-01 in microseconds since the epoch.
inline constexpr std::int64_t kLongAgoMicros = 946'684'800'000'000;
inline constexpr std::int64_t kFarAheadMicros = 32'472'144'000'000'000;

struct PriceRowSeed {
    std::int64_t id = 0;
    std::string listId;
    std::int64_t variantId = 0;
    std::int64_t price = 0;
    std::optional<std::int64_t> locationId;
    std::optional<std::int64_t> posDeviceId;
    std::optional<std::string> segmentId;
};

class CatalogueDaoTest : public db::daos::testing::DaoTest {
protected:
    void product(std::int64_t id, const std::string& title, std::optional<std::string> type = std::nullopt,
                 std::optional<std::int64_t> productClassId = std::nullopt, bool deleted = false) {
        auto row = db::ProductsCompanion::insert(title, "slug-" + std::to_string(id), id);
        row.type = type;
        row.productClassId = productClassId;
        if (deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
    void vat(std::int64_t id, const std::string& code) { seed(db::VatCompanion::insert(code, "VAT " + code, "percentage", 21, id)); }
    // A live static variant; adjust `row` before seeding it for anything else.
    static db::VariantsCompanion variantRow(std::int64_t id, std::int64_t productId,
                                            std::optional<std::int64_t> priceUnit = 450,
                                            std::optional<std::int64_t> vatId = 1) {
        auto row = db::VariantsCompanion::insert(productId, id);
        row.unitPrice = priceUnit;
        row.vatId = vatId;
        row.title = std::optional<std::string>("Variant " + std::to_string(id));
        return row;
    }
    void variant(std::int64_t id, std::int64_t productId, std::optional<std::int64_t> priceUnit = 450,
                 std::optional<std::int64_t> vatId = 1) {
        seed(variantRow(id, productId, priceUnit, vatId));
    }
    void sku(std::int64_t id, db::SkuTypeEnum type, const std::string& code, std::optional<std::int64_t> variantId,
             std::optional<std::string> normalizedCode = std::nullopt, bool deleted = false) {
        auto row = db::SkuCodesCompanion::insert(type, code, id, variantId, normalizedCode);
        if (deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
    void priceList(const std::string& id, std::int64_t priority, std::optional<std::string> application = "automatic",
                   bool active = true) {
        auto row = db::PriceListsCompanion::insert(id, "List " + id.substr(id.size() - 2));
        row.priority = priority;
        row.application = application;
        row.isActive = active;
        row.startsAt = std::optional<std::int64_t>(kLongAgoMicros);
        row.endsAt = std::optional<std::int64_t>(kFarAheadMicros);
        seed(row);
    }
    void priceRow(const PriceRowSeed& given) {
        auto row = db::PriceIndexesCompanion::insert(given.id, given.listId, "variant", std::to_string(given.variantId),
                                                     given.price, given.price, 1);
        row.locationId = given.locationId;
        row.posDeviceId = given.posDeviceId;
        row.customerSegmentId = given.segmentId;
        row.salesChannel = std::optional<std::string>("POS");
        row.validFrom = std::optional<std::string>("2000-01-01 00:00:00");
        row.validTo = std::optional<std::string>("2999-01-01 00:00:00");
        seed(row);
    }
    // A live segment with one member ("user" or "company").
    void segmentMember(std::int64_t segmentId, const std::string& memberType, const std::string& memberId) {
        seed(db::CustomerSegmentsCompanion::insert(segmentId, "Segment " + std::to_string(segmentId)),
             db::SegmentablesCompanion::insert(id26("S" + std::to_string(segmentId)), segmentId, memberType, memberId));
    }
};

}  // namespace brelo::catalogue::testing
