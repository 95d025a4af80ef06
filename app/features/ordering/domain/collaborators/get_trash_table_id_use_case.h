#pragma once

// The id of the location's trash table. Table service supplies the real lookup; until then
// the till has no trash table.

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace brelo::ordering {

class GetTrashTableIdUseCase {
public:
    virtual ~GetTrashTableIdUseCase() = default;
    virtual QCoro::Task<std::optional<std::string>> call() { co_return std::nullopt; }
};

}  // namespace brelo::ordering
