#pragma once

// The id of the location's trash table. Table service supplies the real lookup; until then the
// registry holds `TrashTableNotBuilt`: the till has no trash table.

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace brelo::ordering {

class GetTrashTableIdUseCase {
public:
    virtual ~GetTrashTableIdUseCase() = default;
    virtual QCoro::Task<std::optional<std::string>> call() = 0;
};

class TrashTableNotBuilt final : public GetTrashTableIdUseCase {
public:
    QCoro::Task<std::optional<std::string>> call() override { co_return std::nullopt; }
};

}  // namespace brelo::ordering
