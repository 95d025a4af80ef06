#pragma once

// GoogleTest prints the buy-X-get-Y records by their text forms.

#include "app/features/ordering/domain/bxgy/bxgy_reconcile_signature.h"
#include "app/features/ordering/domain/bxgy/bxgy_records.h"
#include "app/features/ordering/domain/bxgy/bxgy_restore_service.h"
#include "app/features/ordering/domain/bxgy/cart_slice_builder.h"
#include "app/features/ordering/domain/bxgy/bxgy_rule_input.h"

#include <ostream>

namespace brelo::ordering {

inline void PrintTo(const BxgyCartUnitDto& value, std::ostream* os) { *os << value.toString(); }
inline void PrintTo(const BxgyQualifyingOrderableUnitsDto& value, std::ostream* os) { *os << value.toString(); }
inline void PrintTo(const BxgyDiscountedRewardDto& value, std::ostream* os) { *os << value.toString(); }
inline void PrintTo(const BxgyApplicationResultDto& value, std::ostream* os) { *os << value.toString(); }
inline void PrintTo(const BxgyRuleInputDto& value, std::ostream* os) { *os << value.toString(); }
inline void PrintTo(const BxgySignatureEntry& value, std::ostream* os) { *os << value.toString(); }
inline void PrintTo(const BxgySiblingRestoreDto& value, std::ostream* os) { *os << value.toString(); }
inline void PrintTo(const CartSliceDto& value, std::ostream* os) { *os << value.toString(); }

}  // namespace brelo::ordering
