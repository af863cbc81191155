// A new build of the same saved values keeps the settings that the build before saved.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "host/console/console.h"
#include "support/unit.h"

namespace kest {
namespace {

// files/earlier_build.ee was saved by the build before, after `set` of these values and `save`. The values stand at the
// start and at the end of the file, one of each kind, so that a file read at the wrong places would show.
constexpr std::array<std::pair<const char*, const char*>, 5> kSavedSettings{{
    {"ACCEL.RST_HOLD.IN_3", "1"},
    {"UNITS.UNIT_CASC.IN", "7"},
    {"UNIT_DEMO1.ENA_DEMO.RST_2", "1"},
    {"X_RESET.BLNK_RST.DLY_TIME", "2.5"},
    {"TUTORIAL.S_TUNABLE.IN", "\"Saved before\""},
}};

std::string earlierFile() {
  std::ifstream file(KEST_FILES "/earlier_build.ee", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(TunablesFile, OfTheBuildBeforeLoadsWhole) {
  support::Unit unit;
  const std::string saved = earlierFile();
  ASSERT_GT(saved.size(), 20'000u);
  unit.folder.write("KEST700-0001_A.ee", saved);
  ASSERT_TRUE(unit.controller.start());

  std::ostringstream answers;
  host::Console console(unit.controller, answers, [] { return false; });
  for (const auto& [name, value] : kSavedSettings) {
    const std::string line = std::string("expect ") + name + " == " + value;
    EXPECT_NO_THROW(console.execute(line)) << line;
  }
  // Had it been discarded, the defaults would have replaced it.
  EXPECT_THAT(unit.takeReports(), testing::Not(testing::Contains(testing::HasSubstr("Initializing EE"))));
  EXPECT_TRUE(unit.folder.read("KEST700-0001_A.ee") == saved)
      << "If the saved values have changed, and kGenerationDate with them, the file is rightly discarded. Then give "
         "this build these settings and save them (kest --script FILE --state FOLDER), and make its file the new "
         "files/earlier_build.ee.";
}

}  // namespace
}  // namespace kest
