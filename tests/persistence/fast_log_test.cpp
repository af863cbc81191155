/*
 * Drives a FastLog frame by frame through variables that it shares with the fixture, then reads
 * back the files it prints to the rig's disk. Frames go straight into capture, while prints are
 * done by the log's own task and need rig.runFor to make progress. A capture has to be stopped
 * before its ring is printed. As each analog sample equals its frame number, an expected series
 * shows which frames were kept, from which start and at what step.
 */
#include "persistence/fast_log.h"

#include <gmock/gmock.h>

#include "series.h"
#include "small_application.h"
#include "support/datalog_reader.h"
#include "support/rig.h"

namespace kest::persistence {
namespace {

using namespace std::chrono_literals;
using support::Datalog;
using support::DiskFault;
using support::event;
using testing::ElementsAre;

// Three analogs and one boolean, as many as frame hands to capture. Their groups give steps of 1,
// 2 and 16 frames within one capture.
constexpr std::array kColumns{
    LoggedValue{"Speed", "S.SPEED", kSpeed, RateGroup::R10}, LoggedValue{"Half", "S.HALF", kGain, RateGroup::R20},
    LoggedValue{"Slow", "S.SLOW", kSlowReal, RateGroup::R160}, LoggedValue{"Third", "S.FLAG", kFlag, RateGroup::R10}};

class FastLogTest : public testing::Test {
 protected:
  // The memory is allocated before the task starts. The second that follows lets the start settle
  // before a test gives its first command.
  FastLogTest() {
    rig.run([&] {
      EXPECT_TRUE(log.allocate());
      log.start(rig.kernel.semCCreate(1));
    });
    rig.runFor(1s);
  }
  // The tasks end before the members go, because they still use the log and the variables bound to
  // it.
  ~FastLogTest() override { rig.stopTasks(); }

