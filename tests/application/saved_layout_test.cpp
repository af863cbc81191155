#include <gtest/gtest.h>

#include "application/generation.h"
#include "generated/application.h"

namespace kest {
namespace {

// Under an unchanged date, an old tunables file would be read into the wrong settings.
TEST(SavedLayout, IsTheOneThatGoesWithTheDate) {
  const uint64_t fingerprint = generated::tables().savedLayoutFingerprint;
  EXPECT_EQ(fingerprint, application::kSavedLayoutFingerprint)
      << "The saved values have changed. In generation.h, set a new date and the fingerprint " << fingerprint << "u.";
}

}  // namespace
}  // namespace kest
