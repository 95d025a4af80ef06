#pragma once

// Whether sending the sale's lines needs a void reason: a pending void of a sent line whose
// voids go to a trash table.

#include "app/features/order_storage/domain/order_models.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace brelo::ordering {

class VoidTrashTable;

class CheckIfVoidReasonRequired {
public:
    explicit CheckIfVoidReasonRequired(std::shared_ptr<VoidTrashTable> trashTable);

    // The pending void copies (refund, not processed) grouped by the voided line's id in their
    // notes, in first-seen order: true for the first group whose voided line is in `lines`
    // (not a refund), whose copies sum to at least 1 and whose line has a trash table.
    QCoro::Task<bool> call(std::vector<order_storage::OrderableModel> lines);

private:
    std::shared_ptr<VoidTrashTable> _trashTable;
};

}  // namespace brelo::ordering
