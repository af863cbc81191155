// The twenty contact inputs with the times of their edges, and the eight relays with their readback contacts.
#pragma once

#include <array>

#include "drivers/interrupts.h"
#include "values/types.h"

namespace kest::drivers {

inline constexpr int kContacts = 20;
inline constexpr int kRelays = 8;

// The discrete input on which a relay's readback contact shows.
constexpr int readbackOfRelay(int relay) { return 24 + relay; }

// Inputs and relays count from 0.
class DiscreteIo {
 public:
  DiscreteIo(platform::Platform& platform, Interrupts& interrupts) : platform_(platform), interrupts_(interrupts) {}

  bool ReadBooleanInput(int input);
  void WriteBooleanOutput(int relay, int32_t on);
  void InitBooleanOutput(int relay) { WriteBooleanOutput(relay, 0); }
  void InitDiscreteIns() { interrupts_.EnableOneMsIntr(); }

  // Stamps the edges of the last 5 ms. Called by the clock hook.
  void UpdateKestDITimeStamp();
  // Says what time it is at this tick. Later ticks are counted from here.
  void setTimeBase(HVTime now);
  // Lets a contact's next edges be stamped.
  void acknowledgeEdges(int contact);

  bool KestTimeStampEn = false;

  // One bit per contact: it has opened (Lo) or closed (Hi) since it was acknowledged. The stamp is of the first such
  // edge.
  uint32_t LoEventLatch = 0;
  uint32_t HiEventLatch = 0;
  std::array<HVTime, kContacts> DinTimeStampLo{};
  std::array<HVTime, kContacts> DinTimeStampHi{};

 private:
  HVTime timeOfSnapshot(int ageMs) const;

  platform::Platform& platform_;
  Interrupts& interrupts_;
  HVTime TimeStampClockKest;
  uint32_t TimeStampMsCntrKest = 0;
  uint32_t lastContacts_ = 0;
  HVTime lastStamp_;
};

}  // namespace kest::drivers
