/*
 * Stamps contact edges to the millisecond and switches the relays. At each 5 ms tick the update
 * walks through the stored snapshots, compares each with the one before and latches the
 * differences, with times counted from the last `setTimeBase`. The latches, stamps and time base
 * are shared with the clock hook, so the methods that change them hold the interrupt lock.
 */
#include "drivers/discrete_io.h"

#include "drivers/register_bits.h"

namespace kest::drivers {
namespace {

constexpr int kWordBits = 16;
constexpr uint32_t kContactBits = (1u << kContacts) - 1;
constexpr uint32_t kTickMs = 5;
constexpr uint64_t kUsPerMs = 1000;
constexpr uint64_t kUsPerSecond = 1'000'000;

void latch(uint32_t edges, HVTime time, uint32_t& latched, std::array<HVTime, kContacts>& stamps) {
  for (int contact = 0; contact < kContacts; ++contact) {
    // Only a contact whose latch is still clear gets a new stamp; `latched` must therefore be
    // updated after the loop.
    if (((edges & ~latched) >> contact & 1) != 0) stamps[contact] = time;
  }
  latched |= edges;
}

}  // namespace

bool DiscreteIo::ReadBooleanInput(int input) {
  if (!isBelow(input, 2 * kWordBits)) return false;
  // Inputs 16 to 31 are in the high word: input 24, the readback of relay 0, is its bit 8.
  const uint32_t address = input < kWordBits ? reg::contactsLow(0) : reg::contactsHigh(0);
  return anyBit(platform_.bus, address, reg::bit(input % kWordBits));
}

void DiscreteIo::WriteBooleanOutput(int relay, int32_t on) {
  if (!isBelow(relay, kRelays)) return;
  const uint16_t relays = withBits(platform_.bus.HVIO_fpgaRdUint16(reg::kRelays), reg::bit(relay), isOn(on));
  platform_.bus.HVIO_fpgaWrUint16(reg::kRelays, relays | reg::kRelayUpdate);
}

void DiscreteIo::UpdateKestDITimeStamp() {
  const platform::InterruptLock lock(platform_.os);
  // Counted even while stamping is off, or the time base would fall behind.
  TimeStampMsCntrKest += kTickMs;
  if (!KestTimeStampEn) return;

  // Oldest snapshot first, so that the first edge is the one that gets stamped.
  for (int ageMs = reg::kSnapshots - 1; ageMs >= 0; --ageMs) {
    const uint32_t high = platform_.bus.HVIO_fpgaRdUint16(reg::contactsHigh(ageMs));
    const uint32_t contacts =
        (high << kWordBits | platform_.bus.HVIO_fpgaRdUint16(reg::contactsLow(ageMs))) & kContactBits;
    const uint32_t changed = contacts ^ lastContacts_;
    if (changed == 0) continue;

    lastStamp_ = timeOfSnapshot(ageMs);
    lastContacts_ = contacts;
    latch(changed & ~contacts, lastStamp_, LoEventLatch, DinTimeStampLo);
    latch(changed & contacts, lastStamp_, HiEventLatch, DinTimeStampHi);
  }
}

// A new time base may lie a little before the old one, but stamps never go backwards within a second.
HVTime DiscreteIo::timeOfSnapshot(int ageMs) const {
  // The product is 64 bits wide, since 32 bits of microseconds last only 71 minutes. With a base
  // of 0.999500 s, a count of 5 and an age of 4, it is 1000500 us, which carries into the next
  // second.
  const uint64_t us = (TimeStampMsCntrKest - ageMs) * kUsPerMs + TimeStampClockKest.microseconds;
  const HVTime time{TimeStampClockKest.seconds + static_cast<uint32_t>(us / kUsPerSecond),
                    static_cast<uint32_t>(us % kUsPerSecond)};
  return time.seconds == lastStamp_.seconds && time.microseconds < lastStamp_.microseconds ? lastStamp_ : time;
}

void DiscreteIo::setTimeBase(HVTime now) {
  // Base and count must change together, or a tick in between would add the old count to the new
  // base.
  const platform::InterruptLock lock(platform_.os);
  TimeStampClockKest = now;
  TimeStampMsCntrKest = 0;
}

void DiscreteIo::acknowledgeEdges(int contact) {
  if (!isBelow(contact, kContacts)) return;
  const platform::InterruptLock lock(platform_.os);
  LoEventLatch &= ~(1u << contact);
  HiEventLatch &= ~(1u << contact);
}

}  // namespace kest::drivers
