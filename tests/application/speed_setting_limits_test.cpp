// The speed settings and the acceleration limiter's: each takes its own limits and refuses anything beyond them.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// The value held before anything is set, and the two ends of the accepted range, which both belong
// to it.
struct Setting {
  std::string name;
  float byDefault, minimum, maximum;
};

// The limits must be exact, since the test compares them with the text of a refusal as well as
// trying them as values.
const std::vector<Setting> kSettings = {
    {"CNFG_SETPT.QT_OST_LIMIT", 1100, 10, 35000},
    {"CNFG_SETPT.QT_OSPD_TRIP", 1000, 10, 35000},
    {"CNFG_SETPT.QT_MAX_GOV", 1, 1, 35000},
    {"CNFG_SETPT.QT_RATED", 3600, 1, 35000},
    {"CNFG_SETPT.QT_MIN_GOV", 1, 1, 35000},
    {"CNFG_SETPT.QT_CRIT_SPD_RATE", 50, 0.1f, 2000},
    {"CNFG_SETPT.QT_CRIT_SPD_1_MAX", 1, 1, 35000},
    {"CNFG_SETPT.QT_CRIT_SPD_1_MIN", 1, 1, 35000},
    {"CNFG_SETPT.QT_CRIT_SPD_2_MAX", 1, 1, 35000},
    {"CNFG_SETPT.QT_CRIT_SPD_2_MIN", 1, 1, 35000},
    {"CNFG_SETPT.QT_CRIT_SPD_3_MAX", 1, 1, 35000},
    {"CNFG_SETPT.QT_CRIT_SPD_3_MIN", 1, 1, 35000},
    {"ACCEL_SETPT.CRIT_RATE_MARGIN.IN_2", 2, 1, 5},
    {"CNFG_START.QT_RATE_MIN_SPD", 10, 0.0099f, 2000},
    {"ACCEL_SETPT.RAMP_RATE.IN_3", 0.5f, 0.01f, 1000},
};

void PrintTo(const Setting& setting, std::ostream* out) { *out << setting.name; }

class SpeedSettingLimits : public Turbine, public testing::WithParamInterface<Setting> {
 protected:
  // Whether the console takes `value`; a refusal names the setting and its limits.
  bool takes(float value) {
    const Setting& setting = GetParam();
    try {
      // Any standard exception counts as a refusal; a wrong text fails the test but still returns
      // false.
      console.execute("set " + setting.name + " " + testing::PrintToString(value));
    } catch (const std::exception& refusal) {
      EXPECT_THAT(refusal.what(), testing::HasSubstr("expected " + testing::PrintToString(setting.minimum) + " to " +
                                                     testing::PrintToString(setting.maximum) + " for " + setting.name));
      return false;
    }
    return true;
  }

  // Read from the controller, not from the console's reply, so a refused value that was stored all
  // the same would show.
  float held() { return values.number(GetParam().name); }

  Values values{unit.controller};
};

// The default is checked first, because the first accepted value replaces it.
TEST_P(SpeedSettingLimits, TakesItsLimitsAndRefusesBeyondThem) {
  const Setting& setting = GetParam();
  EXPECT_FLOAT_EQ(held(), setting.byDefault);

  EXPECT_TRUE(takes(setting.minimum));
  EXPECT_FLOAT_EQ(held(), setting.minimum);
  // Scaling steps outside only because each minimum is above zero: 10 gives 9.9, but 0 would stay
  // 0 and be accepted.
  EXPECT_FALSE(takes(setting.minimum * 0.99f));
  EXPECT_FLOAT_EQ(held(), setting.minimum);

  EXPECT_TRUE(takes(setting.maximum));
  EXPECT_FLOAT_EQ(held(), setting.maximum);
  // 35000 gives 35035, and 5 gives 5.005.
  EXPECT_FALSE(takes(setting.maximum * 1.001f));
  EXPECT_FLOAT_EQ(held(), setting.maximum);
}

INSTANTIATE_TEST_SUITE_P(Settings, SpeedSettingLimits, testing::ValuesIn(kSettings), [](const auto& setting) {
  std::string name = setting.param.name;
  for (char& c : name) {
    // GoogleTest allows no dots in test names, so CNFG_SETPT.QT_RATED runs as CNFG_SETPT_QT_RATED.
    if (c == '.') c = '_';
  }
  return name;
});

}  // namespace
}  // namespace kest
