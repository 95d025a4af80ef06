#pragma once

// Resources the host program carries for the app.

#include <QtCore/QByteArray>

#include <optional>

namespace brelo::platform {

// The bytes of the host program's resource of type "APPCASTFEED" named "AppcastFeed" (both
// names compared without regard to case). On Linux the host compiles it in as the Qt
// resource ":/APPCASTFEED/AppcastFeed". Absent when the program has none or it cannot be read.
std::optional<QByteArray> readAppcastFeedResource();

}  // namespace brelo::platform
