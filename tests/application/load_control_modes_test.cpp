// The mode words sent to the load-control device: the second says at once which modes the device may take from the
// link, the first commands them once each has been asked for a second. Bit 0 is the check mode, bit 1 the permissive
// mode, bit 2 the run mode. Check and run need the synchroniser enabled and the write enable; permissive needs only
// the write enable in the first word, and nothing in the second.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Case {
  std::string mode;  // the request's tunable
  bool synchronising;
  bool writable;
  float allowed;    // the second word
  float commanded;  // the first, a second later
};

void PrintTo(const Case& row, std::ostream* out) {
  *out << row.mode << " sync " << row.synchronising << " write " << row.writable;
}

const std::vector<Case> kCases = {
    {"CHECK_MODE", true, true, 1, 1}, {"CHECK_MODE", false, true, 0, 0}, {"CHECK_MODE", true, false, 0, 0},
    {"PERM_MODE", false, true, 2, 2}, {"PERM_MODE", false, false, 2, 0}, {"RUN_MODE", true, true, 4, 4},
    {"RUN_MODE", false, true, 0, 0},  {"RUN_MODE", true, false, 0, 0},
};

class ModeWords : public Turbine, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  // The 40 ms group alone, so that the synchroniser's and the settings' values hold what was set.
  void passes(int count, const Case& row) {
    for (int k = 0; k < count; ++k) {
      values.set("SYNC.SYNC_ENABLED.B_NAME", row.synchronising);
      values.set("CNFG_COM_VRSK.VRSK2_WRT_ENBL.B_NAME", row.writable);
      values.pass(RateGroup::R40);
    }
  }

  Values values{unit.controller};
};

// The delay is 1 s: 25 passes of 40 ms.
TEST_P(ModeWords, FollowTheRequestAndItsPermissives) {
  const Case& row = GetParam();
  values.set("IFACE_VRSK2." + row.mode + ".IN", 1);
  passes(2, row);
  EXPECT_EQ(values.number("IFACE_VRSK2.AW_TO_VRSK2.LIST_12"), row.allowed);
  EXPECT_EQ(values.number("IFACE_VRSK2.AW_TO_VRSK2.LIST_11"), 0);
  passes(20, row);
  EXPECT_EQ(values.number("IFACE_VRSK2.AW_TO_VRSK2.LIST_11"), 0);
  passes(8, row);
  EXPECT_EQ(values.number("IFACE_VRSK2.AW_TO_VRSK2.LIST_11"), row.commanded);
  EXPECT_EQ(values.number("IFACE_VRSK2.AW_TO_VRSK2.LIST_12"), row.allowed);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeWords, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::to_string(row.index); });

}  // namespace
}  // namespace kest
