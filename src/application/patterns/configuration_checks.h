// What the configuration checks have in common.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

// The functions of a valve driver.
inline constexpr int kHpDemand = 2, kHp2Demand = 3, kReadout = 4;

inline Int actuatorFunction(int n) { return fmt("CNFG_ACT.ACT_{02}.FUNCT_INT.I_NAME", n); }

// For a list that adopts its settings only while configuration is enabled.
Listing whileConfiguring();

// A comparator NAME for which equal values count.
Bool atLeast(const Sheet& sheet, const std::string& name, const Real& value, const Real& reference,
             Where call = Where::caller());

// The same with its inverter NAME_NOT_EQ. Both results together say that the value is strictly above the reference.
struct Above {
  Bool atLeast;
  Bool unequal;
};
Above above(const Sheet& sheet, const std::string& name, const Real& value, const Real& reference,
            Where call = Where::caller());

}  // namespace kest::application
