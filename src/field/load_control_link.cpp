#include "field/load_control_link.h"

#include <algorithm>

#include "field/modbus_slave_blocks.h"
#include "modbus/frame.h"
#include "values/convert.h"

namespace kest::field {
namespace {

constexpr float kMsPerSecond = 1000.0f;

// The timer runs at half speed, so a master that is stuck is given four times the reply time-out.
constexpr float kTimerStep = 0.01f;
constexpr float kTimeoutsToFailure = 2.0f;

}  // namespace

void LoadControlLink::supervise(const Supervision& b) const {
  // Only a master that never runs lets this wrap.
  b.elapsedMs = static_cast<int32_t>(static_cast<uint32_t>(b.elapsedMs) + static_cast<uint32_t>(b.periodMs));
  b.timeoutMs = saturate(kMsPerSecond * b.TIMEOUT_1);

  const auto looper = static_cast<int32_t>(looper_);
  b.Timer1 = looper == b.Last_Looper1 ? b.Timer1 + kTimerStep : 0.0f;
  b.Last_Looper1 = looper;

  const bool unanswered = b.STAT == modbus::codeOf(modbus::ModbusLinkStatus::NoFrame);
  b.L_ERR_1_1 = unanswered || kTimeoutsToFailure * b.TIMEOUT_1 < b.Timer1;

  if (b.reset) {
    b.E_ERR_1_1 = false;
    b.E_NUM_1_1 = 0;
  } else if (b.STAT != 0 && !unanswered) {
    b.E_ERR_1_1 = true;
    b.E_NUM_1_1 = b.STAT;
  }
}

void LoadControlLink::exchange(const Exchange& b) {
  auto& received = _AR_IFACE_VRSK2_TCP_LINK_4450;
  for (size_t k = 0; k < std::min(received.size(), b.AR_V_1.size()); ++k) {
    if (b.ignored) {
      // The image follows, so that nothing stale comes back with the link. A device never heard of has no scales.
      b.AR_V_1[k] = b.fallbacks[k];
      received[k] = toRegister(finiteOrZero(b.fallbacks[k] / b.scales[k]));
    } else {
      b.AR_V_1[k] = static_cast<float>(received[k]) * b.scales[k];
    }
  }

  auto& sent = _AW_IFACE_VRSK2_TCP_LINK_4450;
  for (size_t k = 0; k < std::min(sent.size(), b.commands.size()); ++k) sent[k] = toRegister(b.commands[k]);
}

}  // namespace kest::field
