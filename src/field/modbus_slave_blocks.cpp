#include "field/modbus_slave_blocks.h"

#include <algorithm>

#include "values/convert.h"

namespace kest::field {
namespace {

// Beyond this many messages both totals are halved, so that old traffic weighs less.
constexpr int32_t kRememberedMessages = 1024;

}  // namespace

int16_t toRegister(float value) { return static_cast<int16_t>(saturateRounded(value)); }

void watchPort(const PortWatch& b) {
  // Noise on the line is no sign of life: only requests for this slave count.
  b.silence = b.transactionCount == 0 ? b.silence + b.T : 0.0f;
  b.LNK_ERR = b.silence > b.TIME_OUT;

  b.errorTotal += b.errorCount;
  b.messageTotal += b.transactionCount + b.errorCount;
  b.EX_ERR = !b.RST && (b.EX_ERR || b.errorCount > 0);
  if (b.RST) b.ERR_NUM = 0;
  b.errorCount = b.transactionCount = 0;

  b.ERR_PCT = b.errorTotal > 0 ? static_cast<float>(b.errorTotal) / static_cast<float>(b.messageTotal) * 100.0f : 0.0f;
  if (b.messageTotal > kRememberedMessages) {
    b.errorTotal /= 2;
    b.messageTotal /= 2;
  }
}

void SlaveImages::takeWrites(const Writes& b) const {
  if (b.blocked) {
    std::ranges::fill(coils, false);
    std::ranges::fill(holdingRegisters, 0);
  }
  std::copy_n(coils.begin(), std::min(coils.size(), b.BW_V.size()), b.BW_V.begin());
  for (size_t k = 0; k < std::min(holdingRegisters.size(), b.AW_V.size()); ++k) {
    b.AW_V[k] = static_cast<float>(holdingRegisters[k]) * b.AW_M[k];
  }
}

void SlaveImages::serve(const Reads& b) const {
  std::copy_n(b.discreteInputs.begin(), std::min(discreteInputs.size(), b.discreteInputs.size()),
              discreteInputs.begin());
  for (size_t k = 0; k < std::min(inputRegisters.size(), b.inputRegisters.size()); ++k) {
    inputRegisters[k] = toRegister(b.inputRegisters[k]);
  }
}

}  // namespace kest::field
