#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <regex>

#include "application/generation.h"
#include "generated/application.h"

namespace kest {
namespace {

// Under an unchanged date, an old tunables file would be read into the wrong settings.
TEST(SavedLayout, IsTheOneThatGoesWithTheDate) {
  const uint64_t fingerprint = generated::tables().savedLayoutFingerprint;
  EXPECT_EQ(fingerprint, application::kSavedLayoutFingerprint)
      << "The saved values have changed. In generation.h, set a new kGenerationDate and kSavedLayoutFingerprint to "
      << fingerprint << "u.";
}

// Which date the next identifier may take: now, in the form of the identifier's date, unless the clock stands before
// the date in use (the form sorts as text).
std::string nextDate(const std::string& current) {
  const std::time_t time = std::time(nullptr);
  std::tm parts{};
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%d %H.%M.%S", gmtime_r(&time, &parts));
  const std::string date = text.data();
  return date > current ? "such as \"" + date + "\"" : "after \"" + current + "\"";
}

// Under an unchanged identifier, a tool that read the definition of an earlier build would write by its handles, which
// may name other settings now.
TEST(InterfaceDefinition, IsTheOneThatGoesWithTheIdentifier) {
  const ApplicationTables& tables = generated::tables();
  EXPECT_TRUE(std::regex_match(tables.identity._FrgDate, std::regex(R"(\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d)")))
      << tables.identity._FrgDate << " is not a date as tools show it";
  EXPECT_EQ(tables.definitionFingerprint, application::kDefinitionFingerprint)
      << "The interface definition has changed. In generation.h, set kShortDate to a later date, "
      << nextDate(tables.identity._FrgDate) << ", and kDefinitionFingerprint to " << tables.definitionFingerprint
      << "u.";
}

}  // namespace
}  // namespace kest
