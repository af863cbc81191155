#include "persistence/event_log.h"

#include <gmock/gmock.h>

#include <memory>

#include "persistence/tune_log.h"
#include "support/rig.h"

namespace kest::persistence {
namespace {

using namespace std::chrono_literals;
using support::DiskFault;
using support::event;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr HVTime kTime{1702541205, 123456};

std::string lines(int first, int last) {
  std::string text;
  for (int k = first; k <= last; ++k) text += "2023-Dec-14 08:06:45.123,SEL_" + std::to_string(k) + ",100%s,,500\n";
  return text;
}

struct RunningLog {
  RunningLog() {
    const auto barrier = rig.kernel.semCCreate(1);
    rig.run([&] { log.start(barrier); });
  }
  ~RunningLog() { rig.stopTasks(); }

  // The texts are gone before their lines are written.
  void queue(int first, int last) {
    for (int k = first; k <= last; ++k) {
      log.SendEventlogEntry(kTime, ("SEL_" + std::to_string(k) + ",100%s,,500").c_str());
    }
  }
  void send(int first, int last) {
    rig.spawn([=, this] { queue(first, last); }, 11);
    rig.runFor(100ms);
  }
  std::string file() const { return rig.folder.read("ae_eventlog.csv"); }
  // After a stop: the log of the next module, with the memory of this one, writes one event.
  void restartWith(int event) {
    next = std::make_unique<EventLog>(rig.platform(), memory);
    const auto barrier = rig.kernel.semCCreate(1);
    rig.run([&] { next->start(barrier); });
    rig.spawn([=, this] { next->SendEventlogEntry(kTime, ("SEL_" + std::to_string(event) + ",100%s,,500").c_str()); },
              11);
    rig.runFor(100ms);
  }

  support::Rig rig;
  EventLogMemory memory;
  EventLog log{rig.platform(), memory};
  std::unique_ptr<EventLog> next;
};

TEST(EventLogTest, WritesWhatTheQueueHoldsAndNotesTheRest) {
  RunningLog running;
  running.send(1, 103);
  running.send(104, 104);
  EXPECT_EQ(running.file(),
            lines(1, 100) + "3 LATCH_AE events were not captured in \"ae_eventlog.csv\"\n" + lines(104, 104));
}

// A burst of trips may fill the queue again while the note of the last losses is on its way to the disk.
TEST(EventLogTest, EventsLostWhileTheNoteIsWrittenAreNotedNextTime) {
  RunningLog running;
  bool burst = false;
  running.rig.disk.beforeOperation = [&](std::string_view operation) {
    if (operation == "write" && !burst && running.file() == lines(1, 100)) {
      burst = true;
      running.queue(105, 205);
    }
  };
  running.send(1, 103);
  EXPECT_TRUE(burst);
  EXPECT_EQ(running.file(), lines(1, 100) + "3 LATCH_AE events were not captured in \"ae_eventlog.csv\"\n" +
                                lines(105, 204) + "1 LATCH_AE events were not captured in \"ae_eventlog.csv\"\n");
}

// A stop ends the task while the disk holds its batch. What it had not yet written is noted by the log of the next
// module, once that has written its own first events.
TEST(EventLogTest, EventsThatAStopFindsUnwrittenAreNotedByTheNextLog) {
  RunningLog running;
  bool held = false;
  running.rig.disk.beforeOperation = [&](std::string_view operation) {
    if (operation == "sync" && !std::exchange(held, true)) running.rig.kernel.taskDelay(1'000'000);
  };
  running.send(1, 25);
  ASSERT_TRUE(held);
  running.rig.run([&] { running.log.stop(); });

  running.restartWith(26);
  EXPECT_EQ(running.file(),
            lines(1, 20) + lines(26, 26) + "5 LATCH_AE events were not captured in \"ae_eventlog.csv\"\n");
}

// A line whose write failed is for the next batch, so a stop during the sync of the lines before it counts it. The
// log is there already, so that each line is a write of its own.
TEST(EventLogTest, ALineWhoseWriteFailedIsCountedByAStopDuringTheSync) {
  RunningLog running;
  running.send(1, 1);
  bool held = false;
  int writes = 0;
  running.rig.disk.beforeOperation = [&](std::string_view operation) {
    if (operation == "write" && ++writes == 2) running.rig.disk.inject(DiskFault::FailOnce);
    if (operation == "sync" && !std::exchange(held, true)) running.rig.kernel.taskDelay(1'000'000);
  };
  running.send(2, 4);
  ASSERT_TRUE(held);
  running.rig.run([&] { running.log.stop(); });

  running.restartWith(5);
  EXPECT_EQ(running.file(), lines(1, 2) + lines(5, 5) + "2 LATCH_AE events were not captured in \"ae_eventlog.csv\"\n");
}

// The note that a stop finds on its way to the disk still lands, so the next log does not count those losses again;
// unless the disk fails it after the stop.
TEST(EventLogTest, ANoteThatAStopFindsUnwrittenIsNotMadeAgain) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "fails" : "lands");
    RunningLog running;
    const std::string note = "3 LATCH_AE events were not captured in \"ae_eventlog.csv\"\n";
    bool held = false;
    running.rig.disk.beforeOperation = [&](std::string_view operation) {
      if (operation == "sync" && running.file().ends_with(note) && !std::exchange(held, true)) {
        running.rig.kernel.taskDelay(1'000'000);
      }
    };
    running.send(1, 103);
    ASSERT_TRUE(held);
    running.rig.run([&] { running.log.stop(); });
    if (fails) running.rig.disk.failLeftStep(std::string(platform::kApplicationRoot) + "/ae_eventlog.csv");
    EXPECT_EQ(running.log.hasLostUnnoted(), fails);

