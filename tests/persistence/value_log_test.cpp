/*
 * Checks the log of numbered float values kept in APP.nlg, with its count of writes, and what is
 * left of it after damage or a disk fault. The helpers write() and get() build a new ValueLog for
 * each call, so values pass from one to the other through the file alone. The tests compare the
 * file byte by byte, or write damaged content and look at the values and reports that come back.
 */
#include "persistence/value_log.h"

#include <gmock/gmock.h>

#include "small_application.h"
#include "support/rig.h"

namespace kest::persistence {
namespace {

using namespace std::string_literals;
using support::DiskFault;
using support::event;
using testing::AnyOf;
using testing::ElementsAre;

// The two text lines before the binary part, which is the highest index, the count of writes and
// then the values.
const std::string kHeading = "NVLog Variables Save File (Binary Format)\n"s + kApplicationLine;

class ValueLogTest : public testing::Test {
 protected:
  // Each of these works like a new start.
  bool write(float first, float second) {
    bool written = false;
    rig.run([&] {
      ValueLog log(rig.platform(), kTables.identity);
      // Asks for the count first, so that the log has been through the existing file before values
      // are set.
      log.EEget(-1);
      // The first value is handed over with false and the second with true. Together they raise
      // the count of writes by one, so the pair reaches the file in one write.
      log.EElog(0, false, first);
      written = log.EElog(1, true, second);
    });
    return written;
  }
  float get(int32_t index) {
    float value = 0;
    rig.run([&] { value = ValueLog(rig.platform(), kTables.identity).EEget(index); });
    return value;
  }

  support::Rig rig;
};

TEST_F(ValueLogTest, KeepsValuesAndCountsWrites) {
  EXPECT_EQ(get(-1), 0);
  EXPECT_TRUE(write(7, 7));
  EXPECT_TRUE(write(1.5f, -2));
  // Two values are stored under the number 1, the highest index and not how many there are. Then
  // come the count 2, 1.5f as 3F C0 00 00 and -2.0f as C0 00 00 00.
  EXPECT_EQ(rig.folder.read("APP.nlg"), kHeading + "\0\0\0\1\0\0\0\2\x3F\xC0\0\0\xC0\0\0\0"s);
  // Index -1 gives the count of writes. An index without a value or out of range gives 0.
  EXPECT_THAT((std::array{get(0), get(1), get(2), get(-1), get(-2), get(2001)}), ElementsAre(1.5f, -2, 0, 2, 0, 0));

  rig.run([&] {
    ValueLog log(rig.platform(), kTables.identity);
    EXPECT_FALSE(log.EElog(2001, true, 1));
    // A new log has nothing in its buffer until NVLogReadBuffer() fills it.
    EXPECT_EQ(log.NVLogReadBufferElement(0), 0);
    log.NVLogReadBuffer();
    EXPECT_EQ(log.NVLogReadBufferElement(1), -2);
    EXPECT_EQ(log.GetCountNumWrites(), 2);
    EXPECT_EQ(log.NVLogReadTable(), 2);
  });
}

TEST_F(ValueLogTest, ReadsTheFileOfAnotherBuild) {
  // Neither the wording nor the length of the two heading lines matters, just their line ends. The
  // data says highest index 0, one write and the value 1.5f.
  rig.folder.write("APP.nlg", "Title\r\n" + std::string(400, 'x') + "\n\0\0\0\0\0\0\0\1\x3F\xC0\0\0"s);
  EXPECT_EQ(get(0), 1.5f);
}

TEST_F(ValueLogTest, ADamagedFileGetsItsReport) {
  // In order: two of the four bytes of the number, one byte of the count, the index 2001 (07 D1)
  // that is too high, the index -1, and five bytes where two values need eight.
  const std::pair<std::string, std::string> cases[] = {{"\0\0"s, "num_values"},
                                                       {"\0\0\0\1\0"s, "count"},
                                                       {"\0\0\x07\xD1\0\0\0\1\1\1\1\1\1\1\1\1"s, "buffer"},
                                                       {"\xFF\xFF\xFF\xFF\0\0\0\1\1\1\1\1\1\1\1\1"s, "buffer"},
                                                       {"\0\0\0\1\0\0\0\1\1\1\1\1\1"s, "value"}};
  for (const auto& [data, field] : cases) {
    rig.folder.write("APP.nlg", kHeading + data);
    rig.events().clear();
    EXPECT_EQ(get(1), 0);
    EXPECT_THAT(rig.events(), ElementsAre(event(6, "Error in ReadNVLogTable(" + field + ")")));
  }
  // The console also names which value could not be read, here the one at index 1, while the event
  // says just "value".
  EXPECT_THAT(rig.console, testing::EndsWith("Error in ReadNVLogTable(value1)\n"));
}

TEST_F(ValueLogTest, AFileWithTooManyValuesKeepsItsWriteCount) {
  // The index 2001 is refused but the count 0x29, which is 41, is still taken over. The next write
  // stores 0x2A with the proper highest index 1.
  rig.folder.write("APP.nlg", kHeading + "\0\0\x07\xD1\0\0\0\x29\1\1\1\1"s);
  EXPECT_EQ(get(0), 0);
  EXPECT_EQ(get(-1), 41);
  EXPECT_TRUE(write(1, 2));
  EXPECT_EQ(rig.folder.read("APP.nlg"), kHeading + "\0\0\0\1\0\0\0\x2A\x3F\x80\0\0\x40\0\0\0"s);
}

TEST_F(ValueLogTest, AFaultAtAnyOperationLeavesTheOldValuesOrTheNew) {
  for (const DiskFault fault : {DiskFault::PowerCut, DiskFault::Full}) {
    for (size_t after = 0;; ++after) {
      // Also drops a fault of the round before that did not strike.
      rig.disk.repair();
      ASSERT_TRUE(write(1, 2));
      rig.disk.inject(fault, after);
      const bool written = write(3, 4);
      if (!rig.disk.struck()) break;
      rig.disk.cutPower();
      rig.restart();
      // The old pair (1, 2) is accepted only if the write reported a failure.
      EXPECT_THAT(std::pair(get(0), get(1)), AnyOf(std::pair(3.0f, 4.0f), std::pair(written ? 3.0f : 1.0f, 2.0f)));
    }
  }
}

TEST_F(ValueLogTest, WaitsForThePlatformsCopyAndReleasesItAfterAFailure) {
  std::vector<std::string>& calls = rig.disk.operations;
  int polls = 0;
  // Puts the platform's calls into the disk's own list, which shows their order among the disk
  // operations.
  rig.library.symbols().blockDirectorySync = [&](bool blocked) { calls.push_back(blocked ? "block" : "unblock"); };
  // Answers that a copy is running twice and that it has ended on the third call, so the log has
  // to ask until then.
  rig.library.symbols().directorySyncRunning = [&] { return ++polls < 3; };
  rig.disk.inject(DiskFault::Full);
  EXPECT_FALSE(write(1, 2));
  EXPECT_EQ(polls, 3);
  // The unblock comes last, after the cleanup on the full disk. Without it the platform's copying
  // would stay blocked after a failed write.
  EXPECT_THAT(calls, ElementsAre("open", "block", "open", "create", "space", "close", "remove", "unblock"));
  EXPECT_THAT(rig.events(), ElementsAre(event(6, "Insufficient memory space for NVLog file")));
}

}  // namespace
}  // namespace kest::persistence
