#pragma once

#include <QtCore/QString>

namespace brelo::platform {

// Moves the persisted-state storage's data file from the temporary folder, where earlier
// Windows builds kept it, into `targetFolder`. Linux builds never kept it there, so there is
// nothing to move: it prints that it does not apply and returns. Never fails.
void migrateLegacyStateStorage(const QString& targetFolder);

}  // namespace brelo::platform
