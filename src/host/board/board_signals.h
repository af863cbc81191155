// The plant's side of the board by name: "board.contact.1", "board.key.RESET", "board.actuator.2" and so on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/board/io_board.h"

namespace kest::host {

struct BoardSignal {
  std::string name;
  ValueType type;  // Bool, which reads 0 or 1, or Real
  std::function<float()> get;
  std::function<void(float)> set = nullptr;  // empty for an output
  float minimum = 0.0f;                      // what an input may be set to
  float maximum = 1.0f;
};

// The board must outlive them.
std::vector<BoardSignal> signalsOf(IoBoard& board);

}  // namespace kest::host
