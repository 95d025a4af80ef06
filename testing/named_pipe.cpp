#include "testing/named_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace brelo::testing {

bool makeNamedPipe(const QString& path) { return ::mkfifo(path.toStdString().c_str(), 0600) == 0; }

PipeReaderRelease::PipeReaderRelease(QString path, std::chrono::milliseconds patience) : _path(std::move(path)) {
    _thread = std::thread([this, patience, file = _path.toStdString()] {
        using namespace std::chrono_literals;
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!_stop) {
            if (std::chrono::steady_clock::now() >= deadline) {
                // Succeeds only while a reader has the pipe open or is waiting in its open.
                const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    _released = true;
                    return;
                }
            }
            std::this_thread::sleep_for(20ms);
        }
    });
}

PipeReaderRelease::~PipeReaderRelease() {
    _stop = true;
    _thread.join();
}

}  // namespace brelo::testing
