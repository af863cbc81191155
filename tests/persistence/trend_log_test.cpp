/*
 * Runs a TrendLog against simulated rate groups and checks its print files, its status outputs and
 * its messages. The fixture's run advances frames of 10 ms: it sets the values and the clock,
 * calls the log for each group that is due, then gives the log's tasks time to work. Commands are
 * variables that the log watches, so they must be held while frames pass. Samples equal frame
 * numbers, which lets a test derive the expected series from the frames where a collection began
 * and ended.
 */
#include "persistence/trend_log.h"

#include <gmock/gmock.h>

#include "series.h"
#include "small_application.h"
#include "support/datalog_reader.h"
#include "support/rig.h"

namespace kest::persistence {
namespace {

using namespace std::chrono_literals;
using support::Datalog;
using support::event;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The names of Speed and Flag are also those of directory rows, which lets a configuration file
// name the same values again as duplicates.
constexpr std::array kStaticValues{LoggedValue{"Speed", "S.SPEED.A", kSpeed, RateGroup::R10},
                                   LoggedValue{"Flag", "S.FLAG.B", kFlag, RateGroup::R20},
                                   LoggedValue{"Slow", "S.SLOW.A", kSlowReal, RateGroup::R160}};
// A configuration file must open with this line, or none of its values are used.
const std::string kTitle = "HALVORAN DATA_LOG_M Configuration File\r\n";
// Free memory that the log leaves alone. boot adds it, so its argument is what the log may really
// use.
constexpr size_t kReserve = 5 << 20;

class TrendLogTest : public testing::Test {
 protected:
  ~TrendLogTest() override { rig.stopTasks(); }

