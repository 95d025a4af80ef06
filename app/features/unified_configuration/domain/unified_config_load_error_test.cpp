#include "app/features/unified_configuration/domain/unified_config_load_error.h"

#include <gtest/gtest.h>

namespace brelo::unified_config {
namespace {

TEST(UnifiedConfigLoadErrorTest, EqualOnlyWithTheSameNamespacesInOrderAndTheSameFlag) {
    const UnifiedConfigLoadError posThenSumup{{"pos", "sumup"}, false};
    EXPECT_EQ(posThenSumup, (UnifiedConfigLoadError{{"pos", "sumup"}, false}));
    EXPECT_EQ(posThenSumup.hash(), (UnifiedConfigLoadError{{"pos", "sumup"}, false}).hash());
    EXPECT_NE(posThenSumup, (UnifiedConfigLoadError{{"sumup", "pos"}, false}));
    EXPECT_NE((UnifiedConfigLoadError{{}, true}), (UnifiedConfigLoadError{{}, false}));
    EXPECT_NE((UnifiedConfigLoadError{{}, true}).hash(), (UnifiedConfigLoadError{{}, false}).hash());
    // The first error after none is always new.
    const std::optional<UnifiedConfigLoadError> none;
    EXPECT_NE(none, std::optional<UnifiedConfigLoadError>(posThenSumup));
}

}  // namespace
}  // namespace brelo::unified_config
