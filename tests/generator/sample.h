// Runs the sample diagrams pass by pass.
#pragma once

#include <gtest/gtest.h>

#include "field/field.h"
#include "generated/application.h"
#include "values/directory.h"

namespace kest {

// Holds its own values, field and directory, so two samples do not disturb each other.
class Sample {
 public:
  Sample() {
    // Defaults go in first, so that initBlocks finds them in place.
    for (const EeTableEntry& entry : generated::tables()._eeinittab) loadDefault(values, entry);
    generated::program().initBlocks(values);
  }

  void pass(RateGroup group = RateGroup::R10) {
    generated::program().runGroup[indexOf(group)]({values, true, true, &field});
  }

  // Numbers of any type, as reals.
  float get(const std::string& name) {
    // Values that are not numbers read as 0, and large integers lose their last digits in a float.
    return values.visit(slotOf(name), []<class T>(const T& value) {
      if constexpr (std::is_arithmetic_v<T>) return static_cast<float>(value);
      return 0.0f;
    });
  }

  void set(const std::string& name, float number) {
    values.visit(slotOf(name), [&]<class T>(T& value) {
      // Any number but 0 sets a flag; a value that is not a number is left as it was, without an
      // error.
      if constexpr (std::is_arithmetic_v<T>) value = static_cast<T>(number);
    });
    // Comes after the write, as it is handed only the slot and not the new number.
    generated::special_case_tune(values, slotOf(name));
  }

  Slot slotOf(const std::string& name) const {
    const DirectoryRow* row = directory.resolve(name);
    if (!row) throw std::invalid_argument("no value " + name);
    return row->slot;
  }

  ValueMemory values{generated::tables().layout};
  field::Field field;
  Directory directory{generated::tables()};
};

}  // namespace kest
