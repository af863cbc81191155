/*
 * Checks the platform's file calls: the write cache, the turnover of log files, modes, refused
 * paths and what a power cut leaves. Tests act through files and then look at the real folder
 * through rig.folder, which shows what has left the cache. Disk faults are injected beforehand,
 * and the count of open files shows whether a failed call gave its descriptor back.
 */
#include <gmock/gmock.h>

#include "support/rig.h"

namespace kest::platform {
namespace {

using support::DiskFault;
using testing::ElementsAre;
using testing::MatchesRegex;

struct FilesTest : testing::Test {
  bool write(FileId file, size_t count, char filler = 'x') {
    return files.HVOS_WriteFile(file, std::string(count, filler));
  }
  // Reads the folder directly, so bytes still in the cache do not count.
  size_t sizeOf(std::string_view name) const { return rig.folder.read(name).size(); }

  support::Rig rig;
  Files& files = rig.platform().files;
};

TEST_F(FilesTest, CacheHoldsWritesUntilItOverflowsAndKeepsTheirOrder) {
  const FileId file = files.HVOS_CreateFileWrite("a");
  EXPECT_TRUE(write(file, 100'000, 'a'));
  EXPECT_EQ(sizeOf("a"), 0);
  // 100,000 + 131,071 bytes exceed the cache of 131,072, so the first write goes to disk and the
  // second takes its place in the cache.
  EXPECT_TRUE(write(file, 131'071, 'b'));
  EXPECT_EQ(sizeOf("a"), 100'000);
  // A write as large as the whole cache goes straight to disk, but the cached bytes must go before
  // it to keep the order.
  EXPECT_TRUE(write(file, 131'072, 'c'));
  EXPECT_EQ(sizeOf("a"), 100'000 + 131'071 + 131'072);
  EXPECT_TRUE(write(file, 1, 'd'));
  EXPECT_TRUE(files.HVOS_CloseFile(file));
  // Compared as a plain condition, so that a failure does not print 362,144 characters.
  EXPECT_TRUE(rig.folder.read("a") ==
              std::string(100'000, 'a') + std::string(131'071, 'b') + std::string(131'072, 'c') + "d");
}

TEST_F(FilesTest, OneFileAtATimeIsCached) {
  const FileId first = files.HVOS_CreateFileWrite("first");
  write(first, 1);
  write(files.HVOS_CreateFileWrite("second"), 2);
  // The first file holds the cache, so the second is written directly.
  EXPECT_EQ(sizeOf("first"), 0);
  EXPECT_EQ(sizeOf("second"), 2);

  files.HVOS_CloseFile(first);
  const FileId third = files.HVOS_CreateFileWrite("third");
  write(third, 3);
  // Closing the first file has freed the cache for the third.
  EXPECT_EQ(sizeOf("third"), 0);
  EXPECT_TRUE(files.syncFile(third));
  EXPECT_EQ(sizeOf("third"), 3);
}

TEST_F(FilesTest, AFailedOrShortFlushFailsThatWriteLaterOnesAndTheClose) {
  for (const DiskFault fault : {DiskFault::FailOnce, DiskFault::Full}) {
    const FileId file = files.HVOS_CreateFileWrite("a");
    EXPECT_TRUE(write(file, 100'000));
    rig.disk.inject(fault);
    // The two writes together overflow the cache, so this one runs into the fault while flushing
    // the first.
    EXPECT_FALSE(write(file, 100'000));
    rig.disk.repair();
    // The disk works again, but bytes from the middle are lost. Accepting more would leave a file
    // with a gap, so the failure sticks until the close, even for a write too large for the cache.
    EXPECT_FALSE(write(file, 1));
    EXPECT_FALSE(write(file, 200'000));
    EXPECT_FALSE(files.HVOS_CloseFile(file));
  }
  // A close that returns false still gives up the descriptor.
  EXPECT_EQ(rig.fileSystem.openCount(), 0);
}

TEST_F(FilesTest, LogIsAppendedToUntilItReachesItsLimit) {
  rig.folder.write("log", std::string(1023, 'a'));
  rig.folder.write("bak", "older");
  for (const char* line : {"b", "c"}) {
    // The limit is in units of 1024 bytes and is checked on opening. At 1023 bytes the log is
    // still appended to, and "b" brings it to 1024. The next open then moves it over the older
    // backup and starts a new one for "c".
    const FileId log = files.HVOS_OpenLogFileForAppending("log", "bak", 1);
    EXPECT_TRUE(files.HVOS_WriteFile(log, line));
    files.HVOS_CloseFile(log);
  }
  EXPECT_EQ(rig.folder.read("bak"), std::string(1023, 'a') + "b");
  EXPECT_EQ(rig.folder.read("log"), "c");
}

TEST_F(FilesTest, NoFailureEmptiesALog) {
  // Exactly at the limit, so that each open has to move the log.
  const std::string lines(1024, 'a');
  size_t after = 0;
  do {
    rig.folder.write("log", lines);
    rig.folder.write("bak", "older");
    rig.disk.inject(DiskFault::FailOnce, after++);
    const FileId log = files.HVOS_OpenLogFileForAppending("log", "bak", 1);
    // Either the lines have become the backup, or both files are as before. No step may lose the
    // lines.
    EXPECT_TRUE(rig.folder.read("bak") == lines ||
                (rig.folder.read("log") == lines && rig.folder.read("bak") == "older"));
    // One file is open if the call returned one, and none if it failed.
    EXPECT_EQ(rig.fileSystem.openCount(), log != FileId::None);
    if (log != FileId::None) files.HVOS_CloseFile(log);
  } while (rig.disk.struck());
  // The last round was not struck, so this proves that at least four operations were.
  EXPECT_GT(after, 4);
}

TEST_F(FilesTest, ReadsCopiesRenamesAndDeletes) {
  const std::string content(2500, 'z');
  rig.folder.write("a", content);
  EXPECT_TRUE(files.HVOS_CreateDirectory("sub"));
  EXPECT_FALSE(files.HVOS_CreateDirectory("sub"));
  EXPECT_TRUE(files.HVOS_CopyFile("a", "sub/b"));
  EXPECT_TRUE(files.HVOS_RenameFile("sub/b", "sub/c"));

  const FileId file = files.HVOS_OpenFileRead("sub/c");
  std::array<uint8_t, 2000> buffer;
  EXPECT_EQ(files.HVOS_GetFileSize(file), 2500);
  EXPECT_TRUE(files.HVOS_ReadFile(file, buffer));
  // Just 500 of the 2500 bytes are left, and HVOS_ReadFile() succeeds only if it can fill the
  // buffer. HVOS_ReadFileBytes() below returns what there is.
  EXPECT_FALSE(files.HVOS_ReadFile(file, buffer));
  EXPECT_TRUE(files.HVOS_seek(file, SeekTo::End, -7));
  EXPECT_EQ(files.HVOS_ReadFileBytes(file, buffer), 7);
  EXPECT_FALSE(write(file, 1));

  // The directory still holds "c", which goes with it, as the empty folder at the end shows.
  EXPECT_TRUE(files.HVOS_DeleteDirectory("sub"));
  EXPECT_TRUE(files.HVOS_DeleteFile("a"));
  EXPECT_FALSE(files.HVOS_DeleteFile("a"));
  EXPECT_TRUE(std::filesystem::is_empty(rig.folder.path()));
}

TEST_F(FilesTest, ModesAndChangeTimes) {
  namespace fs = std::filesystem;
  const fs::path path = rig.folder.path() / "secret";
  rig.folder.write("secret", "left over");
  // The file exists already, so its old content must not keep the new mode from being applied.
  const FileId file = files.HVOS_CreateFileWrite("secret", FileMode::OwnerOnly);
  EXPECT_TRUE(files.HVOS_SetFileAttributes(file, FileAttribute::ReadOnly));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0400));
  EXPECT_TRUE(files.HVOS_SetFileAttributes(file, FileAttribute::ClearReadOnly));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));

  const auto before = files.HVOS_GetFileDate(file);
  // One nanosecond is the smallest step, so a date rounded to anything coarser would not change.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::nanoseconds(1));
  EXPECT_NE(files.HVOS_GetFileDate(file), before);
}

TEST_F(FilesTest, NoPathLeavesTheRoot) {
  // Leads out of the root and back into it, and is refused all the same.
  const std::string outside = "../" + rig.folder.path().filename().string() + "/a";
  for (const std::string& path : {outside, "sub/../" + outside, (rig.folder.path() / "a").string(),
                                  std::string("../ApplicationsX"), std::string("a\0b", 3), std::string(240, 'a')}) {
    EXPECT_EQ(files.HVOS_CreateFileWrite(path), FileId::None) << path;
  }
  // An empty path means the root itself, which must not be deleted.
  EXPECT_FALSE(files.HVOS_DeleteDirectory(""));
  EXPECT_TRUE(std::filesystem::is_empty(rig.folder.path()));
}

TEST_F(FilesTest, ClosingAnInvalidDescriptorIsReported) {
  rig.run([&] {
    // Closing no socket fails without a report, while closing no file succeeds and is reported.
    // Hence two texts from three calls.
    EXPECT_FALSE(rig.platform().network.HVOS_CloseSocket(SocketId::None));
    EXPECT_TRUE(files.HVOS_CloseFile(FileId::None));
    EXPECT_FALSE(rig.platform().network.HVOS_CloseSocket(SocketId{256}));
  });
  const auto texts = rig.eventTexts();
  // The task number varies from run to run, so the texts are matched by pattern.
  ASSERT_THAT(texts, ElementsAre(MatchesRegex("HVOS_CloseFile 0\\.  TaskID 0x[0-9a-f]+,-tShell\n"),
                                 MatchesRegex("HVOS_CloseSocket 256\\.  TaskID 0x[0-9a-f]+,-tShell\n")));
  EXPECT_EQ(rig.console, texts[0] + texts[1]);
}

TEST_F(FilesTest, APowerCutLosesWhatWasNotSynced) {
  const FileId file = files.HVOS_CreateFileRW("new");
  write(file, 3);
  files.syncFile(file);
  // These four bytes are written and closed but not synced, so the power cut takes them. The three
  // before them and the new name remain.
  write(file, 4);
  files.HVOS_CloseFile(file);
  files.HVOS_RenameFile("new", "a");
  // Strikes at the next operation, so the delete fails and the file is still there after the
  // restart.
  rig.disk.inject(DiskFault::PowerCut);
  EXPECT_FALSE(files.HVOS_DeleteFile("a"));
  rig.restart();
  EXPECT_EQ(rig.folder.read("a"), "xxx");
}

}  // namespace
}  // namespace kest::platform
