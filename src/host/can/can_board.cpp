// The board's CAN controllers, behind the driver interface that the module calls.
#include "host/can/can_board.h"

namespace kest::host {

// Each bus gives its nodes a turn and then delivers, so one call carries a frame from controller
// to receiver.
void CanBoard::tick() {
  for (Channel& channel : channels_) channel.bus.tick();
}

// The order matters: an open controller keeps a pointer into `configs_` and clears the state there
// as it closes, so the table is let go last.
void CanBoard::MSCANShutdown() {
  for (Channel& channel : channels_) channel.controller.close();
  configs_ = {};
}

// The table may be shorter than the row of controllers, and is empty before MSCANInit and after
// MSCANShutdown. Opening or closing then gives -1.
bool CanBoard::hasRecord(int controller) const {
  return controller >= 0 && controller < kControllerCount && controller < std::ssize(configs_);
}

int CanBoard::MSCANOpenController(int number) {
  return hasRecord(number) && controller(number).open(configs_[number]) ? number : -1;
}

int CanBoard::MSCANCloseController(int number) { return hasRecord(number) && controller(number).close() ? 0 : -1; }

uint8_t CanBoard::readRegister(uint32_t address) {
  for (size_t k = 0; k < channels_.size(); ++k) {
    // Unsigned, so an address below the base wraps round to a huge offset instead of a negative
    // one.
    const uint32_t offset = address - platform::kCanRegisterBases[k];
    if (offset == platform::kCanReceiverFlags) return channels_[k].controller.receiverFlags();
    if (offset == platform::kCanTransmitterFlags) return channels_[k].controller.transmitterFlags();
  }
  return 0;
}

}  // namespace kest::host
