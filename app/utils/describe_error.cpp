#include "app/utils/describe_error.h"

namespace brelo {

std::string describeError(std::exception_ptr error, std::string_view ifNone, std::string_view ifUnknown) {
    if (!error) return std::string(ifNone);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return std::string(ifUnknown);
    }
}

}  // namespace brelo
