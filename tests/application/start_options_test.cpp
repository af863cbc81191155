// The start options reach the start sequence only as they stood at the last configuration window, each in its own
// entry. Four windows, with the options set by the bits of their numbers, tell every pair of entries apart.
#include <functional>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// In the order of the list.
const std::vector<std::string> kOptions = {
    "QT_MAN_START",         "QT_AUTO_START",     "QT_SEMIAUTO_START", "QT_NO_START_SEQ",
    "QT_IDLE_RATED_SEQ",    "QT_AUTO_SEQ",       "QT_USE_IDLE_2",     "QT_USE_IDLE_3",
    "QT_AUTO_HALT_AT_IDLE", "QT_USE_TURB_TEMP",  "QT_USE_TT2",        "QT_USE_TT_DIFF",
    "QT_USE_WARM",          "QT_USE_START_TEMP", "QT_USE_ST2",        "QT_USE_ST_DIFF",
};

class StartOptions : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  void setAll(const std::function<bool(int)>& on) {
    for (int k = 1; k <= static_cast<int>(kOptions.size()); ++k) {
      play("set CNFG_START." + kOptions[k - 1] + " " + (on(k) ? "1" : "0"));
    }
  }

  bool listed(int k) { return values.number("CNFG_START.CONFIG_B.LIST_" + std::to_string(k)) != 0; }

  Values values{unit.controller};
};

TEST_F(StartOptions, AreTakenEachInItsEntryAtAConfigurationWindow) {
  for (int bit = 0; bit < 4; ++bit) {
    const auto on = [bit](int k) { return ((k - 1) >> bit & 1) != 0; };
    setAll(on);
    include("channels/include/adopt.kest");
    for (int k = 1; k <= static_cast<int>(kOptions.size()); ++k) {
      EXPECT_EQ(listed(k), on(k)) << kOptions[k - 1] << " with bit " << bit;
    }
    EXPECT_EQ(values.number("CNFG_START.AUTO_HALT_AT_IDLE.B_NAME"), on(9)) << bit;
    EXPECT_EQ(values.number("AUTO_ENBL.AUTO_HALT.B_NAME"), on(9)) << bit;
  }

  // Outside a window the list stands.
  const auto before = [](int k) { return ((k - 1) >> 3 & 1) != 0; };
  setAll([&](int k) { return !before(k); });
  play("run 2");
  for (int k = 1; k <= static_cast<int>(kOptions.size()); ++k) EXPECT_EQ(listed(k), before(k)) << kOptions[k - 1];
}

// A unit as it leaves the factory starts with no start sequence, and with no other option, in its list.
class FactoryStartOptions : public Turbine {
 protected:
  Values values{unit.controller};
};

TEST_F(FactoryStartOptions, AreTakenAtPowerUp) {
  play("run 1");
  for (int k = 1; k <= static_cast<int>(kOptions.size()); ++k) {
    EXPECT_EQ(values.number("CNFG_START.CONFIG_B.LIST_" + std::to_string(k)), k == 4) << kOptions[k - 1];
  }
}

}  // namespace
}  // namespace kest
