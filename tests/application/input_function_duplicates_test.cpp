// A function may be given to one contact and one analog input at most; "not used" to any number of them. The check
// compares the sum of the numbers in use with the sum of the distinct numbers, so every number has to reach both.
#include <map>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Case {
  const char* what;
  std::map<int, int> functions;  // channel to function; the others are not used
  bool duplicate;
};

// Each channel from `first` on a number of its own, counting from `from`.
std::map<int, int> distinct(int first, int last, int from) {
  std::map<int, int> functions;
  for (int n = first; n <= last; ++n) functions[n] = from + n - first;
  return functions;
}

const Case kContactCases[] = {
    {"all not used", {}, false},
    {"2 on two contacts", {{2, 2}, {3, 2}}, true},
    {"30 on three contacts", {{4, 30}, {11, 30}, {20, 30}}, true},
    {"spare 62 on two contacts", {{5, 62}, {6, 62}}, true},
    {"2 to 20 once each", distinct(2, 20, 2), false},
    {"21 to 39 once each", distinct(2, 20, 21), false},
    {"40 to 58 once each", distinct(2, 20, 40), false},
    {"48 to 66 once each", distinct(2, 20, 48), false},
    {"50 alone", {{7, 50}}, false},
    {"51 alone", {{7, 51}}, false},
    {"52 alone", {{7, 52}}, false},
    {"66 alone", {{20, 66}}, false},
    {"50 twice", {{2, 50}, {20, 50}}, true},
    {"51 twice", {{2, 51}, {20, 51}}, true},
    {"66 twice", {{9, 66}, {10, 66}}, true},
    {"0 twice counts as not used", {{2, 0}, {3, 0}}, false},
    {"67 is beyond the list", {{2, 67}}, true},
};

const Case kAnalogCases[] = {
    {"all not used", {}, false},
    {"24 on two inputs", {{1, 24}, {2, 24}}, true},
    {"8 on three inputs", {{3, 8}, {6, 8}, {7, 8}}, true},
    {"2 to 9 once each", distinct(1, 8, 2), false},
    {"10 to 17 once each", distinct(1, 8, 10), false},
    {"18 to 25 once each", distinct(1, 8, 18), false},
    {"26 to 33 once each", distinct(1, 8, 26), false},
    {"28 to 35 once each", distinct(1, 8, 28), false},
    {"2 twice", {{1, 2}, {8, 2}}, true},
    {"35 twice", {{4, 35}, {5, 35}}, true},
    {"spare 19 twice", {{5, 19}, {8, 19}}, true},
    {"0 twice counts as not used", {{1, 0}, {2, 0}}, false},
    {"36 is beyond the list", {{8, 36}}, true},
};

class FunctionDuplicates : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  bool check(const char* channel, int first, int last, const char* selector, const Case& row, const char* output) {
    for (int n = first; n <= last; ++n) {
      const auto given = row.functions.find(n);
      values.set(channel + std::string(n < 10 ? "0" : "") + std::to_string(n) + selector,
                 given == row.functions.end() ? 1 : given->second);
    }
    values.pass(RateGroup::R160);
    return values.number(output) != 0;
  }

  Values values{unit.controller};
};

TEST_F(FunctionDuplicates, AreFoundAmongTheContacts) {
  for (const Case& row : kContactCases) {
    EXPECT_EQ(check("CNFG_BI.BI_", 2, 20, ".BI_FUNCTION.SAMP_ITUNE", row, "CNFG_CHECK_BI.DUPLICATDI.B_NAME"),
              row.duplicate)
        << row.what;
  }
}

TEST_F(FunctionDuplicates, AreFoundAmongTheAnalogInputs) {
  for (const Case& row : kAnalogCases) {
    EXPECT_EQ(check("CNFG_AI.AI_", 1, 8, ".FUN_NUM.SAMP_ITUNE", row, "CNFG_CHECK_AI.DUPLICATE_AI.B_NAME"),
              row.duplicate)
        << row.what;
  }
}

// Nothing is remembered: a duplicate given up is no longer reported in the next pass.
TEST_F(FunctionDuplicates, FollowTheConfigurationPassByPass) {
  const Case twice{"", {{2, 2}, {3, 2}}, true}, moved{"", {{2, 2}, {3, 4}}, false};
  EXPECT_TRUE(check("CNFG_BI.BI_", 2, 20, ".BI_FUNCTION.SAMP_ITUNE", twice, "CNFG_CHECK_BI.DUPLICATDI.B_NAME"));
  EXPECT_FALSE(check("CNFG_BI.BI_", 2, 20, ".BI_FUNCTION.SAMP_ITUNE", moved, "CNFG_CHECK_BI.DUPLICATDI.B_NAME"));
}

}  // namespace
}  // namespace kest
