#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>

#include "host/controller/controller.h"
#include "support/temporary_folder.h"

namespace {

// A disk that takes its time over each fsync, or that stalls in one until it is let go: in any, or in a folder's only.
std::atomic<int> syncsBegun = 0;
std::atomic<int> syncSeconds = 0;
std::atomic<bool> syncsStall = false;
std::atomic<bool> folderSyncsStall = false;

bool isFolder(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

extern "C" int fsync(int fd) {
  ++syncsBegun;
  std::this_thread::sleep_for(std::chrono::seconds(syncSeconds));
  while (syncsStall || (folderSyncsStall && isFolder(fd))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace kest::host {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr std::string_view kSetting = "DATALOG_SLOW.LOAD_50.IN_2";

class PowerOffTest : public testing::Test {
 protected:
  void SetUp() override { powerOn(); }
  void TearDown() override {
    syncSeconds = 0;
    syncsStall = false;
    folderSyncsStall = false;
  }

  void powerOn() {
    controller.reset();
    controller.emplace(queue.emplace(), ControllerOptions{.stateFolder = folder.path(),
                                                          .library = {.console = [](std::string_view) {}}});
    ASSERT_TRUE(controller->start());
    queue->runFor(2s);
  }
  Slot setting() { return Directory(controller->module().tables()).resolve(kSetting)->slot; }
  // Tunes the setting and begins to save it on the paced clock, which the disk's time then takes from.
  void beginSave(float value) {
    controller->call([&](module::Module& module) { EXPECT_TRUE(module.tune(setting(), value)); });
    queue->pace();
    syncsBegun = 0;
    controller->kernel.taskSpawn("tSave", FiberKernel::kCallerPriority, 0,
                                 [this] { controller->module().update_ee(); });
    ASSERT_TRUE(queue->runUntil([] { return syncsBegun > 0; }, 60s));
  }
  std::filesystem::path tunablesFile() { return folder.path() / controller->module().tunablesFile(); }
  std::filesystem::path eventLog() { return folder.path() / persistence::EventLog::kFileName; }
  // As a rate group gives it, with no time passing before the power-off.
  void raiseEvent(const char* descriptor) {
    controller->module().field().eventLog.SendEventlogEntry(HVTime{}, descriptor);
  }

  support::TemporaryFolder folder;
  std::optional<EventQueue> queue;
  std::optional<Controller> controller;
};

// The file's sync and then the folder's take 6 s each, so the whole save takes longer than any one step may.
TEST_F(PowerOffTest, WaitsForASaveAsLongAsTheDiskGetsOn) {
  syncSeconds = 6;
  beginSave(42.5f);
  const PowerOff off = controller->powerOff();
  EXPECT_TRUE(off.finished);
  EXPECT_THAT(off.unwritten, IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(tunablesFile().concat(".tmp")));

  syncSeconds = 0;
  powerOn();
  EXPECT_EQ(controller->module().values().at<float>(setting()), 42.5f);
}

TEST_F(PowerOffTest, GivesUpOnAStalledDiskAndNamesWhatItLeavesUnwritten) {
  syncsStall = true;
  beginSave(42.5f);
  const PowerOff off = controller->powerOff();
  syncsStall = false;
  EXPECT_FALSE(off.finished);
  const std::filesystem::path file = tunablesFile();
  EXPECT_THAT(off.unwritten, ElementsAre(file, std::filesystem::path(file).concat(".tmp")));
  EXPECT_THAT(off.notDurable, IsEmpty());
}

// The new file has its name by then, so a restart loads it; only a power cut could still bring the old one back.
TEST_F(PowerOffTest, GivesUpOnAStalledFolderAndSaysThatTheFileIsWrittenButNotForSure) {
  folderSyncsStall = true;
  beginSave(42.5f);
  const PowerOff off = controller->powerOff();
  folderSyncsStall = false;
  EXPECT_FALSE(off.finished);
  EXPECT_THAT(off.unwritten, IsEmpty());
  EXPECT_THAT(off.notDurable, ElementsAre(tunablesFile()));

  powerOn();
  EXPECT_EQ(controller->module().values().at<float>(setting()), 42.5f);
}

// An event that the log has been given stands for file work, though no write of it has begun yet.
TEST_F(PowerOffTest, LetsTheEventLogWriteTheEventsThatItHasBeenGiven) {
  raiseEvent("ALARMS.ANY,Raised as the power goes off,,1");
  const PowerOff off = controller->powerOff();
  EXPECT_TRUE(off.finished);
  EXPECT_THAT(off.unwritten, IsEmpty());
  std::stringstream log;
  log << std::ifstream(eventLog()).rdbuf();
  EXPECT_THAT(log.str(), HasSubstr("Raised as the power goes off"));
}

// A folder in the way fails every open of the log, so the events that it holds go with the program.
TEST_F(PowerOffTest, NamesTheEventLogThatHoldsEventsItCannotWrite) {
  std::filesystem::remove(eventLog());
  std::filesystem::create_directory(eventLog());
  raiseEvent("ALARMS.ANY,Raised while the log fails,,1");
  queue->runFor(1s);
  const PowerOff off = controller->powerOff();
  EXPECT_THAT(off.unwritten, ElementsAre(eventLog()));
}

}  // namespace
}  // namespace kest::host
