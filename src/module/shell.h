// A function that an engineer can call by name from the platform's shell.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace kest::module {

struct ShellFunction {
  static constexpr size_t kMostArguments = 4;

  // By their place in the call: `arguments[0]` is an integer, `arguments.reals[1]` a real.
  struct Arguments : std::array<int32_t, kMostArguments> {
    std::array<float, kMostArguments> reals;
  };

  std::string_view name;
  size_t argumentCount;
  // Runs in a task, and prints what it has to say on the console.
  std::function<void(const Arguments&)> call;
  size_t firstReal = kMostArguments;  // the arguments from this place on are reals
};

}  // namespace kest::module
