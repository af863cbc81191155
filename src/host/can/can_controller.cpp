// One simulated CAN controller, with the part of the driver that serves it.
#include "host/can/can_controller.h"

namespace kest::host {
namespace {

using platform::MscanBuffer;

constexpr int kKbitPerSecondUnscaled = 3000;  // a 66 MHz clock, and 22 time quanta in a bit
constexpr uint8_t kPrescalerMask = 0x3F;
constexpr int kExtensionBits = 18;

// The word is laid out as the chip's identifier registers are, so that it can be compared with the
// acceptance codes. An extended identifier is split: its upper 11 bits go where a standard one
// sits, and its lower 18 go one bit up from the bottom, since bit 0 holds the remote request.
uint32_t identifierWordOf(const CanFrame& frame) {
  if (!frame.extended)
    return frame.id << platform::kCanIdentifierShift | (frame.remote ? platform::kCanRemoteRequestBit : 0);
  const uint32_t extension = frame.id & ((1u << kExtensionBits) - 1);
  return frame.id >> kExtensionBits << platform::kCanIdentifierShift | platform::kCanRemoteRequestBit |
         platform::kCanExtendedIdentifierBit | extension << 1 | (frame.remote ? 1 : 0);
}

CanFrame frameOf(const MscanBuffer& buffer) {
  CanFrame frame{buffer.identifierWord() >> platform::kCanIdentifierShift,
                 static_cast<uint8_t>(buffer.DLR & MscanBuffer::kLengthMask), buffer.data()};
  // Clears what an earlier, longer frame may have left in the buffer, since frames are compared
  // with all their data bytes. A length code above 8 skips the loop.
  for (size_t k = frame.length; k < frame.data.size(); ++k) frame.data[k] = 0;
  return frame;
}

}  // namespace

bool CanController::open(platform::CanControllerConfig& config) {
  // With the callbacks checked here, the other methods need to test no more than `config_` before
  // they call them.
  if (config_ || !config.callbacks) return false;
  config_ = &config;
  config.state = 1;
  // The prescaler field holds the divisor less one: 5 gives 3000 / 6 = 500 kbit/s, and 11 gives
  // 250.
  bus().announceBitRate(kKbitPerSecondUnscaled / ((config.busTiming0 & kPrescalerMask) + 1));
  return true;
}

bool CanController::close() {
  if (!config_) return false;
  config_->state = 0;
  config_ = nullptr;
  // Frames still in the buffers are dropped unsent. Connection, interrupt enable and jam are left
  // as they are, and so carry over to the next open.
  filled_ = 0;
  status_ = {};
  return true;
}

// Every frame goes through the user's FIFO, so none overtakes another.
void CanController::request(const MscanBuffer& frame) {
  if (!config_) return;
  config_->callbacks->CanOpenHandlerTxPush(frame);
  // During bus-off the frame stays in the FIFO, and setStatus() fetches it on recovery.
  if (!status_.busOff()) fillBuffers();
}

// Needs an open controller. It pops no frame without a free buffer to put it in, so none is lost
// between the FIFO and the bus.
void CanController::fillBuffers() {
  while (filled_ < buffers_.size() && config_->callbacks->CanOpenHandlerTxPop(buffers_[filled_])) ++filled_;
}

void CanController::setStatus(platform::CanStatus status) {
  // Worked out before `status_` is overwritten, as it compares the old status with the new.
  const bool recovered = status_.busOff() && !status.busOff();
  status_ = status;
  if (!interrupts()) return;
  config_->callbacks->CanOpenHandlerError(status.toByte());
  // Without this, frames queued during bus-off would wait until the next request or tick happened
  // to move them.
  if (recovered) fillBuffers();
}

void CanController::tick() {
  if (jammed_ || status_.busOff()) return;
  // Goes round until the FIFO is empty, so the three buffers do not limit a tick: seven frames
  // leave as 3, 3 and 1. With interrupts off, what is already in the buffers goes out and nothing
  // is refilled.
  while (filled_ > 0) {
    for (size_t k = 0; k < filled_; ++k) send(frameOf(buffers_[k]));
    filled_ = 0;
    if (interrupts()) fillBuffers();
  }
}

// Two filters of 32 bits lie one after the other, and passing either is enough. A 1 in the mask
// means that the bit does not matter, so a mask of all ones lets every identifier through.
bool CanController::accepts(uint32_t identifierWord) const {
  const auto passes = [&](size_t offset) {
    const auto code = loadBig<uint32_t>(std::span(config_->acceptance).subspan(offset));
    const auto ignored = loadBig<uint32_t>(std::span(config_->mask).subspan(offset));
    return ((identifierWord ^ code) & ~ignored) == 0;
  };
  return passes(0) || passes(sizeof identifierWord);
}

void CanController::receive(const CanFrame& frame) {
  const uint32_t identifierWord = identifierWordOf(frame);
  // interrupts() must come first, since it finds out whether there is a `config_` for accepts() to
  // read.
  if (!interrupts() || status_.busOff() || !accepts(identifierWord)) return;

  MscanBuffer buffer;
  buffer.setIdentifierWord(identifierWord);
  buffer.setData(frame.data);
  buffer.DLR = frame.length & MscanBuffer::kLengthMask;
  config_->callbacks->CanOpenHandlerRx(buffer);
}

}  // namespace kest::host
