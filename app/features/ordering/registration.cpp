#include "app/features/ordering/domain/discount/across_discount_allocator.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/proportional_clamp_calculator.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"

namespace brelo::ordering {

// The ordering entries. The read models of orders and lines are plain values and the tree
// builder has no state; the discount arithmetic is stateless: one clamp calculator and one
// allocator serve every writer, and each lookup of the line pricing gets its own.
void registerServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.factory<CalculateDiscountUseCase>();
    r.lazy<AcrossDiscountAllocator>();
    r.lazy<ProportionalClampCalculator>();
}

}  // namespace brelo::ordering
