#pragma once

#include <QtCore/QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace brelo::testing {

// Makes a named pipe at `path`; false when it cannot.
bool makeNamedPipe(const QString& path);

// Keeps a test from hanging on a reader that opens the named pipe at `path` and waits for a
// writer: once `patience` has passed, it opens the pipe for writing and closes it again, so
// the reader's open returns and it reads an empty pipe. `released()` tells whether that was
// needed. It stops when destroyed.
class PipeReaderRelease {
public:
    PipeReaderRelease(QString path, std::chrono::milliseconds patience);
    ~PipeReaderRelease();
    PipeReaderRelease(const PipeReaderRelease&) = delete;
    PipeReaderRelease& operator=(const PipeReaderRelease&) = delete;

    bool released() const { return _released; }

private:
    QString _path;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _released{false};
    std::thread _thread;
};

}  // namespace brelo::testing
