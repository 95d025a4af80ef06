#include "app/platform/legacy_state_storage.h"

#include <QtCore/QDebug>

namespace brelo::platform {

void migrateLegacyStateStorage(const QString& targetFolder) {
    qDebug().noquote() << "Legacy state migration :: not applicable on this platform; state lives in" << targetFolder;
}

}  // namespace brelo::platform
