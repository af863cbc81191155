/*
 * Raises interrupt causes on the modelled board and checks which handlers run, in what order and
 * how they are counted. The other tests write through the drivers and read the board's registers
 * back, to show that each call changes its own bits and leaves its neighbours' alone.
 */
#include "drivers/bench.h"

namespace kest::drivers {
namespace {

using testing::ElementsAre;
using InterruptsTest = Bench;

TEST_F(InterruptsTest, PendingCausesAreServedInOrderInOneInterrupt) {
  Interrupts& interrupts = drivers.interrupts;
  std::vector<int> served;
  // The callbacks are connected in the reverse of the order expected below, so the order of
  // service cannot come from the order of connection.
  interrupts.connect(Cause::Counter1, [&] { served.push_back(8); });
  interrupts.connect(Cause::Failover, [&] { served.push_back(7); });
  interrupts.CpuIntrCallbackConnect([&] { served.push_back(2); });
  interrupts.CpuIntrHandlerInit();
  for (const Cause cause : {Cause::Counter2, Cause::Counter1, Cause::Failover, Cause::OneMs, Cause::PowerFail}) {
    board.raise(cause);
  }
  EXPECT_EQ(interrupts.counts().total, 0u) << "they are masked";

  // The watchdog gets through the mask, and its one interrupt also serves the five causes that
  // were waiting. Hence one interrupt in total but six causes counted.
  board.raise(Cause::WatchdogTimeout);
  EXPECT_THAT(served, ElementsAre(2, 7, 8));
  EXPECT_EQ(interrupts.counts().total, 1u);
  EXPECT_THAT(interrupts.counts().byCause, ElementsAre(1, 1, 1, 0, 0, 0, 0, 1, 1, 1));
  EXPECT_EQ(board.read16(0x8080F032), 0);
  EXPECT_THAT(rig.eventTexts(), ElementsAre("External Watchdog Timeout!", "Power Failed!"));

  interrupts.DisableInterrupts();
  board.raise(Cause::WatchdogTimeout);
  EXPECT_EQ(interrupts.counts().total, 1u);
}

TEST_F(InterruptsTest, CountersHaveTheirOwnRegisters) {
  drivers.interrupts.EnableCounterIntr(1, 1000);
  drivers.interrupts.EnableCounterIntr(2, 300);
  // There is no counter 3, and the call must leave no trace in the mask checked below.
  drivers.interrupts.EnableCounterIntr(3, 5);
  drivers.interrupts.DisableCounterIntr(2);
  EXPECT_EQ(board.read16(0x8080F054), 2000);
  EXPECT_EQ(board.read16(0x8080F056), 3);
  EXPECT_EQ(board.read16(0x8080F064), 600);
  EXPECT_EQ(board.read16(0x8080F066), 1);
  // Disabling counter 2 keeps its limit of 600 but drops its mask bit, leaving bit 8 for counter
  // 1.
  EXPECT_EQ(board.read16(0x8080F034), 0x100);
}

TEST_F(InterruptsTest, TheLockChangesOnlyItsBit) {
  drivers.control.SetKestEstop(true);
  drivers.control.ResetKestEstop(true);
  EXPECT_EQ(board.read16(0x8080F040), 0x9800);
  drivers.control.io_lock(0);
  // Of 0x8000, 0x1000 and 0x0800, just the lock bit goes.
  EXPECT_EQ(board.read16(0x8080F040), 0x1800);
}

// Only 1 switches on; any other number switches off.
TEST_F(InterruptsTest, TheSwitchesTakeOnlyOneForOn) {
  struct Case {
    const char* name;
    std::function<void(int32_t)> call;
    uint32_t address;
    uint16_t bit;
    bool setWhenOn;
  };
  const Case cases[] = {
      {"SetKestEstop", [&](int32_t on) { drivers.control.SetKestEstop(on); }, 0x8080F040, 1 << 12, true},
      {"ResetKestEstop", [&](int32_t on) { drivers.control.ResetKestEstop(on); }, 0x8080F040, 1 << 11, true},
      {"WriteBooleanOutput", [&](int32_t on) { drivers.discrete.WriteBooleanOutput(3, on); }, 0x8080F150, 1 << 3, true},
      {"SetOpenWireTest", [&](int32_t on) { drivers.speed.SetOpenWireTest(1, on); }, 0x8080F040, 1 << 9, false},
  };
  for (const Case& c : cases) {
    // The second 1 switches on again so that the 2 has something to switch off; after a 0 it could
    // not be told from a call that does nothing.
    for (const int32_t on : {1, 0, 1, 2}) {
      c.call(on);
      EXPECT_EQ((board.read16(c.address) & c.bit) != 0, (on == 1) == c.setWhenOn) << c.name << " " << on;
    }
  }
}

}  // namespace
}  // namespace kest::drivers
