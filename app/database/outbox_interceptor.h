#pragma once

#include "app/database/executor.h"

namespace brelo::db {

// The outermost layer of the executor chain, where writes to synchronised tables are
// captured into the sync outbox. It passes every operation through for now.
class OutboxInterceptor final : public Interceptor {};

}  // namespace brelo::db
