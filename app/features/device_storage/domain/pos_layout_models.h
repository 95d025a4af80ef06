#pragma once

// The register layout as the register's tile layout reads it (POSLayoutsModel with its
// POSLayoutPagesModel pages, each with its POSLayoutTilesModel tiles, folder children
// included, flat) is generated from records.def.
#include "app/features/device_storage/domain/generated_records.h"
