// The values of a commissioned unit, worked on one rate group at a time.
#pragma once

#include <limits>
#include <string>

#include "generated/application.h"
#include "host/controller/controller.h"
#include "values/directory.h"

namespace kest {

// The values of a commissioned unit, with one rate group run at a time while its clock stands, so that a test can set
// what the other groups would compute.
class Values {
 public:
  explicit Values(host::Controller& controller) : controller_(controller) {}

  // The faster groups' values reach the slower ones by the exchange at the start of a frame.
  void pass(RateGroup group) {
    const Program& program = generated::program();
    for (const auto& fast : program.move_vals) {
      for (const auto& exchange : fast) {
        if (exchange) exchange(module().values());
      }
    }
    program.runGroup[indexOf(group)]({module().values(), true, true, &module().field()});
  }

  void set(const std::string& name, float number) {
    module().values().visit(slotOf(name), [&]<class T>(T& value) {
      if constexpr (std::is_arithmetic_v<T>) value = static_cast<T>(number);
    });
  }

  float number(const std::string& name) {
    return module().values().visit(slotOf(name), []<class T>(const T& value) {
      if constexpr (std::is_arithmetic_v<T>) return static_cast<float>(value);
      return std::numeric_limits<float>::quiet_NaN();
    });
  }

  HVTime time(const std::string& name) {
    return module().values().visit(slotOf(name), []<class T>(const T& value) {
      if constexpr (std::is_same_v<T, HVTime>) return value;
      return HVTime{0xFFFFFFFF, 0xFFFFFFFF};
    });
  }

  std::string text(const std::string& name) {
    return module().values().visit(slotOf(name), []<class T>(const T& value) {
      if constexpr (std::is_same_v<T, TextSlot>) return std::string(value.view());
      return std::string("(not a text)");
    });
  }

 private:
  Slot slotOf(const std::string& name) const {
    const DirectoryRow* row = directory_.resolve(name);
    if (!row) throw std::invalid_argument("no value " + name);
    return row->slot;
  }

  // A restart replaces the module.
  module::Module& module() { return controller_.module(); }

  host::Controller& controller_;
  Directory directory_{generated::tables()};
};

}  // namespace kest
