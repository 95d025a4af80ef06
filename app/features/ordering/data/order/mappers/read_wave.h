#pragma once

// A group of reads that all run before any failure is reported: the wave fails once, after
// its last read, with the messages of every read that failed, so no partial result escapes.

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace brelo::ordering {

class ReadWaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReadWave {
public:
    template <typename F>
    void run(const char* what, F&& read) {
        try {
            std::forward<F>(read)();
        } catch (const std::exception& e) {
            note(what, e.what());
        } catch (...) {
            note(what, "unknown failure");
        }
    }
    // Throws ReadWaveError when a read failed.
    void finish() const {
        if (!_failures.empty()) throw ReadWaveError(_failures);
    }

private:
    void note(const char* what, const char* message) {
        if (!_failures.empty()) _failures += "; ";
        _failures.append(what).append(": ").append(message);
    }
    std::string _failures;
};

}  // namespace brelo::ordering
