#pragma once

// Print routes (PrintRoute), their targets (PrintRouteTarget) and their links to till
// configurations (PosConfigurationPrintRoute) are generated from records.def.
#include "app/features/device_storage/domain/generated_records.h"