    running.restartWith(104);
    EXPECT_EQ(running.file(), lines(1, 100) + note + lines(104, 104) + (fails ? note : ""));
    EXPECT_FALSE(running.next->hasLostUnnoted());
  }
}

// The note's count goes back when its sync fails, and the next note gives it again, though the first may be there.
TEST(EventLogTest, ANoteWhoseSyncFailsIsWrittenAgain) {
  RunningLog running;
  const std::string note = "3 LATCH_AE events were not captured in \"ae_eventlog.csv\"\n";
  bool failed = false;
  running.rig.disk.beforeOperation = [&](std::string_view operation) {
    if (operation == "sync" && running.file().ends_with(note) && !std::exchange(failed, true)) {
      running.rig.disk.inject(DiskFault::FailOnce);
    }
  };
  running.send(1, 103);
  ASSERT_TRUE(failed);
  running.rig.runFor(3s);
  EXPECT_EQ(running.file(), lines(1, 100) + note + note);
  EXPECT_THAT(running.rig.events(), ElementsAre(event(6, "Error writing to \"ae_eventlog.csv\" file!")));
}

TEST(EventLogTest, RotatesAtTheLimitAndStartsANewLineAfterATornOne) {
  RunningLog running;
  const std::string torn(511'999, 'x');
  running.rig.folder.write("ae_eventlog.csv", torn);
  running.rig.folder.write("ae_eventlog.bak", "older");
  running.send(1, 25);
  EXPECT_TRUE(running.rig.folder.read("ae_eventlog.bak") == torn + "\n" + lines(1, 20));
  EXPECT_EQ(running.file(), lines(21, 25));
}

TEST(EventLogTest, LosesNoLineToAFaultAtAnyOperation) {
  const std::string nearlyFull = std::string(511'990, 'x') + "\n";
  for (const DiskFault fault : {DiskFault::FailOnce, DiskFault::Full}) {
    for (size_t after = 0;; ++after) {
      SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault) << " after " << after);
      RunningLog running;
      running.rig.folder.write("ae_eventlog.csv", nearlyFull);
      running.rig.disk.inject(fault, after);
      running.send(1, 101);
      if (!running.rig.disk.struck()) break;
      running.rig.disk.repair();
      running.rig.runFor(5s);
      running.rig.disk.cutPower();

      const std::string both = running.rig.folder.read("ae_eventlog.bak") + running.file();
      ASSERT_TRUE(both.starts_with(nearlyFull));
      const std::string added = both.substr(nearlyFull.size() - 1);
      for (int k = 1; k <= 100; ++k) ASSERT_THAT(added, HasSubstr(lines(k, k)));
      EXPECT_THAT(added, HasSubstr("\n1 LATCH_AE events were not captured"));
    }
  }
}

TEST(EventLogTest, ReportsARunOfFailedOpensOnce) {
  RunningLog running;
  running.rig.disk.cutPower();
  running.send(1, 1);
  running.rig.runFor(7s);
  running.rig.disk.repair();
  running.rig.runFor(2s);
  EXPECT_THAT(running.rig.events(), ElementsAre(event(6, "Error opening \"ae_eventlog.csv\" file!")));
  EXPECT_EQ(running.file(), lines(1, 1));
}

TEST(TuneLogTest, WritesOneLineForEachChange) {
  const std::string longName(300, 'N');
  const std::pair<TuneChange, std::string> cases[] = {
      {{"A.B", 1.5f, 2.0f, "ann"}, "A.B, 1.500000, (new)2.000000, ann\n"},
      {{"A.B", -3, 4, "ann"}, "A.B, -3, (new)4, ann\n"},
      {{"A.B", false, true, "ann"}, "A.B, 0, (new)1, ann\n"},
      {{"A.B", HVTime{5, 1}, HVTime{6, 1}, "ann"}, "A.B, 5, (new seconds)6, ann\n"},
      {{"A.B", TextSlot("%s"), TextSlot("a\nb"), "a\rn"}, "A.B, %s, (new)a?b, a?n\n"},
      {{"A.B", TextSlot("old"), TextSlot("new"), "ann", /*secret=*/true}, "A.B, ****, (new)****, ann\n"},
      {{longName, 1, 2, "ann"}, longName.substr(0, 218) + "\n"},
      {{"A.B", 2.0f, 2.0f, "ann"}, ""},
      {{"A.B", HVTime{5, 1}, HVTime{5, 2}, "ann"}, ""},
  };
  support::Rig rig;
  bool enabled = true;
  const TuneLog log(rig.platform().os, [&] { return enabled; });
  for (const auto& [change, line] : cases) {
    rig.tuneLog.clear();
    log.LogTuneEvent(change);
    EXPECT_EQ(rig.tuneLog, line.empty() ? std::vector<std::string>{} : std::vector{line});
  }

  enabled = false;
  log.LogTuneEvent(cases[0].first);
  enabled = true;
  rig.library.symbols().HVLogTuneChangeMsg = nullptr;
  log.LogTuneEvent(cases[0].first);
  EXPECT_TRUE(rig.tuneLog.empty());
}

}  // namespace
}  // namespace kest::persistence
