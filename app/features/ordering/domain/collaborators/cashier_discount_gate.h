#pragma once

// The cashier discount limit as the sale asks it: whether a cashier's discount change stays
// within the cashier's limit, needs a manager, or goes ahead with an approver already named;
// and the store of the approvals it grants. The discount-limit subsystem supplies the real
// gate; until then every change is allowed on the issuing cashier alone.

#include "app/database/generated/tables_pricing.h"
#include "app/features/ordering/domain/collaborators/discount_limit_result.h"
#include "app/features/ordering/domain/discount/discount_entities.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace brelo {
class AppDatabase;
}

namespace brelo::ordering {

// A line edit of the cart.
struct CashierLineEdit {
    std::string orderableId;
    CalculatedDiscountEntity details;
};
// A new line, possibly replacing another.
struct CashierNewLine {
    CalculatedDiscountEntity details;
    std::optional<std::string> replacingOrderableId;
};
// A discount on the whole order.
struct CashierOrderDiscount {
    db::DiscountTypeEnum valueType = db::DiscountTypeEnum::percentage;
    std::int64_t value = 0;
};
// No discount change.
struct CashierNoChange {};

using CashierDiscountChange = std::variant<CashierNoChange, CashierLineEdit, CashierNewLine, CashierOrderDiscount>;

// The change may go ahead with this attribution; `approval` is to be stored once it is written.
struct CashierDiscountAllowed {
    std::optional<DiscountAttribution> attribution;
    std::optional<db::DiscountLimitApproval> approval;
};
// A manager must approve the change.
struct CashierDiscountNeedsApproval {
    DiscountLimitResult result;
};

using CashierDiscountDecision = std::variant<CashierDiscountAllowed, CashierDiscountNeedsApproval>;

class CashierDiscountGate {
public:
    virtual ~CashierDiscountGate() = default;
    virtual QCoro::Task<CashierDiscountDecision> decide(DiscountAttribution attribution, CashierDiscountChange change,
                                                        std::string orderId) = 0;
    // Stores a granted approval.
    virtual QCoro::Task<void> record(db::DiscountLimitApproval approval) = 0;
};

// Allows every change on the issuing cashier alone and stores approvals in the till's own
// approvals table.
class IssuerOnlyCashierDiscountGate final : public CashierDiscountGate {
public:
    explicit IssuerOnlyCashierDiscountGate(std::shared_ptr<AppDatabase> database);
    QCoro::Task<CashierDiscountDecision> decide(DiscountAttribution attribution, CashierDiscountChange change,
                                                std::string orderId) override;
    QCoro::Task<void> record(db::DiscountLimitApproval approval) override;

private:
    std::shared_ptr<AppDatabase> _database;
};

}  // namespace brelo::ordering