  // Every analog holds the frame's number, and the boolean is true in every third frame. The clock reads 3 us into
  // each frame.
  void frame(int number, bool start, bool stop) {
    const auto value = static_cast<float>(number);
    log.capture({start, stop, timeOf(number), std::array{value, value, value}, std::array{number % 3 == 0}});
  }
  // Frames are 10 ms apart, counted from second 1000: frame 250 gives 1002 s and 500,003 us.
  static HVTime timeOf(int number) {
    return {1000u + static_cast<uint32_t>(number) / 100, static_cast<uint32_t>(number) % 100 * 10'000u + 3};
  }
  // Samples the frames 0 to frames - 1. The last call carries both commands and the stop wins: it
  // gives the file its time but adds no line.
  void record(int frames) {
    for (int number = 0; number < frames; ++number) frame(number, number == 0, false);
    frame(frames, true, true);
  }
  // A print begins when the command rises, so it must fall again before another press counts.
  void pressPrint() {
    for (const bool level : {true, false}) {
      print = level;
      rig.runFor(200ms);
    }
  }
  Datalog printed() {
    pressPrint();
    return Datalog(rig.folder.read("DATALOG_FAST_DLOG1.log"));
  }

  support::Rig rig;
  // The log is bound to these variables themselves, so they are declared before it. It reads
  // enable, rate, print, stopPrint and fileNumber, and writes the others.
  bool enable = true, collecting = false, full = false, printing = false, failed = false, print = false,
       stopPrint = false;
  int32_t rate = 1, maxSeconds = 0, fileNumber = 0;
  DatalogContext context{rig.platform(), kTables.identity};
  FastLog log{
      context, kColumns, {enable, rate, collecting, full, maxSeconds, printing, failed, print, stopPrint, fileNumber}};
};

// The file's time is the clock's reading in the frame that froze the ring, to the microsecond.
TEST_F(FastLogTest, PrintsEachColumnAtTheRateOfItsGroup) {
  // A print before any capture still makes a file, with no samples and a time of zero.
  const Datalog empty = printed();
  EXPECT_TRUE(empty["Speed"].samples.empty());
  EXPECT_EQ(std::pair(empty.seconds, empty.microseconds), std::pair(0u, 0u));
  record(100);
  const Datalog file = printed();
  EXPECT_EQ(file.logger, "DATALOG_FAST_DLOG_3708");
  EXPECT_EQ(std::pair(file.seconds, file.microseconds), std::pair(1001u, 3u));
  EXPECT_EQ(file.information,
            "Control Name:kest\rDynamic Configuration Name:<static configuration only>\rVersion OS:1.04-2\r"
            "Release Date OS:5/15/2022\rName App:APP\rBuild Date App:Thu Dec 14 08:06:45 2023\r"
            "FRG Date:2023-12-14 08.06.45\rBDX File 1:APP.bdx\rDate BDX File 1:2023/12/14 15:02:52 UTC\r");
  EXPECT_EQ(file["Speed"].samples, series(0, 100));
  EXPECT_EQ(file["Slow"].samples, series(0, 7, 16));
  EXPECT_EQ(file["Slow"].periodMs, 160u);
  EXPECT_EQ(file["Slow"].source, "S.SLOW");
  ASSERT_EQ(file["Third"].samples.size(), 100u);
  for (int k = 0; k < 100; ++k) EXPECT_EQ(file["Third"].samples[k], k % 3 == 0);
}

TEST_F(FastLogTest, AWrappedRingIsPrintedFromItsOldestLine) {
  // The ring holds 12,700 lines. Frames 0 to 12,710 overwrite the first 11, which leaves frame 11
  // as the oldest.
  record(12'711);
  EXPECT_TRUE(full);
  const Datalog file = printed();
  EXPECT_EQ(file["Speed"].samples, series(11, 12'700));
  // The step of two starts over where the ring wraps. From frame 11 it takes 6345 odd frames up to
  // 12,699, then 5 even ones from 12,700 to 12,708: 6350 in all, half of 12,700.
  auto halves = series(11, 6345, 2);
  for (const double line : series(12'700, 5, 2)) halves.push_back(line);
  EXPECT_EQ(file["Half"].samples, halves);
  // 12,700 / 16 is 793.75, rounded down.
  EXPECT_EQ(file["Slow"].samples.size(), 793u);
}

TEST_F(FastLogTest, ANewCaptureStartsOnAnEmptyRing) {
  record(12'711);
  ASSERT_TRUE(full);
  record(50);
  EXPECT_FALSE(full);
  EXPECT_EQ(printed()["Speed"].samples, series(0, 50));
}

TEST_F(FastLogTest, TheRateIsTakenAtTheStartOfACapture) {
  // At rate 5 the lines come from frames 4, 9, 14 and 19, though the rate is back at 1 from frame
  // 1 on. 12,700 lines of 50 ms last 635 s.
  rate = 5;
  frame(0, true, false);
  rate = 1;
  for (int number = 1; number < 20; ++number) frame(number, false, false);
  frame(20, false, true);
  const Datalog file = printed();
  EXPECT_EQ(maxSeconds, 635);
  EXPECT_EQ(file["Speed"].periodMs, 50u);
  EXPECT_EQ(file["Speed"].samples, series(4, 4, 5));
}

TEST_F(FastLogTest, CaptureAndPrintWaitForEachOtherAndAHeldCommandPrintsOnce) {
  fileNumber = 9;
  frame(0, true, false);
  // The command stays true to the end of the test, so the single rename below shows that holding
  // it does not print again.
  print = true;
  rig.runFor(1s);
  EXPECT_TRUE(rig.disk.operations.empty());

  frame(1, false, true);
  ASSERT_TRUE(rig.runUntil([&] { return printing; }));
  frame(2, true, false);
  EXPECT_FALSE(collecting);
  rig.runFor(2s);
  EXPECT_EQ(std::ranges::count(rig.disk.operations, "rename"), 1);
  EXPECT_TRUE(rig.folder.has("DATALOG_FAST_DLOG5.log"));
}

TEST_F(FastLogTest, AStoppedPrintKeepsThePreviousFile) {
  rig.folder.write("DATALOG_FAST_DLOG1.log", "previous");
  print = true;
  // The print goes to the .tmp file first, so once that exists the print is under way and the .log
  // is still the previous one.
  ASSERT_TRUE(rig.runUntil([&] { return rig.folder.has("DATALOG_FAST_DLOG1.tmp"); }));
  stopPrint = true;
  rig.runFor(1s);
  EXPECT_THAT(rig.events(), ElementsAre(event(3, "ERROR:  Error writing Analog data")));
  EXPECT_TRUE(failed);
  EXPECT_EQ(rig.folder.read("DATALOG_FAST_DLOG1.log"), "previous");
  EXPECT_FALSE(rig.folder.has("DATALOG_FAST_DLOG1.tmp"));
}

// The stop ends the task wherever it is: here with the disk holding the print's sync. A print that has ended is no
// matter.
TEST_F(FastLogTest, AStopThatCutsAPrintShortSaysSo) {
  record(100);
  printed();
  rig.run([&] { log.stop(); });
  EXPECT_THAT(rig.events(), ElementsAre());

  rig.run([&] {
    EXPECT_TRUE(log.allocate());
    log.start(rig.kernel.semCCreate(1));
  });
  rig.runFor(1s);
  rig.folder.write("DATALOG_FAST_DLOG1.log", "previous");
  bool held = false;
  rig.disk.beforeOperation = [&](std::string_view operation) {
    // Only the first sync is held, and for longer than pressPrint lasts, so the stop comes before
    // the new file replaces the old.
    if (operation == "sync" && !std::exchange(held, true)) rig.kernel.taskDelay(1'000'000);
  };
  pressPrint();
  ASSERT_TRUE(held);
  rig.run([&] { log.stop(); });
  EXPECT_THAT(rig.events(),
              ElementsAre(event(3, "Print of DATALOG_FAST_DLOG1.log did not end before the stop and may be lost")));
  EXPECT_EQ(rig.folder.read("DATALOG_FAST_DLOG1.log"), "previous");
}

TEST_F(FastLogTest, EveryFailedPrintSaysSo) {
  record(100);
  // Each round lets one more operation pass before the fault. The loop ends with a print that
  // finishes before the fault's turn, which is why failed is false afterwards.
  for (size_t after = 1;; ++after) {  // the first operation only looks for a leftover
    rig.events().clear();
    rig.disk.inject(DiskFault::FailOnce, after);
    pressPrint();
    if (!rig.disk.struck()) break;
    EXPECT_TRUE(failed && !printing) << after;
    EXPECT_THAT(rig.events(), ElementsAre(testing::Field(&support::Report::code, 3))) << after;
  }
  EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace kest::persistence
