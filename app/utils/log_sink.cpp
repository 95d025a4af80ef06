#include "app/utils/log_sink.h"

#include <stdexcept>

namespace brelo {

std::string describeError(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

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
