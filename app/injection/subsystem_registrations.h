#pragma once

// Each subsystem's registration function, declared from the list of subsystems (a test that
// builds part of the registry calls the ones it needs).

namespace brelo {

struct RegistrationContext;

#define BRELO_SUBSYSTEM(ns) \
    namespace ns {          \
    void registerServices(RegistrationContext& context); \
    }
#include "app/injection/subsystems.def"
#undef BRELO_SUBSYSTEM

}  // namespace brelo
