// What each entry of the trend list shows, the whole list: each source is given a value of its own, so that two
// entries that trade places show the wrong value.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Entry {
  int number;
  std::string source;  // empty for "nothing"
  std::string feed{};  // what is set, where the source is worked out in the trends' own group
  bool live = false;   // worked out in that group from a state of its own, so read rather than set
};

void PrintTo(const Entry& row, std::ostream* out) { *out << row.number << " " << row.source; }

std::string tap(const std::string& block, const std::string& field = "A_NAME") {
  return "AO_MUX." + block + "." + field;
}

// Entries 9 and 10 both show the load-sharing signal.
const std::vector<Entry> kEntries = {
    {1, ""},
    {2, "IFACE_OUT_SPEED.SPD_PID.A_NAME"},
    {3, "IFACE_OUT_CASC.CASC_PID.A_NAME"},
    {4, "IFACE_OUT_AUX.AUX_PID.A_NAME"},
    {5, "IFACE_OUT_AUX2.AUX_PID.A_NAME"},
    {6, tap("SPEED")},
    {7, tap("SPD_SETPT"), "", true},  // the speed reference, -1 on a tripped unit
    {8, tap("RMT_SPD_SP")},
    {9, tap("LD_SHARE"), "LOAD_SHARE.SCALING.MULTIPLY"},
    {10, tap("LD_SHARE"), "LOAD_SHARE.SCALING.MULTIPLY"},
    {11, tap("KW_UNIT_LOAD_NAME")},
    {12, tap("CASC_IN_NAME")},
    {13, tap("CASC_SETPT")},
    {14, tap("RMT_CASC")},
    {15, tap("AUX_INPUT")},
    {16, tap("AUX_SETPT")},
    {17, tap("RMT_AUX")},
    {18, tap("AUX2_INPUT")},
    {19, tap("AUX2_SETPT")},
    {20, tap("RMT_AUX2")},
    {21, tap("VALVE_LMT_NAME")},
    {22, tap("LSS_VALUE")},
    {23, tap("HP_DMD", "A_SW")},
    {24, tap("HP2_DMD", "A_SW")},
    {25, tap("INLET_PRES_NAME")},
    {26, tap("IH_ACT1_FDBK")},
    {27, tap("IH_ACT2_FDBK")},
    {28, tap("ISO_VLV_DMD")},
    {29, tap("ISO_PID_PV")},
    {30, tap("ISO_PID_SP")},
    {31, tap("ISO_PID_RMT_SP")},
    {32, tap("RMT_KW_SP")},
    {33, tap("EXHAUST_PRES")},
    {34, tap("HP_FDBK")},
    {35, tap("HP2_FDBK")},
    {36, tap("SIG_MON_1")},
    {37, tap("SIG_MON_2")},
    {38, tap("SIG_MON_3")},
    {39, tap("START_TEMP_1")},
    {40, tap("START_TEMP_2")},
    {41, tap("SIG_MON_4")},
    {42, tap("SIG_MON_5")},
    {43, tap("SIG_MON_6")},
    {44, tap("SIG_MON_7")},
    {45, tap("SIG_MON_8")},
};

// Each source is given 100 more than the number of the first entry that shows it.
float valueOf(const Entry& row) {
  if (row.source.empty()) return 0;
  return static_cast<float>(std::ranges::find(kEntries, row.source, &Entry::source)->number + 100);
}

class TrendList : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  // Trend n shows entry `entries[n - 1]`. The 40 ms group alone, after the settings' own group, so that the sources
  // hold what was set.
  void select(const std::vector<int>& entries) {
    for (size_t n = 1; n <= entries.size(); ++n) {
      values.set("CUST_TREND.TREND" + std::to_string(n) + "_VAR_INT.IN", static_cast<float>(entries[n - 1]));
    }
    values.pass(RateGroup::R160);
    for (const Entry& row : kEntries) {
      if (!row.source.empty() && !row.live) values.set(row.feed.empty() ? row.source : row.feed, valueOf(row));
    }
    values.pass(RateGroup::R40);
  }

  float trend(int n) { return values.number("CUST_TREND.TREND" + std::to_string(n) + "_VALUE.A_NAME"); }

  Values values{unit.controller};
};

class EachEntry : public TrendList, public testing::WithParamInterface<Entry> {};

TEST_P(EachEntry, IsShownByTheFirstTrend) {
  const Entry& row = GetParam();
  select({row.number});
  EXPECT_FLOAT_EQ(trend(1), row.live ? values.number(row.source) : valueOf(row));
}

INSTANTIATE_TEST_SUITE_P(Entries, EachEntry, testing::ValuesIn(kEntries),
                         [](const auto& row) { return std::to_string(row.param.number); });

// Each trend follows its own setting, and one outside the list keeps what it showed.
TEST_F(TrendList, EachTrendShowsItsOwnEntry) {
  select({6, 13, 22, 34, 45});
  const float expected[] = {106, 113, 122, 134, 145};
  for (int n = 1; n <= 5; ++n) EXPECT_FLOAT_EQ(trend(n), expected[n - 1]) << "trend " << n;
}

}  // namespace
}  // namespace kest