  // The static values are loaded before the log starts. The 110 frames after that, 1.1 s, let the
  // start finish.
  void boot(size_t memoryBytes = 64 << 20) {
    rig.library.options.freeMemoryBytes = kReserve + memoryBytes;
    rig.run([&] {
      fits = log.LoadStaticDATA_LOG_M_Configuration(kStaticValues);
      log.start(rig.kernel.semCCreate(1));
    });
    run(110);
  }
  // Stands in for the rate groups. Every value holds the number of the 10 ms frame.
  void run(int frames) {
    // The frame number goes on from call to call, so samples and clock never step back within a
    // test.
    for (const int end = frame + frames; frame < end; ++frame) {
      values[kSpeed] = values[kGain] = values[kSlowReal] = static_cast<float>(values[kCount] = frame);
      now = {1000u + frame / 100, frame % 100 * 10'000u + clockMicroseconds};
      // A group is called when its period divides the time: R10 in each frame, R20 in every second
      // and R160 in every sixteenth. The flag marks the 160 ms boundary, and the outputs are
      // updated there after the groups.
      for (const RateGroup group : kRateGroups) {
        if (frame * 10 % periodMs(group) == 0) log.populateData_Log_Values(group, frame % 16 == 0);
      }
      if (frame % 16 == 0) log.UpdateDataLogOutputValues();
      rig.runFor(10ms);
    }
  }
  // Both give the frame in which the collection began or ended.
  int begin() { return hold(start, true); }
  // The frame returned is itself not sampled: a collection from first to last holds the frames
  // before last.
  int end() { return hold(stop, false); }
  // Holds the command until the log obeys, for at most 1000 frames or 10 s, then releases it. run
  // has already counted on by then, so the frame that made the change is frame - 1.
  int hold(bool& command, bool untilCollecting) {
    command = true;
    for (int limit = 1000; limit > 0 && collecting != untilCollecting; --limit) run(1);
    command = false;
    EXPECT_EQ(collecting, untilCollecting);
    return frame - 1;
  }
  // 32 frames are 320 ms, so each level of the command spans two 160 ms boundaries.
  void pressPrint() {
    for (const bool level : {true, false}) {
      print = level;
      run(32);
    }
  }
  Datalog printed() {
    pressPrint();
    return Datalog(rig.folder.read("TREND_DLOG1.log"));
  }
  void configure(const std::string& content) {
    // Each content gets a file time 1 ms after the previous one, so the log must notice changes
    // much smaller than a second.
    rig.folder.write("TREND_DLOG.logConfig", content);
    // Within one second of the last change.
    std::filesystem::last_write_time(rig.folder.path() / "TREND_DLOG.logConfig",
                                     std::filesystem::file_time_type(++changes * 1ms));
    reload();
  }
  // The configuration file is looked at when a collection begins, so a short collection is enough
  // to load it. The console is cleared first and then shows this load alone.
  void reload() {
    rig.console.clear();
    begin();
    end();
  }

  support::Rig rig;
  ValueMemory values{kTables.layout};
  int frame = 0, changes = 0;
  uint32_t clockMicroseconds = 1234;  // within each 10 ms frame
  bool fits = false;

  // Inputs that the log reads through its binding; a test changes them while the log runs. Like
  // the outputs below, they are declared before the log.
  bool enable = true, continuous = false, start = false, stop = false, print = false, stopPrint = false;
  int32_t seconds = 60, interval = 10, fileNumber = 0;
  HVTime now;
  // Outputs that the log writes.
  bool continuing{}, collecting{}, full{}, printing{}, failed{}, configurationError{};
  TextSlot configurationName;
  int32_t mebibytes{}, maxSeconds{}, analogs{}, integers{}, booleans{};

  DatalogContext context{rig.platform(), kTables.identity};
  TrendLog log{context,
               kTables,
               values,
               {enable, seconds, interval, continuous, now, start, stop, print, stopPrint, fileNumber},
               {continuing, collecting, full, printing, failed, configurationError, configurationName, mebibytes,
                maxSeconds, analogs, integers, booleans}};
};

TEST_F(TrendLogTest, SamplesEveryGroupAtTheIntervalAndPrintsOnceStopped) {
  // 15 ms is no whole number of frames, and the log samples every 20 ms instead.
  interval = 15;
  boot();
  const int first = begin();
  // A print pressed during a collection makes no file.
  pressPrint();
  EXPECT_FALSE(rig.folder.has("TREND_DLOG1.log"));
  const int last = end();

  const Datalog file = printed();
  EXPECT_EQ(file.logger, "DATALOG_SLOW_TREND_DLOG");
  EXPECT_THAT(file.information, HasSubstr("Name:<static configuration only>\rMIN_INTVL:20 MS\rVersion OS:"));
  // The clock's 1234 us within the frame are rounded down to 0.
  EXPECT_EQ(std::pair(file.seconds, file.microseconds), std::pair(1000u + last / 100, last % 100 * 10'000u));
  ASSERT_EQ(file.variables.size(), 3u);
  // The analogs come first in the file, so Flag is third although it was configured second.
  EXPECT_EQ(file.variables[2].tag, "Flag");
  EXPECT_EQ(file["Speed"].periodMs, 20u);
  EXPECT_EQ(file["Speed"].samples, series(first, (last - first) / 2, 2));
  // Slow keeps the 160 ms of its group, as the interval of 20 ms is shorter.
  EXPECT_EQ(file["Slow"].samples, series(first, (last - first) / 16, 16));
  EXPECT_THAT((std::array{mebibytes, analogs, integers, booleans}), ElementsAre(4, 2, 0, 1));
}

// The file's time is that of the end of the collection, to 5 ms.
TEST_F(TrendLogTest, TheTimeOfTheFileIsRoundedDownTo5Milliseconds) {
  boot();
  for (const auto& [within, rounded] : {std::pair(0u, 0u), {4999u, 0u}, {5000u, 5000u}, {9999u, 5000u}}) {
    clockMicroseconds = within;
    begin();
    const int last = end();
    const Datalog file = printed();
    EXPECT_EQ(std::pair(file.seconds, file.microseconds), std::pair(1000u + last / 100, last % 100 * 10'000u + rounded))
        << within;
  }
}

TEST_F(TrendLogTest, AWrappedRingHoldsTheRequestedTime) {
  interval = 160;
  boot();
  begin();
  // 7000 frames are 70 s, more than the 60 s requested, so the ring wraps.
  run(7000);
  const int last = end();
  EXPECT_TRUE(full);
  EXPECT_EQ(maxSeconds, 60);
  // 377 samples at a step of 16 frames, the newest one step before the stop.
  EXPECT_EQ(printed()["Speed"].samples, series(last - 377 * 16, 377, 16));
}

// Enough periods for the requested time and two more, and the time shown is that of one period more than the rings
// hold: 2 x (160 + 30,000) / 160 = 377 periods of 160 ms give 60.48 s; an interval of 1000 ms samples every 1120 ms,
// and 2 x (1120 + 30,000) / 1120 = 55 periods give 62.72 s.
TEST_F(TrendLogTest, TheLongestTimeShownCountsOnePeriodMoreThanTheRingsHold) {
  boot();
  for (const auto& [ms, shown] : {std::pair(160, 60), {1000, 62}}) {
    interval = ms;
    begin();
    end();
    EXPECT_EQ(maxSeconds, shown) << ms;
  }
}

TEST_F(TrendLogTest, ContinuousFilesFollowEachOtherWithoutASeam) {
  continuous = true;
  // 128 bytes for each of the three values, and per 160 ms period 16 reals, 8 booleans and 1 real.
  // There is room for 101 periods, one more than the 100 used.
  boot(3 * 128 + 101 * (16 * 4 + 8 + 4));  // 100 periods
  int first = begin();
  // The 40 extra frames give each print time to end before its file is read; later rounds keep
  // this lead.
  run(40);
  for (const char* name : {"RamLog/TREND_DLOG_1.log", "RamLog/TREND_DLOG_2.log", "RamLog/TREND_DLOG_1.log"}) {
    // Half of the ring is 50 periods of 160 ms, so 800 frames or 8 s. The halves are printed in
    // turn to files 1 and 2.
    run(800);
    const Datalog file(rig.folder.read(name));
    EXPECT_EQ(file["Speed"].samples, series(first, 800));
    EXPECT_EQ(file["Slow"].samples, series(first, 50, 16));
    first += 800;
    EXPECT_EQ(std::pair(file.seconds, file.microseconds), std::pair(1000u + first / 100, first % 100 * 10'000u));
  }
  EXPECT_EQ(maxSeconds, 8);
  end();
  EXPECT_FALSE(continuing);
}

// Counted on by 160 ms at each boundary, whatever the interval and the clock: half of 100 periods of 320 ms is full 49
// intervals after the first sample, and is printed at the boundary after that. A stop counts its boundary too, and a
// print afterwards has its time.
TEST_F(TrendLogTest, AContinuousCollectionCountsItsTimeByTheBoundariesUpToItsStop) {
  continuous = true;
  interval = 320;
  // At 320 ms each of the three values has one sample in a period: 4, 1 and 4 bytes.
  boot(3 * 128 + 101 * (4 + 1 + 4));
  const int first = begin();
  run(1584 + 40);
  const Datalog half(rig.folder.read("RamLog/TREND_DLOG_1.log"));
  const int printedAt = first + 49 * 32 + 16;
  EXPECT_EQ(std::pair(half.seconds, half.microseconds), std::pair(1000u + printedAt / 100, printedAt % 100 * 10'000u));

  // The clock is set 5 ms on, and the stop comes at the boundary after a whole second of the counted time.
  clockMicroseconds += 5000;
  // Runs on until a frame divisible by 400 is done. 400 frames are 4 s, the first time that is
  // both whole seconds and whole 160 ms boundaries. With frame % 400 at 25, for example, 376
  // frames are run. The stop then falls on the next boundary, 16 frames on.
  run((401 - frame % 400) % 400);
  const int last = end();
  ASSERT_EQ(last % 400, 16);
  const Datalog file = printed();
  // The time has no 5000 us in it, although the clock would now give them: it was counted, not
  // read.
  EXPECT_EQ(std::pair(file.seconds, file.microseconds), std::pair(1000u + last / 100, last % 100 * 10'000u));
}

TEST_F(TrendLogTest, TheConfigurationFileAddsValuesUntilItIsGone) {
  boot();
  // Comments, blank lines and the two-letter line are passed over without an error. The name keeps
  // its trailing space, and the last line counts without a line end.
  configure(kTitle + "// comment\n  \t \nab\n[Revision]\tRev B\n  S.GAIN.A  The gain \nS.COUNT.I Count");
  EXPECT_THAT(rig.console, HasSubstr(" Loaded new configuration 'TREND_DLOG.logConfig'\n"));
  EXPECT_FALSE(configurationError);
  EXPECT_EQ(configurationName.view(), "Rev B");
  const Datalog file = printed();
  EXPECT_TRUE(file["The gain "].dynamic);
  EXPECT_EQ(file["The gain "].samples, file["Speed"].samples);
  EXPECT_EQ(file["Count"].type, "I4");
  // Count has no rate group and is sampled like the 160 ms group.
  EXPECT_EQ(file["Count"].samples, file["Slow"].samples);

  // An unchanged file is not loaded again, so nothing is printed.
  reload();
  EXPECT_EQ(rig.console, "");
  // The duplicate is an error but is still added: two static analogs and this one make 3. Count is
  // gone, as a new file replaces the old one's values.
  configure(kTitle + "S.SPEED.A Again\n");
  EXPECT_THAT((std::array{analogs, integers}), ElementsAre(3, 0));

  std::filesystem::remove(rig.folder.path() / "TREND_DLOG.logConfig");
  reload();
  EXPECT_EQ(analogs, 2);
  EXPECT_FALSE(configurationError);
  EXPECT_EQ(configurationName.view(), "<static configuration only>");
}

TEST_F(TrendLogTest, EachFaultOfTheFileIsLoggedAndTheRestIsUsed) {
  boot();
  // A valid line after each faulty one; the single integer shows that reading went on.
  const std::string good = "\nS.COUNT.I Count\n";
  const std::pair<std::string, std::string> cases[] = {
      {"%s%n  ", "Improper line '%s%n  '"},
      {"S.NONE.A x", "Could not find 'S.NONE.A'"},
      {"S.LABEL.C x", "Unsupported value type for 'S.LABEL.C'"},
      {"S.GAIN.A " + std::string(5000, 't'), "String truncated to '" + std::string(60, 't') + "'"},
      {"[Revision] A\n[Revision] B", "Duplicate revision string ignored ('B')"},
      {"S.SPEED.A x", "Duplicate definition (static/dynamic) for 'S.SPEED.A'"},
      {"S.FLAG.B x", "Duplicate definition (static/dynamic) for 'S.FLAG.B'"},
      {"S.GAIN.A x\nS.GAIN.A y", "Duplicate definition (dynamic/dynamic) for 'S.GAIN.A'"},
  };
  for (const auto& [line, message] : cases) {
    rig.events().clear();
    configure(kTitle + line + good);
    EXPECT_THAT(rig.console, testing::EndsWith(" Configuration error:  " + message + "\n"));
    EXPECT_THAT(rig.events(), ElementsAre(event(3, "DATA_LOG_M Configuration error:  See LogFile.txt for details")));
    EXPECT_TRUE(configurationError);
    EXPECT_EQ(integers, 1);
  }

  // With a wrong first line the valid line after it is not used either.
  configure("Something else" + good);
  EXPECT_THAT(rig.console, HasSubstr("First line of file unexpected 'Something else'\n"));
  EXPECT_EQ(integers, 0);

  // The fifth error is the last one logged, followed by the notice; bad6 leaves no trace.
  configure(kTitle + "bad1\nbad2\nbad3\nbad4\nbad5\nbad6" + good);
  EXPECT_THAT(rig.console, testing::EndsWith("'bad5'\nMax error count reached.  Further errors from this file will "
                                             "not be logged...\n"));
}

TEST_F(TrendLogTest, AFileThatOverflowsTheMemoryIsCutAndNothingIsSampledBeyondIt) {
  // 800 bytes hold the static values but not all that the file adds.
  boot(800);
  configure(kTitle + "S.GAIN.A x\nS.COUNT.I y\nS.GAIN.A z\n");
  EXPECT_THAT(rig.console, HasSubstr("Configuration overflow truncated at ('S.COUNT.I')"));
  const Datalog file = printed();
  // Three static values, x and y. The value at which the memory ran out stays in the list without
  // samples, and z after it is dropped.
  EXPECT_EQ(file.variables.size(), 5u);
  EXPECT_TRUE(file["y"].samples.empty());
}

TEST_F(TrendLogTest, WithoutMemoryTheLogIsEmpty) {
  boot(0);
  // No memory at all is reported as an event, yet the load succeeds; contrast the next test, where
  // some memory is too little.
  EXPECT_TRUE(fits);
  EXPECT_THAT(rig.events(), ElementsAre(event(3, "Not Enough RAM available for DATA_LOG_M block")));
  configure(kTitle + "S.GAIN.A x\n");
  EXPECT_TRUE(printed().variables.empty());
}

TEST_F(TrendLogTest, TooLittleMemoryForTheStaticValuesIsFatal) {
  boot(3 * 256 - 1);
  EXPECT_FALSE(fits);
  EXPECT_THAT(rig.events(), ElementsAre(event(6, "FATAL ERROR: Not Enough RAM available for DataLogM block values")));
}

TEST_F(TrendLogTest, StopWinsOverStartAndADisabledLogDoesNothing) {
  boot();
  start = stop = true;
  run(50);
  // start is still true here, so only the disabled log keeps a collection from beginning.
  stop = enable = false;
  pressPrint();
  EXPECT_FALSE(collecting);
  EXPECT_THAT(rig.disk.operations, Not(Contains("create")));
}

TEST_F(TrendLogTest, AFailedPrintIsShownAndKeepsThePreviousFile) {
  boot();
  reload();
  rig.folder.write("TREND_DLOG1.log", "previous");
  const auto expectFailure = [&](const std::string& message) {
    pressPrint();
    // Taking the events out leaves the next case with its own alone.
    EXPECT_THAT(std::exchange(rig.events(), {}), ElementsAre(event(3, message)));
    EXPECT_TRUE(failed);
    EXPECT_EQ(rig.folder.read("TREND_DLOG1.log"), "previous");
    EXPECT_FALSE(rig.folder.has("TREND_DLOG1.tmp"));
  };
  // The number is how many operations pass before the fault, so this one strikes the second.
  rig.disk.inject(support::DiskFault::FailOnce, 1);
  expectFailure("Unable to open DATA_LOG_M file for writing");
  rig.disk.inject(support::DiskFault::Full);
  expectFailure("ERROR:  Insufficient disk space for DATA_LOG_M print file");
  rig.disk.inject(support::DiskFault::Full, 3);
  expectFailure("ERROR:  Error saving DATA_LOG_M print file");
  rig.disk.repair();

  // The command is raised by hand to stop the print midway. pressPrint in expectFailure then finds
  // it already true, so no second print begins. The 7 ms decide which part is being written, and
  // so which message appears.
  print = true;
  ASSERT_TRUE(rig.runUntil([&] { return rig.folder.has("TREND_DLOG1.tmp"); }));
  rig.runFor(7ms);
  stopPrint = true;
  expectFailure("ERROR:  Error writing DATA_LOG_M statically configured integer values");

  // The stop command must be withdrawn before a print can succeed, and that success clears failed.
  stopPrint = false;
  EXPECT_FALSE(printed()["Speed"].samples.empty());
  EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace kest::persistence
