#pragma once

// Where the database's column converters send what they cannot read: an unknown SKU type is
// reported to error reporting (once per text, while reporting is on), an invalid table type
// goes to the in-app log. Converters run on the database's worker thread; both hooks hand
// their work to the GUI thread.

#include <memory>

namespace brelo {

class AppLogger;
class SentryClient;

// Reports each unknown SKU type text once, as the warning "Unknown sku code type, read as
// CUSTOM" with the extra field "sku_type", through SentryHelper::captureMessage. Without an
// enabled client reporting is off (nothing is remembered, so a text is reported once it is
// on).
void installUnknownSkuTypeReporter(SentryClient* client);

// Writes the converters' error entries ("Invalid TableTypeEnum value from DB: …") to
// `logger` as errors.
void installConverterErrorLog(std::shared_ptr<AppLogger> logger);

}  // namespace brelo
