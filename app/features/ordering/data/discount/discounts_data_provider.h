#pragma once

// The catalogue discounts the discount engine reads, always from the till's own tables (a
// satellite reads its own synchronised catalogue too). Each operation is one read job sent
// from the GUI thread.

#include "app/database/generated/tables_pricing.h"
#include "app/features/pricing_storage/domain/discount_model.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace brelo::db {
class Database;
}

namespace brelo::ordering {

using pricing_storage::DiscountEligibilityResult;
using pricing_storage::DiscountModel;

class DiscountsDataProvider {
public:
    virtual ~DiscountsDataProvider() = default;

    // The given variant and menu item ids that the discount may target.
    virtual QCoro::Task<DiscountEligibilityResult> checkDiscountEligibility(std::int64_t discountId,
                                                                            std::vector<std::int64_t> variantIds,
                                                                            std::vector<std::int64_t> menuItemIds) = 0;
    // The discount offered at the till ("POS", active, not deleted) with its live target
    // types, or none.
    virtual QCoro::Task<std::optional<DiscountModel>> getDiscountById(std::int64_t id) = 0;
    // The discounts not deleted among `ids`, with their target types; no ids, no read.
    virtual QCoro::Task<std::vector<DiscountModel>> getDiscountsByIds(std::vector<std::int64_t> ids) = 0;
    // Every discount row offered at the till.
    virtual QCoro::Task<std::vector<db::Discount>> getAll() = 0;
};

class PrimaryDiscountsDataProvider final : public DiscountsDataProvider {
public:
    explicit PrimaryDiscountsDataProvider(std::shared_ptr<db::Database> database);

    QCoro::Task<DiscountEligibilityResult> checkDiscountEligibility(std::int64_t discountId,
                                                                    std::vector<std::int64_t> variantIds,
                                                                    std::vector<std::int64_t> menuItemIds) override;
    QCoro::Task<std::optional<DiscountModel>> getDiscountById(std::int64_t id) override;
    QCoro::Task<std::vector<DiscountModel>> getDiscountsByIds(std::vector<std::int64_t> ids) override;
    QCoro::Task<std::vector<db::Discount>> getAll() override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::ordering
