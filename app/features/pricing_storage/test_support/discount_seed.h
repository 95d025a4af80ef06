#pragma once

// Discounts with their channels, targets, exclusions, requisites, gifts, combinations and
// buy-X-get-Y rules in a real database file, seeded through the typed table API beside the
// catalogue and menu seeds.

#include "app/database/generated/tables_pricing.h"
#include "app/features/catalogue/test_support/menu_seed.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::pricing_storage::testing {

using catalogue::testing::kLongAgoMicros;
using db::daos::testing::id26;

struct DiscountSeed {
    std::optional<db::DiscountTypeEnum> type = db::DiscountTypeEnum::percentage;
    std::optional<std::int64_t> active = 1;
    bool deleted = false;
    std::optional<std::int64_t> automatic = 0;
    std::optional<std::int64_t> applyOnBlocks = 0;
    std::optional<std::int64_t> maximumAmount;
    std::optional<std::string> validFrom;
    std::optional<std::int64_t> expiresAt;
    std::vector<std::string> channels = {"POS"};
};

class DiscountDaoTest : public catalogue::testing::MenuCatalogueDaoTest {
protected:
    void discount(std::int64_t id, const DiscountSeed& given = {}) {
        auto row = db::DiscountsCompanion::insert(id, std::optional<std::string>("CODE" + std::to_string(id)),
                                                  std::optional<std::string>("Discount " + std::to_string(id)),
                                                  given.type);
        row.amount = std::optional<std::int64_t>(1000);
        row.active = given.active;
        row.automatic = given.automatic;
        row.applyOnBlocks = given.applyOnBlocks;
        row.maximumAmount = given.maximumAmount;
        row.validFrom = given.validFrom;
        row.expiresAt = given.expiresAt;
        if (given.deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
        for (const auto& channel : given.channels) this->channel(id, channel);
    }
    void channel(std::int64_t discountId, const std::string& code, bool deleted = false) {
        auto row = db::DiscountSalesChannelsCompanion::insert(++_rowIds, std::optional<std::int64_t>(discountId),
                                                              std::optional<std::string>(code));
        if (deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
    void target(std::int64_t discountId, std::optional<std::string> type, const std::string& id, bool deleted = false) {
        auto row = db::DiscountablesCompanion::insert(++_rowIds, std::optional<std::int64_t>(discountId),
                                                      std::optional<std::string>(id), type);
        if (deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
    void exclusion(std::int64_t discountId, const std::string& type, const std::string& id) {
        seed(db::DiscountExclusionsCompanion::insert(++_rowIds, std::optional<std::int64_t>(discountId),
                                                     std::optional<std::string>(type), std::optional<std::string>(id)));
    }
    void requisite(std::int64_t id, std::optional<std::int64_t> discountId, const std::string& variantId) {
        seed(db::DiscountRequisitesCompanion::insert(id, discountId, std::optional<std::string>("variant"),
                                                     std::optional<std::string>(variantId),
                                                     std::optional<std::int64_t>(1)));
    }
    void rule(std::int64_t id, std::int64_t discountId, std::optional<db::BxgyRewardTypeEnum> rewardType,
              std::optional<bool> canCombine = std::nullopt, bool deleted = false) {
        auto row = db::DiscountBxgyRulesCompanion::insert(id, std::optional<std::int64_t>(discountId),
                                                          std::optional<std::int64_t>(2), rewardType);
        row.canCombineWithOrderDiscounts = canCombine;
        if (deleted) row.deletedAt = std::optional<std::int64_t>(kLongAgoMicros);
        seed(row);
    }
    void entitledItem(std::int64_t id, std::optional<std::int64_t> ruleId, const std::string& variantId) {
        seed(db::DiscountBxgyEntitledItemsCompanion::insert(id, ruleId, std::optional<std::string>("variant"),
                                                            std::optional<std::string>(variantId)));
    }
    // A live automatic buy-X-get-Y discount offered on "POS".
    static DiscountSeed offer() {
        DiscountSeed given;
        given.type = db::DiscountTypeEnum::buyXGetY;
        given.automatic = 1;
        return given;
    }

private:
    std::int64_t _rowIds = 1000;
};

}  // namespace brelo::pricing_storage::testing
