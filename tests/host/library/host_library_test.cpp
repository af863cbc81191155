#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "support/rig.h"

namespace {

bool failNextModeChange = false;

}  // namespace

// Fails the next change of a file's mode, as a file system without modes does.
extern "C" int fchmod(int fd, mode_t mode) noexcept {
  if (std::exchange(failNextModeChange, false)) {
    errno = EPERM;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

namespace kest::host {
namespace {

TEST(HostLibrary, KeepsGoodNetworkSettingsOverARestart) {
  support::Rig rig;
  EXPECT_TRUE(rig.library.HVIPSet(2, "10.1.2.3"));
  EXPECT_FALSE(rig.library.HVIPSet(2, "10.1.2.256"));
  EXPECT_FALSE(rig.library.HVMaskSet(3, "255.0.0.0"));
  EXPECT_EQ(rig.library.HVGatewayGet(0), "");
  EXPECT_TRUE(rig.library.HVGatewaySet(0, "10.0.0.254"));
  rig.restart();
  EXPECT_EQ(rig.library.HVNetworkAddrGet(2), 0x0A010203);
  EXPECT_EQ(rig.library.HVGatewayGet(0), "10.0.0.254");
}

TEST(HostLibrary, PrintsEachReportAndLogLineOnce) {
  support::Rig rig;
  rig.library.options.onReport = nullptr;
  rig.library.print("Accepted\n");
  rig.library.HVLogPMMsg("Accepted\n");
  rig.library.HVLogPMMsg("100%s");
  rig.platform().events.SendAppState(platform::AppStateCode::Running, "Application is running");
  rig.platform().events.SendAppEvent(platform::AppEventCode::Error, "Slip\n");
  rig.events();
  EXPECT_EQ(rig.console, "Accepted\n100%s\nstate 9: Application is running\nevent 6: Slip\n");
}

TEST(HostFileSystem, ATaskCanBeDeletedAtAnyPointOfPacedFileWork) {
  support::Rig rig({.paced = true});
  platform::Files& files = rig.platform().files;
  for (int points = 1; points <= 4; ++points) {
    rig.disk.operations.clear();
    const auto task = rig.spawn([&] {
      const auto file = files.HVOS_CreateFileRW("a");
      files.HVOS_WriteFile(file, "whole");
      files.syncFile(file);
      files.HVOS_CloseFile(file);
    });
    // The disk counts an operation as it is asked for, but the host may first let a due tick come, and a task deleted
    // there never starts the work: wait until the work is on the helper thread.
    ASSERT_TRUE(rig.runUntil([&] { return std::ssize(rig.disk.operations) == points && rig.kernel.isOffloading(); }));
    EXPECT_TRUE(rig.kernel.taskDelete(task));
    // The step under way is not waited for, but ends on its own.
    const std::string written = points > 1 ? "whole" : "";
    for (int k = 0; k < 10'000 && rig.folder.read("a") != written; ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(rig.folder.read("a"), written);
  }
}

TEST(HostFileSystem, AFileThatCannotBeMadePrivateIsNotLeftBehind) {
  support::Rig rig;
  platform::Files& files = rig.platform().files;
  failNextModeChange = true;
  EXPECT_EQ(files.HVOS_CreateFileRW("new", platform::FileMode::OwnerOnly), platform::FileId::None);
  EXPECT_FALSE(rig.folder.has("new"));

  rig.folder.write("old", "");
  failNextModeChange = true;
  EXPECT_EQ(files.HVOS_CreateFileRW("old", platform::FileMode::OwnerOnly), platform::FileId::None);
  EXPECT_TRUE(rig.folder.has("old"));  // which this did not make
  EXPECT_NE(files.HVOS_CreateFileRW("new", platform::FileMode::OwnerOnly), platform::FileId::None);
}

}  // namespace
}  // namespace kest::host
