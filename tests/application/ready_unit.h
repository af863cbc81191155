// A commissioned unit, reset and ready to start, whose rate groups a test runs one at a time.
#pragma once

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {

class ReadyUnit : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commissionReady();
  }

  void passes(int count, RateGroup group = RateGroup::R160) {
    for (int pass = 0; pass < count; ++pass) values.pass(group);
  }

  Values values{unit.controller};
};

}  // namespace kest
