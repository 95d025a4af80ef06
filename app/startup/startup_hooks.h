#pragma once

// Start-up steps whose subsystems arrive later. Each hook has a default that lets the till
// start without that subsystem; the subsystem's issue installs its own at wiring time.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace brelo {

struct StartupHooks {
    // Reads the stored device record, creates the device-identity state holder, registers it
    // and hands it to the back-office client. Default: no identity stored.
    std::function<QCoro::Task<void>()> restoreDeviceIdentity;
    // Opens the persisted-state storage of the state holders in the given folder.
    // Default: no state holder persists its state yet.
    std::function<QCoro::Task<void>(QString folder)> openPersistedState;
    // Starts the customer-display coordinator. Default: no customer display.
    std::function<void()> startSecondaryDisplay;
};

// The hooks in force; empty members take their defaults.
StartupHooks& startupHooks();

}  // namespace brelo
