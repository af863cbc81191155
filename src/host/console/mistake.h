// What a command throws when it cannot be carried out.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kest::host {

class Mistake : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  Mistake(std::string_view expected, std::string_view found)
      : std::runtime_error(std::string("expected ").append(expected).append(", found ").append(found)) {}
};

}  // namespace kest::host
