// What the rate groups share with the Modbus tasks beyond the value memory: the images, and the masters' signs of life.
#pragma once

#include <array>
#include <cstdint>

#include "field/load_control_link.h"
#include "field/modbus_slave_blocks.h"

namespace kest::field {

class ModbusLinks {
  // These come first, since the public members are views of them.
  std::array<bool, 96> _BW_MOD_MOD1_6006{};
  std::array<bool, 364> _BR_MOD_MOD1_6006{};
  std::array<int16_t, 204> _AR_MOD_MOD1_6006{};
  std::array<int16_t, 6> _AW_MOD_MOD1_6006{};

  std::array<bool, 2> _BW_SIM_XFER_TO_SIM_7074{};
  std::array<bool, 7> _BR_SIM_XFER_TO_SIM_7074{};
  std::array<int16_t, 35> _AR_SIM_XFER_TO_SIM_7074{};
  std::array<int16_t, 1> _AW_SIM_XFER_TO_SIM_7074{};

 public:
  ModbusLinks() = default;
  ModbusLinks(const ModbusLinks&) = delete;
  ModbusLinks& operator=(const ModbusLinks&) = delete;

  const SlaveImages plant{_BW_MOD_MOD1_6006, _BR_MOD_MOD1_6006, _AR_MOD_MOD1_6006, _AW_MOD_MOD1_6006};
  const SlaveImages simulator{_BW_SIM_XFER_TO_SIM_7074, _BR_SIM_XFER_TO_SIM_7074, _AR_SIM_XFER_TO_SIM_7074,
                              _AW_SIM_XFER_TO_SIM_7074};

  // Counts the good replies of masters 0 to 5.
  std::array<uint32_t, 6> ModbusLooper{};
  LoadControlLink loadControl{ModbusLooper[LoadControlLink::kMaster]};
};

}  // namespace kest::field
