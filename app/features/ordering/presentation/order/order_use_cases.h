#pragma once

// The use cases of the sale's order discounts as the registry's use-case module hands them out:
// the order discount itself and the customer-dependent steps of the automatic-discount
// reconciliation. Every member is set. The sale state machine does not read this: the holder
// and its handler classes take their own collaborators.

#include <memory>

namespace brelo::ordering {

class AddDiscountUseCase;
class MembershipReconcileStep;
class UnsatisfiedDiscountsStep;

struct OrderUseCases {
    std::shared_ptr<AddDiscountUseCase> addDiscount;
    std::shared_ptr<MembershipReconcileStep> reconcileMembershipDiscount;
    std::shared_ptr<UnsatisfiedDiscountsStep> removeUnsatisfiedManualDiscounts;
};

}  // namespace brelo::ordering
