#include "app/utils/describe_error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace brelo {
namespace {

TEST(DescribeError, StandardExceptionsGiveTheirTextAndTheRestTheCallersFallbacks) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::string expected;
    };
    const Case cases[] = {
        {"standard", std::make_exception_ptr(std::runtime_error("disk full")), "disk full"},
        {"derived", std::make_exception_ptr(std::invalid_argument("bad id")), "bad id"},
        {"not an exception", std::make_exception_ptr(42), "unknown error"},
        {"none", nullptr, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(describeError(c.error), c.expected) << c.name;

    EXPECT_EQ(describeError(nullptr, "null", "Unknown error"), "null");
    EXPECT_EQ(describeError(std::make_exception_ptr(42), "null", "Unknown error"), "Unknown error");
    EXPECT_EQ(describeError(std::make_exception_ptr(std::runtime_error("x")), "null", "Unknown error"), "x");
}

}  // namespace
}  // namespace brelo
