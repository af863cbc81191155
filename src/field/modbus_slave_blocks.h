// The application's side of a Modbus slave: the watch on a port's traffic, and the register images.
#pragma once

#include <cstdint>
#include <span>

namespace kest::field {

// Rounds half away from zero and keeps the low 16 bits, so that a master may read the register as signed or unsigned.
int16_t toRegister(float value);

struct PortWatch {
  bool& LNK_ERR;              // silent for longer than TIME_OUT
  bool& EX_ERR;               // an error since the last reset
  float& ERR_PCT;             // of the recent messages
  int32_t& ERR_NUM;           // the last error's code. The slave task writes this one and the next two.
  int32_t& errorCount;        // since the last pass
  int32_t& transactionCount;  // since the last pass
  int32_t& errorTotal;
  int32_t& messageTotal;
  float& silence;  // s
  float TIME_OUT;  // s
  bool RST;
  float T;
};

void watchPort(const PortWatch& b);

// The slave tasks work on the images between the passes.
struct SlaveImages {
  struct Writes {
    std::span<bool> BW_V;
    std::span<float> AW_V;
    std::span<const float> AW_M;  // engineering units per count
    bool blocked;
  };

  struct Reads {
    std::span<const bool> discreteInputs;
    std::span<const float> inputRegisters;
  };

  void takeWrites(const Writes& b) const;
  void serve(const Reads& b) const;

  std::span<bool> coils;
  std::span<bool> discreteInputs;
  std::span<int16_t> inputRegisters;
  std::span<int16_t> holdingRegisters;
};

}  // namespace kest::field
