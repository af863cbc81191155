/*
 * Gives command lines to a Console over a started test unit and compares the text that comes back,
 * be it output or the message of a Mistake. Time is that of the unit's event queue, which commands
 * such as run and until move on, so tests can check to the millisecond how long a command took, or
 * that it took none. Tests that need the module to stop first set its stop permissive, without
 * which a stop is refused. The fsync defined here replaces the library's for the whole test
 * program, so that a test can make the sync of a folder fail.
 */
#include "host/console/console.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <array>
#include <cerrno>
#include <sstream>

#include "host/console/mistake.h"
#include "module/system_values.h"
#include "support/idle_program.h"
#include "support/unit.h"

namespace {

// Holds for the whole test program, not for one fixture, so the test that sets it must clear it
// again.
bool failFolderSyncs = false;

}  // namespace

// Fails to force a folder to the disk, as a file system that has lost its journal does.
extern "C" int fsync(int fd) {
  struct stat status {};
  // Syncs of plain files still go through, so a save gets as far as writing its file and fails at
  // the folder. EIO is what the console then words as "Input/output error".
  if (failFolderSyncs && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    errno = EIO;
    return -1;
  }
  // Goes to the kernel directly, since a call of fsync by name would end up in this function
  // again.
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace kest::host {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;

// The order of the members matters: the unit is given the address of program, and the console is
// built from the unit's controller and from out, so each must be declared after what it uses.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(unit.controller.start()); }

  // What a command prints, or its mistake.
  std::string answer(const std::string& line) {
    // Emptied for each command, so an answer holds that command's text alone. A mistake is added
    // behind whatever the command printed before it failed, so a test that expects just the
    // mistake also shows that nothing was printed first.
    out.str("");
    try {
      console.execute(line);
    } catch (const Mistake& mistake) {
      out << mistake.what();
    }
    return out.str();
  }

  const Program program = support::idleProgram();
  support::Unit unit{{.program = &program}};
  std::ostringstream out;
  // The last argument tells the console when to end; here it does not ask for that.
  Console console{unit.controller, out, [] { return false; }};
};

TEST_F(ConsoleTest, AnswersAndRefuses) {
  // The limits are tried from both sides: 12.3 is 0.3 away from 12, so a tolerance of 0.31 passes
  // and one of 0.29 fails. 12.3 as a 32-bit real is slightly more than 12.3 in double precision,
  // so the typed number has to be rounded in the same way, or == 12.3 would fail and > 12.3 would
  // hold. Numbers too large or too small for 32 bits are refused rather than turned into infinity
  // or zero.
  const std::pair<std::string, std::string> dialogue[] = {
      {"  # nothing", ""},
      {"set board.analog_in.2 12.3  # mA", ""},
      {"set CNFG_SIO.COMM1_PORT.BAUD 0xC", ""},
      {"get board.analog_in.2 CNFG_SIO.COMM1_PORT.BAUD \"_SYS_VARS.OSRelease Date\"",
       "board.analog_in.2 = 12.3\nCNFG_SIO.COMM1_PORT.BAUD = 12\n_SYS_VARS.OSRelease Date = \"5/15/2022\"\n"},
      {"names CNFG_SIO.COMM1_PORT.BA", "CNFG_SIO.COMM1_PORT.BAUD\tinteger\t_RNone\t8\t1\t12\n"},
      {"names _SYS_VARS.Os", "_SYS_VARS.OsVersion\ttext\t\n"},  // the identity has no rate group
      {"names CNFG_SIO.COMM1_PORT.BAUDS", "expected a name that begins with CNFG_SIO.COMM1_PORT.BAUDS, found none"},
      {"expect board.analog_in.2 == 12.3", ""},
      {"expect board.analog_in.2 == 12 0.31", ""},
      {"expect board.analog_in.2 <= 12 0.31", ""},
      {"expect board.analog_in.2 == 12 0.29", "expected board.analog_in.2 == 12 give or take 0.29, found 12.3"},
      {"expect board.analog_in.2 > 12.3", "expected board.analog_in.2 > 12.3, found 12.3"},
      {"expect \"_SYS_VARS.OSRelease Date\" != \"a # \\\"\"", ""},
      {"expect \"_SYS_VARS.OSRelease Date\" < \"L\"", "expected == or != for a text, found <"},
      {"expect board.estop = 0", "expected one of == != < <= > >=, found ="},
      {"expect board.estop == 0 1", "expected no tolerance for a boolean, found 1"},
      {"expect \"_SYS_VARS.OSRelease Date\" == \"x\" 1", "expected no tolerance for a text, found 1"},
      {"until board.estop == 1 0.5", "expected board.estop == 1 within 0.5 s, found 0"},
      {"set CNFG_SIO.COMM1_PORT.BAUD 13", "expected 1 to 12 for CNFG_SIO.COMM1_PORT.BAUD, found 13"},
      {"set CNFG_SIO.COMM1_PORT.BAUD 2.5", "expected an integer, found 2.5"},
      {"set board.analog_in.2 nan", "expected a real number, found nan"},
      {"set board.analog_in.2 1e39",
       "expected a real number within the range of a 32-bit real (at most 3.4028235e+38 in size), found 1e39"},
      {"set board.analog_in.2 -1e-50",
       "expected a real number within the range of a 32-bit real (0, or at least 1e-45 in size), found -1e-50"},
      {"set CNFG_SETPT.QT_RATED 99999999", "expected 1 to 35000 for CNFG_SETPT.QT_RATED, found 99999999"},
      {"set ALARMS.ALM_FO.IN_1 \"ab\\x00c\"", "expected a text without a zero byte, found \"ab\\x00c\""},
      {"set ALARMS.ALM_FO.IN_1 \"" + std::string(39, 'x') + "\"",
       "expected a text of at most 38 characters, found \"" + std::string(39, 'x') + "\""},
      {"set ALARMS.ALM_FO.IN_1 \"" + std::string(38, 'x') + "\"", ""},
      {"expect ALARMS.ALM_FO.IN_1 == \"" + std::string(38, 'x') + "\"", ""},
      {"expect ALARMS.ALM_FO.IN_1 != \"" + std::string(39, 'x') + "\"", ""},
      {"set board.estop 2", "expected 0 or 1, found 2"},
      {"set board.contact.20 -1", "expected 0 or 1, found -1"},
      {"set board.key.RESET 0.5", "expected 0 or 1, found 0.5"},
      {"set board.analog_in.8 -5", "expected -1.13 to 26.13 for board.analog_in.8, found -5"},
      {"set board.analog_in.8 1000", "expected -1.13 to 26.13 for board.analog_in.8, found 1000"},
      {"set board.analog_in.8 -1.13", ""},
      {"set board.analog_in.8 26.13", ""},
      {"set board.relay.1 1", "expected a tunable or a board input, found board.relay.1, which is read-only"},
      {"expect CNFG_SIO.COMM1_PORT.BAUD == 12", ""},
      {"get \"open", "expected a closing quote, found the end of the line"},
      {"run -1", "expected a number of seconds from 0 to 1e9, found -1"},
      {"run", "expected run SECONDS, found 0 arguments"},
      {"jump\x01", "expected a command (see help), found \"jump\\x01\""},
      {"call nothing", "expected a shell function (see help), found nothing"},
      {"start", "expected a stopped module, found a started one"},
      {"stop",
       "expected the module to stop, found that the application withholds its stop permissive: trip the turbine and "
       "wait for a standstill"},
  };
  // One unit answers all the lines, so their order counts. The baud setting becomes 12 at the
  // start and must still be 12 after 13 and 2.5 have been refused. The stop at the end is refused
  // because this test has not set the permissive.
  for (const auto& [line, expected] : dialogue) EXPECT_EQ(answer(line), expected) << line;
  // The first name is a good one, yet the answer starts with the mistake: get prints no value
  // unless it knows all the names.
  EXPECT_THAT(answer("get board.estop board.estopp"),
              StartsWith("expected a known name, found board.estopp (nearest: board.estop, "));
}

TEST_F(ConsoleTest, ACanOpenImageDumpThatFindsNoImageSaysWhy) {
  const auto dump = [&](int controller) {
    // The dump goes to the unit's console and not to out, which is why the answer itself is empty.
    // Clearing it first leaves this dump alone in it, and the lambda returns a copy, which the
    // next clearing does not touch.
    unit.console.clear();
    EXPECT_EQ(answer("call CanOpenImageDump " + std::to_string(controller)), "");
    return unit.console;
  };
  EXPECT_EQ(dump(2), "The network on CANopen controller 2 has not opened.\n");
  // Gives the network on controller 2 the time to open; the same dump then prints its image.
  EXPECT_EQ(answer("run 4"), "");
  EXPECT_THAT(dump(2), StartsWith("ImageIdx - 1\nCanOpenImage->RemotePort - 0\nCanOpenImage->Open - 1\n"));
  EXPECT_EQ(dump(7), "There is no CANopen controller 7: network 1 is on 0 and network 3 on 2.\n");
}

TEST_F(ConsoleTest, UntilEndsOnTheTickAtWhichItHolds) {
  const Time begin = unit.queue.now();
  // The contact changes 1235 ms from now, in the middle of the first until. That one ends there
  // instead of using up its 10 s, the second holds at once and takes no time, and run adds 2500
  // ms, which makes 3735 ms.
  unit.queue.post(1235ms, [&] { unit.controller.board.setEstop(true); });
  EXPECT_EQ(answer("until board.estop == 1 10"), "");
  EXPECT_EQ(answer("until board.estop == 1 0"), "");
  EXPECT_EQ(answer("run 2.5"), "");
  EXPECT_EQ(unit.queue.now() - begin, 3735ms);
}

TEST_F(ConsoleTest, ARestartKeepsBoardInputsButNoUnsavedSetting) {
  // Without the permissive the stop below would be refused, as the end of AnswersAndRefuses shows.
  unit.controller.module().values()[module::systemInfo().permissive] = true;
  for (const char* line : {"set board.contact.3 1", "set CNFG_SIO.COMM1_PORT.BAUD 9", "run 1", "stop"}) {
    EXPECT_EQ(answer(line), "") << line;
  }
  EXPECT_EQ(answer("set CNFG_SIO.COMM1_PORT.BAUD 7"), "expected a started module, found a stopped one");
  // The contact comes through the restart, while the 9 that was not saved gives way to 8, the
  // value that a fresh unit has.
  for (const char* line : {"start", "expect board.contact.3 == 1", "expect CNFG_SIO.COMM1_PORT.BAUD == 8"}) {
    EXPECT_EQ(answer(line), "") << line;
  }
}

// A restart that the module asks for may wait on the disk for any time, so nothing that needs the module waits for it.
TEST_F(ConsoleTest, WhileARestartGoesOnRefusesAtOnceAllButGetAndAnUnloadedSetting) {
  unit.controller.module().values()[module::systemInfo().permissive] = true;
  EXPECT_EQ(answer("run 1"), "");
  unit.controller.call([](module::Module& module) {
    module.platform().events.SendAppEvent(platform::AppEventCode::Reset, "Resetting Control");
  });
  // The event only asks for a restart; the queue has to run before the restart begins.
  ASSERT_TRUE(unit.queue.runUntil([&] { return unit.controller.isRestarting(); }, 1s));
  const std::string refused = "expected a started module, found one whose restart goes on";
  const std::pair<std::string, std::string> dialogue[] = {
      {"set CNFG_SIO.COMM1_PORT.BAUD 9", refused},
      {"save", refused},
      {"call CanOpenImageDump 2", refused},
      {"stop", refused},
      {"start", "expected a stopped module, found one whose restart goes on"},
      {"get CNFG_SIO.COMM1_PORT.BAUD", "CNFG_SIO.COMM1_PORT.BAUD = 8\n"},
  };
  const Time refusedAt = unit.queue.now();
  for (const auto& [line, expected] : dialogue) EXPECT_EQ(answer(line), expected) << line;
  // None of the answers above may let time pass, not even the refusals of save and stop.
  EXPECT_EQ(unit.queue.now(), refusedAt);

  // From the end of the stop until the new module has loaded the file, a setting is no setting of the unit's.
  const std::string unloaded =
      "expected the setting CNFG_SIO.COMM1_PORT.BAUD, found that the restart goes on and the settings are not loaded "
      "yet";
  // The restart passes through both states in this order: first the old module is stopped, then
  // the new one counts as started while the restart still goes on. Settings must be refused in
  // both.
  for (const bool started : {false, true}) {
    ASSERT_TRUE(unit.queue.runUntil([&] { return unit.controller.isStarted() == started; }, 30s));
    ASSERT_TRUE(unit.controller.isRestarting());
    // The comparisons with 0 would succeed silently if the console read a setting that stands at
    // zero until it is loaded. In the first line board.estop could be read, but the setting beside
    // it makes the whole get fail.
    for (const char* line : {"get board.estop CNFG_SIO.COMM1_PORT.BAUD", "expect CNFG_SIO.COMM1_PORT.BAUD == 0",
                             "until CNFG_SIO.COMM1_PORT.BAUD == 0 1"}) {
      EXPECT_EQ(answer(line), unloaded) << line;
    }
    // The rest is the new module's, whether its start has given it or not.
    EXPECT_THAT(answer("get board.estop \"_SYS_VARS.OSRelease Date\""),
                StartsWith("board.estop = 0\n_SYS_VARS.OSRelease Date = \""));
  }

  ASSERT_TRUE(unit.queue.runUntil([&] { return !unit.controller.isRestarting(); }, 30s));
  EXPECT_TRUE(unit.controller.isStarted());
  for (const char* line : {"set CNFG_SIO.COMM1_PORT.BAUD 9", "expect CNFG_SIO.COMM1_PORT.BAUD == 9"}) {
    EXPECT_EQ(answer(line), "") << line;
  }
}

// The line comes from a task more urgent than the restart's, which has yet to return when a command follows it. Before
// that line the restart's start is refused at once.
TEST_F(ConsoleTest, ACommandThatFollowsTheLineThatTheApplicationRunsFindsTheRestartOver) {
  unit.controller.module().values()[module::systemInfo().permissive] = true;
  EXPECT_EQ(answer("run 1"), "");
  FiberKernel& kernel = unit.controller.kernel;
  platform::TaskId restart = platform::TaskId::None;
  std::string heldAt;
  // Holds the restart's task back at the moment of either line, so that the test can give a
  // command exactly there. Other lines pass by without effect. The task is looked up by name each
  // time, and heldAt tells the test which line was reached last.
  unit.onReport = [&](const std::string& line) {
    if (line != "state 8: Application is initializing" && line != "state 9: Application is running") return;
    restart = kernel.taskNameToId("tRestart");
    kernel.withhold(restart, true);
    heldAt = line;
  };
  unit.controller.call([](module::Module& module) {
    module.platform().events.SendAppEvent(platform::AppEventCode::Reset, "Resetting Control");
  });
  ASSERT_TRUE(unit.queue.runUntil([&] { return !heldAt.empty(); }, 30s));
  ASSERT_EQ(heldAt, "state 8: Application is initializing");
  const Time refusedAt = unit.queue.now();
  // The restart's task is withheld here, so a stop that waited for it could not end.
  EXPECT_EQ(answer("stop"), "expected a started module, found one whose restart goes on");
  EXPECT_EQ(unit.queue.now(), refusedAt);
  // Without this the restart would stay where it is and the line of state 9 would not come.
  kernel.withhold(restart, false);

  ASSERT_TRUE(unit.queue.runUntil([&] { return heldAt == "state 9: Application is running"; }, 30s));
  ASSERT_TRUE(unit.controller.isRestarting());
  // The task may run again but has had no turn yet, since the queue has not run in between. The
  // set below therefore meets a restart that is still going on and has to see it through by
  // itself.
  kernel.withhold(restart, false);

  EXPECT_EQ(answer("set CNFG_SIO.COMM1_PORT.BAUD 9"), "");
  EXPECT_FALSE(unit.controller.isRestarting());
  EXPECT_EQ(answer("stop"), "");
  EXPECT_FALSE(unit.controller.isStarted());
}

// The permissive may fall in the second between a tool's reset and the request that it makes.
TEST_F(ConsoleTest, ARestartWhoseStopIsRefusedLeavesTheModuleAtWork) {
  unit.controller.module().values()[module::systemInfo().permissive] = false;
  EXPECT_EQ(answer("set CNFG_SIO.COMM1_PORT.BAUD 9"), "");  // unsaved, so a restart would lose it
  EXPECT_EQ(answer("run 1"), "");
  unit.controller.call([](module::Module& module) {
    module.platform().events.SendAppEvent(platform::AppEventCode::Reset, "Resetting Control");
  });
  ASSERT_TRUE(unit.queue.runUntil([&] { return !unit.controller.isRestarting(); }, 30s));
  // The 9 is the proof that the old module is still at work, for a restart would have brought back
  // 8. The set that follows shows that settings are no longer refused on account of the restart.
  EXPECT_EQ(answer("get CNFG_SIO.COMM1_PORT.BAUD"), "CNFG_SIO.COMM1_PORT.BAUD = 9\n");
  EXPECT_EQ(answer("set CNFG_SIO.COMM1_PORT.BAUD 10"), "");
  EXPECT_EQ(
      answer("stop"),
      "expected the module to stop, found that the application withholds its stop permissive: trip the turbine and "
      "wait for a standstill");
}

TEST_F(ConsoleTest, ASaveWhoseFolderCouldNotBeSyncedSaysThatItWasWritten) {
  unit.controller.module().values()[module::systemInfo().permissive] = true;
  EXPECT_EQ(answer("set CNFG_SIO.COMM1_PORT.BAUD 9"), "");
  failFolderSyncs = true;
  EXPECT_EQ(answer("save"),
            "expected the tunables to be saved, found that their file was written but may not survive a power cut: "
            "Input/output error");
  // Cleared before the module stops and starts, so that only the save has met the failing disk.
  // Since a restart drops what was not saved, the 9 at the end must have been read from the file.
  failFolderSyncs = false;
  for (const char* line : {"stop", "start", "expect CNFG_SIO.COMM1_PORT.BAUD == 9"})
    EXPECT_EQ(answer(line), "") << line;
}

// Time passes on, until the power goes off.
TEST_F(ConsoleTest, TheEndOfInputIsSaidOnce) {
  std::array<int, 2> pipe{};
  ASSERT_EQ(::pipe(pipe.data()), 0);
  const std::string lines = "get board.estop\nset board.estop 2\n";
  // Both lines fit into the pipe, so the write returns although nobody reads yet. Closing this end
  // afterwards is what gives the console an end of input.
  ASSERT_EQ(::write(pipe[1], lines.data(), lines.size()), std::ssize(lines));
  ::close(pipe[1]);
  const Time end = unit.queue.now() + 3s;
  // A console of its own, because the fixture's is not told to end and serve would not return.
  // This one ends 3 s on.
  Console served(unit.controller, out, [&] { return unit.queue.now() >= end; });
  std::ostringstream errors;
  served.serve(pipe[0], errors);
  ::close(pipe[0]);
  EXPECT_EQ(out.str(), "board.estop = 0\n");
  // The whole text is compared, so a notice repeated during the remaining seconds would fail the
  // test. The mistake in the second line is reported here and not in out, and it does not end the
  // console.
  EXPECT_EQ(errors.str(),
            "error: expected 0 or 1, found 2\n"
            "kest: the console has closed at the end of its input; the controller runs on until Ctrl-C or SIGTERM\n");
  EXPECT_GE(unit.queue.now(), end);
}

TEST_F(ConsoleTest, AMistakeInAnIncludedFileNamesItsOwnLine) {
  const std::string folder = unit.folder.path();
  std::filesystem::create_directory(folder + "/parts");
  unit.folder.write("outer.kest", "include parts/middle.kest\nset board.estop 1\n");
  // The name is taken from the folder of the file that holds it, so inner.kest is looked for in
  // parts. The last line lacks its line end and must be carried out all the same.
  unit.folder.write("parts/middle.kest", "\ninclude inner.kest");
  unit.folder.write("parts/inner.kest", "run 1\r\n\r\nexpect board.estop == 1\r\n");
  EXPECT_EQ(answer("include " + folder + "/outer.kest"),
            folder + "/parts/inner.kest:3: expected board.estop == 1, found 0");
  // The mistake ends the outer files too: the second line of outer.kest, which would set the
  // contact, is not reached.
  EXPECT_FALSE(unit.controller.board.estop());

  // The three bytes in front are the UTF-8 byte order mark, which must not become part of the
  // first command.
  unit.folder.write("marked.kest", "\xEF\xBB\xBFset board.estop 1\n");
  EXPECT_EQ(answer("include " + folder + "/marked.kest"), "");
  EXPECT_TRUE(unit.controller.board.estop());

  // The file includes itself, so without a limit on the depth the include would not come to an
  // end.
  unit.folder.write("loop.kest", "include loop.kest\n");
  EXPECT_THAT(answer("include " + folder + "/loop.kest"), HasSubstr("loop.kest:1: expected includes at most 32 deep"));
  EXPECT_THAT(answer("include " + folder), HasSubstr("Is a directory"));
}

}  // namespace
}  // namespace kest::host
