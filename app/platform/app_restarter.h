#pragma once

#include <QtCore/QStringList>

namespace brelo::platform {

// Restarts the running program.
class AppRestarter {
public:
    virtual ~AppRestarter() = default;
    // Starts a detached copy of the program with its arguments, then asks the application to
    // quit. Reports no failure: the caller expects the program to end and start anew.
    virtual void restart() = 0;
};

// The program's own executable started again with the same arguments.
class ProcessAppRestarter final : public AppRestarter {
public:
    void restart() override;
};

// Records restart requests (tests).
class FakeAppRestarter final : public AppRestarter {
public:
    void restart() override { ++restarts; }
    int restarts = 0;
};

}  // namespace brelo::platform
