// A commissioned unit whose values a test sets and reads one rate group at a time.
#pragma once

#include <string>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {

class CommissionedValues : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission(settings());
  }

  // Console commands that configure the unit before its restart.
  virtual std::string settings() const { return ""; }

  // Runs one pass of the group and reads a value.
  float pass(const std::string& name, RateGroup group = RateGroup::R160) {
    values.pass(group);
    return values.number(name);
  }

  Values values{unit.controller};
};

}  // namespace kest
