// The rows of the Modbus register lists. The diagrams and the lists in docs/modbus.md are both made from them.
#pragma once

namespace kest::application {

// Numbers count from 1: the address in a request is one less.
inline constexpr int kDiscreteInputCount = 364;
inline constexpr int kInputRegisterCount = 204;
inline constexpr int kCoilCount = 96;
inline constexpr int kHoldingRegisterCount = 6;

// What a master reads.
struct Register {
  int number;
  const char* source;
  const char* meaning;
};

// What a master writes.
struct Command {
  int number;
  const char* meaning;
};

}  // namespace kest::application
