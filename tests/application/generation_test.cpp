#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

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

// A row of identifiers.txt.
struct ServedIdentifier {
  int line;
  std::string date;
  std::time_t time;
  std::optional<uint64_t> fingerprint;  // none where the date has named more than one definition
};

// The dates of the earliest builds had the form of the generation date.
std::optional<std::time_t> timeOf(const std::string& date) {
  for (const char* form : {"%Y-%m-%d %H.%M.%S", "%a %b %d %H:%M:%S %Y"}) {
    std::tm parts{};
    std::istringstream in(date);
    in >> std::get_time(&parts, form);
    if (in && in.peek() == EOF) return timegm(&parts);
  }
  return std::nullopt;
}

std::vector<ServedIdentifier> servedIdentifiers() {
  std::ifstream file(KEST_IDENTIFIERS);
  EXPECT_TRUE(file) << "cannot read " << KEST_IDENTIFIERS;
  std::vector<ServedIdentifier> rows;
  std::string text;
  for (int line = 1; std::getline(file, text); ++line) {
    if (text.empty() || text.starts_with('#')) continue;
    std::smatch row;
    std::optional<std::time_t> time;
    if (!std::regex_match(text, row, std::regex(R"((.+?) (?:(\d+)|reused\b.*))")) || !(time = timeOf(row[1]))) {
      ADD_FAILURE() << "identifiers.txt:" << line << ": not a date and a fingerprint, nor a date marked reused";
      continue;
    }
    rows.push_back({line, row[1], *time, row[2].matched ? std::optional(std::stoull(row[2])) : std::nullopt});
  }
  return rows;
}

// The identifier is never reused: tools that hold the definition of any build that served it would take this one for
// it.
TEST(InterfaceDefinition, HasAnIdentifierOfItsOwn) {
  const ApplicationTables& tables = generated::tables();
  const std::string date = tables.identity._FrgDate;
  const uint64_t fingerprint = tables.definitionFingerprint;
  const std::vector<ServedIdentifier> served = servedIdentifiers();
  ASSERT_FALSE(served.empty()) << "identifiers.txt lists no identifier";
  const std::string& latest = std::ranges::max_element(served, {}, &ServedIdentifier::time)->date;
  const std::string newIdentifier =
      "In generation.h, set kShortDate to a date later than every row of identifiers.txt, " + nextDate(latest) +
      ", and kDefinitionFingerprint to " + std::to_string(fingerprint) + "u; then add the row \"DATE " +
      std::to_string(fingerprint) + "\" at the end of identifiers.txt.";
  const auto row = std::ranges::find(served, date, &ServedIdentifier::date);
  ASSERT_NE(row, served.end()) << date
                               << " is not in identifiers.txt. If it is later than every row there, add the row \""
                               << date << " " << fingerprint << "\" at its end. Otherwise: " << newIdentifier;
  ASSERT_TRUE(row->fingerprint) << date << " has named more than one definition, and is never served again. "
                                << newIdentifier;
  ASSERT_EQ(std::ranges::find(row + 1, served.end(), date, &ServedIdentifier::date), served.end())
      << date << " is in identifiers.txt twice, so it has named more than one definition. " << newIdentifier;
  for (auto earlier = served.begin(); earlier != row; ++earlier) {
    ASSERT_LT(earlier->time, row->time) << date << " (identifiers.txt:" << row->line << ") is not later than "
                                        << earlier->date << " (line " << earlier->line << "), which was served first. "
                                        << newIdentifier;
  }
  EXPECT_EQ(*row->fingerprint, fingerprint) << "The interface definition is not the one that " << date
                                            << " has named (identifiers.txt:" << row->line << "). " << newIdentifier;
}

}  // namespace
}  // namespace kest
