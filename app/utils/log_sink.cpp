#include "app/utils/log_sink.h"

#include <stdexcept>

namespace brelo {


void MemoryLogSink::log(LogLevel level, const std::string& message, std::exception_ptr error) {
    _entries.push_back(Entry{level, message, describeError(error)});
}

int MemoryLogSink::count(const std::string& fragment) const {
    int n = 0;
    for (const auto& entry : _entries) {
        if (entry.message.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

}  // namespace brelo
