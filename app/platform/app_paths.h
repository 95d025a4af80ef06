#pragma once

#include <QtCore/QString>

namespace brelo::platform {

// The till's application-support folder: "brelo_pos" in the per-user data location
// ($XDG_DATA_HOME when it is an absolute path, else ~/.local/share). Created when missing.
QString applicationSupportFolder();

}  // namespace brelo::platform
