// What the load-sharing device and the protection relay share: the intake of a multiplexed message on CAN network 3,
// and the way from its integers to engineering values.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

struct MessageLayout {
  int receivePdo;        // its number in the controller's node
  std::string reader;    // the name of the block that takes the message
  std::string prefix;    // of the names of the field blocks
  int secondBytes = 4;   // 2 or 4
  Int whenTimedOut = 0;  // DEF_IOUT of each field
};

struct MultiplexedMessage {
  Int multiplex;
  Int first;
  Int second;
  Bool timedOut;  // after 2 s without a message
};

MultiplexedMessage receiveMessage(Diagram& diagram, const Sheet& device, const MessageLayout& layout,
                                  Where call = Where::caller());

// The block _C_FUNC of a compound, which `function` computes. Gives its I_OUT_1 to I_OUT_count.
Outputs<int32_t> keepQuantities(const Sheet& compound, const std::string& function, int count,
                                const MultiplexedMessage& message, Where call = Where::caller());

// The integer as a real, in the block `converted`, and that times the scale in the block `scaled`.
Real scaleQuantity(const Sheet& device, const std::string& converted, const std::string& scaled, const Int& quantity,
                   float scale, Where call = Where::caller());

// From a signed 16-bit count of thousandths: ABS_PF, and GT_EQ_PF while it is negative, which means leading.
void scalePowerFactor(const Sheet& device, const Real& unsignedCount, Where call = Where::caller());

}  // namespace kest::application
