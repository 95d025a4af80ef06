#pragma once

// Barcode configurations (BarcodeConfiguration) and their links to till configurations
// (PosConfigurationBarcodeConfiguration) are generated from records.def.
#include "app/features/device_storage/domain/generated_records.h"
