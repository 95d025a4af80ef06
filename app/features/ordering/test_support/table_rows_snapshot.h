#pragma once

// The sale's tests take their snapshots of whole tables with the one of testing/.

#include "app/database/executor.h"
#include "testing/table_rows_snapshot.h"

namespace brelo::ordering::testing {

using brelo::testing::tableRowsSnapshot;

}  // namespace brelo::ordering::testing
