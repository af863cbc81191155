/*
 * Checks how settings are saved to APP.ee and loaded again, including what remains when the disk
 * fails or the power is cut during a save. The fixture's boot() resets the memory, builds a new
 * store and lets it load the file, so settings found after a boot came from the defaults or the
 * disk. Tests change the settings with tune(), save them, boot again and compare with tunedTo().
 * Faults go in through rig.disk, which also lists the operations it was asked for, and the store's
 * reports are read from rig.events().
 */
#include "persistence/tunables_store.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>

#include "host/kernel/descriptor.h"
#include "small_application.h"
#include "support/rig.h"

namespace kest::persistence {
namespace {

using namespace std::string_literals;
using support::DiskFault;
using support::event;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

// Fills a text with zero bytes to the fixed width of its field in the file. The text must not be
// longer than size, or the unsigned subtraction wraps round.
std::string padded(std::string text, size_t size) { return text.append(size - text.size(), '\0'); }

// The store works on values, curve, busy and memory, which belong to the fixture and outlive any
// one store. A test can therefore replace the store and keep its memory, or reset both through
// boot().
class Tunables : public testing::Test {
 protected:
  // As after a power cycle.
  void boot() {
    rig.restart();
    // Drops what the restart reported, so that a test sees just the reports of the start that
    // follows.
    rig.events().clear();
    values = ValueMemory(kTables.layout);
    // Assigned in place, so the span in curves still points at this array.
    curve = {};
    memory = {};
    store.emplace(rig.platform(), kTables, values, TunablesStore::Bindings{busy, kIdentifiers, curves}, memory);
    rig.run([&] {
      store->createMutex();
      store->init_eeram();
    });
  }
  // Runs the save inside the rig. The overload below does not, so its callers wrap it in run() or
  // spawn() themselves.
  Saved save() {
    Saved saved = Saved::No;
    rig.run([&] { saved = store->update_ee(); });
    return saved;
  }
  // As the console asks for it, with the reason of a save that did not end well.
  Saved save(std::string& failure) { return store->update_ee(failure); }
  // Gives every kind of saved value a setting that follows from `n`.
  void tune(int n) {
    // For n = 20 the gain and the second curve point become 20.0, the count 20, the time 20
    // seconds and both texts "20". curve[0] stays as it was.
    values[kGain] = curve[1] = static_cast<float>(n);
    values[kCount] = n;
    values[kWhen] = {static_cast<uint32_t>(n), 0};
    values[kLabel] = values[kIdentifiers[5]] = TextSlot(std::to_string(n));
  }
  // Checks each setting that tune() makes, so a mix of old and new settings matches neither
  // number. Microseconds are left out.
  bool tunedTo(int n) {
    const std::string text = std::to_string(n);
    return values[kGain] == static_cast<float>(n) && curve[1] == static_cast<float>(n) && values[kCount] == n &&
           values[kWhen].seconds == static_cast<uint32_t>(n) && values[kLabel].view() == text &&
           values[kIdentifiers[5]].view() == text;
  }

  support::Rig rig;
  ValueMemory values{kTables.layout};
  bool busy = false;
  std::array<float, 2> curve{};
  // Refers to curve and must be declared after it.
  const std::array<std::span<float>, 1> curves{curve};
  TunablesMemory memory;
  std::optional<TunablesStore> store;
};

TEST_F(Tunables, FirstStartWritesTheDefaultsToAPrivateFile) {
  // A leftover temporary file must neither stop the first start nor add a report to the one
  // expected below.
  rig.folder.write("APP.ee.tmp", "left by a power cut");
  boot();
  EXPECT_THAT(rig.events(), ElementsAre(event(3, "Initializing EE: No existing save-file: APP.ee")));
  const std::string custom = padded("NoVal", 32);
  EXPECT_EQ(rig.folder.read("APP.ee"),
            "EE Tunables Save File (Binary Format)\n"s + kApplicationLine + padded("Thu Dec 14 08:06:45 2023", 28) +
                "\x3F\xC0\0\0\xFF\xFF\xFF\xFE\0\0\0\1"s + padded("Pump", 40) + "\0\0\0\x09"s + padded("", 12) +
                padded("Dflt Config ID", 32) + padded("Dflt Control ID", 32) + custom + custom + custom + custom +
                padded("", 8));
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(rig.folder.path() / "APP.ee").permissions(),
            perms::owner_read | perms::owner_write);
}

TEST_F(Tunables, WritesOnlyWhenSomethingDiffersFromTheFile) {
  boot();
  // Tells whether a save replaced the file, seen by exactly one rename. The list is cleared after
  // the change, so that it holds the operations of the save alone.
  const auto writes = [&](const std::function<void()>& change) {
    change();
    rig.disk.operations.clear();
    EXPECT_EQ(save(), Saved::Yes);
    return std::ranges::count(rig.disk.operations, "rename") == 1;
  };
  EXPECT_FALSE(writes([] {}));
  // A change in the microseconds alone does not count as a difference.
  EXPECT_FALSE(writes([&] { values[kWhen].microseconds = 5; }));
  EXPECT_TRUE(writes([&] { values[kFlag] = false; }));
  EXPECT_TRUE(writes([&] { values[kIdentifiers[1]] = "Unit 2"; }));
  EXPECT_TRUE(writes([&] { curve[0] = 3; }));
  // The settings are unchanged here and in the next case, so the store has to look at the file
  // itself and not just at what it last wrote.
  EXPECT_TRUE(writes([&] { std::filesystem::remove(rig.folder.path() / "APP.ee"); }));
  EXPECT_TRUE(writes([&] { std::filesystem::resize_file(rig.folder.path() / "APP.ee", 140); }));
  // The rewrite of the shortened file has put things right, so the next save finds nothing to do.
  EXPECT_FALSE(writes([] {}));
}

TEST_F(Tunables, AFaultAtAnyOperationLeavesTheOldSettingsOrTheNew) {
  boot();
  for (const DiskFault fault : {DiskFault::PowerCut, DiskFault::Full, DiskFault::FailOnce}) {
    int failures = 0;
    // Moves the fault one operation further each round, until a save ends before the fault
    // strikes. That way each step of a save is hit once, however many there are.
    for (size_t after = 0;; ++after) {
      SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault) << " after " << after);
      tune(10);
      ASSERT_EQ(save(), Saved::Yes);
      tune(20);
      rig.events().clear();
      rig.disk.inject(fault, after);
      // NotDurably counts as a failure here, since it does not promise that the new settings
      // survive the power cut below.
      const bool saved = save() == Saved::Yes;
      if (!rig.disk.struck()) break;
      failures += !saved;
      // A save that did not end well must have left at least one report with code 6.
      EXPECT_TRUE(saved || std::ranges::count(rig.events(), 6, &support::Report::code) > 0);
      // A failed save must release the flag too.
      EXPECT_FALSE(busy);

      rig.disk.cutPower();
      boot();
      // No report at this start means that the file was found whole, even if a temporary file was
      // left beside it.
      EXPECT_THAT(rig.events(), IsEmpty());
      // After a reported success the new settings must be there. After a failure the old ones will
      // do as well, but not a mix.
      EXPECT_TRUE(tunedTo(20) || (!saved && tunedTo(10)));
    }
    // The last round ended with its fault still waiting, which would otherwise hit the next save.
    rig.disk.repair();
    // Guards against a loop that passes because no fault struck.
    EXPECT_GT(failures, 1);
  }
}

TEST_F(Tunables, ASaveAfterAFailedOneWritesAgain) {
  boot();
  for (int32_t after = 0; after < 20; ++after) {
    values[kCount] = after;
    rig.disk.inject(DiskFault::FailOnce, after);
    // The result depends on the step that was hit and is not checked. What counts is that the next
    // save does not take the file for up to date when it is not.
    save();
    rig.disk.repair();
    EXPECT_EQ(save(), Saved::Yes);
    boot();
    EXPECT_EQ(values[kCount], after);
  }
}

// A save that a stop gave up may still hold its temporary file, as on a disk that had stopped answering, and write to
// it once the disk answers again. That must not reach a later save.
TEST_F(Tunables, ALateWriteOfAnAbandonedSaveMissesTheNextOne) {
  boot();
  rig.folder.write("APP.ee.tmp", "left by a save that never ended");
  // Opened before the save, so it stays tied to the old file even after that name is removed or
  // used again.
  const host::Descriptor abandoned(::open((rig.folder.path() / "APP.ee.tmp").c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(abandoned);
  tune(10);
  EXPECT_EQ(save(), Saved::Yes);
  // Had the save reused the old file, these bytes would now overwrite the start of the heading in
  // APP.ee.
  ASSERT_EQ(::pwrite(abandoned.get(), "late", 4, 0), 4);
  tune(0);
  boot();
  EXPECT_TRUE(tunedTo(10));
}

// What the last save came to outlives the module, since a new module's start may wait for the disk before it loads the
// file.
TEST_F(Tunables, AFailedSaveStandsUntilAStartHasLoadedTheFile) {
  boot();
  tune(20);
  rig.disk.inject(DiskFault::Full);
  ASSERT_EQ(save(), Saved::No);
  rig.disk.repair();

  // Unlike boot(), this keeps memory, through which the new store learns of the failed save before
  // it has loaded anything.
  store.emplace(rig.platform(), kTables, values, TunablesStore::Bindings{busy, kIdentifiers, curves}, memory);
  EXPECT_EQ(store->progress(), Saved::No);
  rig.run([&] { store->init_eeram(); });
  EXPECT_EQ(store->progress(), Saved::Yes);
}

TEST_F(Tunables, AFolderThatCannotBeSyncedIsReportedAsSuch) {
  boot();
  tune(10);
  rig.disk.operations.clear();
  ASSERT_EQ(save(), Saved::Yes);
  // A good save shows at which position the folder is synced, so the test does not depend on the
  // number of steps before it.
  const auto sync = std::ranges::find(rig.disk.operations, "syncDirectory");
  ASSERT_NE(sync, rig.disk.operations.end());

  tune(20);
  rig.events().clear();
  const auto syncAt = static_cast<size_t>(sync - rig.disk.operations.begin());
  rig.disk.operations.clear();
  // The position serves as the number of operations to let pass: at position 4, four succeed and
  // the fifth fails.
  rig.disk.inject(DiskFault::FailOnce, syncAt);
  EXPECT_EQ(save(), Saved::NotDurably);
  EXPECT_TRUE(rig.disk.struck());
  EXPECT_THAT(rig.events(), ElementsAre(event(6, "Error syncing the folder of EE file APP.ee")));
  // Unchanged settings, but the next save makes sure of them.
  rig.disk.operations.clear();
  // The file already holds these settings, but its place in the folder is not yet certain. The
  // store must remember that and sync the folder again.
  EXPECT_EQ(save(), Saved::Yes);
  EXPECT_EQ(std::ranges::count(rig.disk.operations, "syncDirectory"), 1);
  boot();
  EXPECT_TRUE(tunedTo(20));
}

TEST_F(Tunables, AFullDiskSaysHowMuchRoomIsNeeded) {
  boot();
  tune(20);
  rig.events().clear();
  rig.disk.inject(DiskFault::Full);
  std::string failure;
  // Starts as the opposite of the expected result, so that a save that did not run cannot pass.
  Saved saved = Saved::Yes;
  rig.run([&] { saved = save(failure); });
  EXPECT_EQ(saved, Saved::No);
  // The heading's 38 + 59, the date's 28, the rows' 56, the curve's 8, and 460.
  EXPECT_THAT(rig.events(),
              ElementsAre(event(6, "Insufficient memory space for EE date file"), event(6, "649 bytes are needed")));
  // The caller gets both reports joined into one text.
  EXPECT_EQ(failure, "Insufficient memory space for EE date file, 649 bytes are needed");
  // The unfinished temporary file is removed, so that it takes no room on the full disk.
  EXPECT_FALSE(rig.folder.has("APP.ee.tmp"));
}

// The steps that have a text of their own are shown at the program's level.
TEST_F(Tunables, AWriteThatFailsSaysWhyToTheOneWhoAsked) {
  boot();
  tune(10);
  // With another file in the write cache, each write goes to the disk at once.
  platform::FileId other = platform::FileId::None;
  rig.run([&] { other = rig.platform().files.HVOS_CreateFileWrite("other"); });
  rig.events().clear();
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Lowers just the soft limit, since an ordinary process may raise that again up to the hard one.
  // 100 lies between the end of the heading at 97 and the end of the date at 125.
  const rlimit small{.rlim_cur = 100, .rlim_max = limit.rlim_max};
  // By default the signal for passing the limit ends the process. Ignored, it leaves the write to
  // fail with an error.
  const auto signalled = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string failure;
  Saved saved = Saved::Yes;
  rig.run([&] { saved = save(failure); });
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, signalled);
  rig.run([&] { rig.platform().files.HVOS_CloseFile(other); });

  EXPECT_EQ(saved, Saved::No);
  EXPECT_EQ(failure, "File too large");
  // The heading's 97 bytes fit, the date does not.
  EXPECT_THAT(rig.events(), ElementsAre(event(6, "Error in WriteEETable(GENDATE)")));
}

// The one who asked for a save hears why it failed, also when a more urgent task's save comes right after it.
TEST_F(Tunables, ASaveSaysItsOwnReason) {
  boot();
  tune(10);
  const auto file = rig.folder.path() / "APP.ee";
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);  // in the way of the rename
  std::string failure = "none yet";
  Saved first = Saved::Yes;
  // The smaller number is the more urgent task, so the second save at 50 goes ahead of this one at
  // 60.
  rig.spawn([&] { first = save(failure); }, 60);
  rig.runFor(std::chrono::milliseconds(100));  // into the first save's hold at its end
  // With the directory gone the second save succeeds. If both shared one place for the reason, the
  // first would now lose its own.
  std::filesystem::remove(file);
  Saved second = Saved::No;
  rig.spawn([&] { second = store->update_ee(); }, 50);
  ASSERT_TRUE(rig.runUntil([&] { return failure != "none yet" && second == Saved::Yes; }));
  EXPECT_EQ(first, Saved::No);
  EXPECT_EQ(failure, "Is a directory");
}

TEST_F(Tunables, AnUnusableFileGetsItsReportAndIsReplacedByTheDefaults) {
  boot();
  const std::string defaults = rig.folder.read("APP.ee");
  tune(20);
  // Saves settings that differ from the defaults, so that a file left in place by mistake would
  // show in the comparisons below.
  save();
  const std::string good = rig.folder.read("APP.ee");
  // Replaces the first occurrence in a copy of the good file. The searched text must occur, or
  // replace() throws.
  const auto changed = [&](const std::string& from, const std::string& to) {
    return std::string(good).replace(good.find(from), from.size(), to);
  };
  const auto creating = event(3, "Initializing EE: Creating new save-file: APP.ee");
  const auto noTitle = event(3, "Error in ReadValidateEEFileHeading (Cannot read FileMode marker)");
  const auto cutShort = event(3, "Initializing EE: Save-file cut short, defaults in force: APP.ee");
  // The fields have fixed widths: heading to 97, date to 125, a float to 129, two integers to 137,
  // then a text of 40. A cut at 130 thus leaves one byte of the first integer, one at 150 leaves
  // 13 bytes of the text, and one at 200 ends inside the first identifier. Two of the changed
  // headings bring the defaults back without a report.
  const std::pair<std::string, std::vector<support::Report>> cases[] = {
      {"", {noTitle, creating}},
      {std::string(100'000, 'x'), {noTitle, creating}},
      {changed("2023", "2022"),
       {event(3, "Error in ReadValidateEEFileHeading (Invalid ApplicationName or ForgeDate)"), creating}},
      {changed("Binary", "Text"), {}},
      {changed("\nThu", "\nFri"), {}},
      {good.substr(0, 100), {event(6, "Error in ReadEETable(GENDATE)"), cutShort}},
      {good.substr(0, 130), {event(6, "Error in ReadEETable(INTEGER)"), cutShort}},
      {good.substr(0, 150), {event(6, "Error in ReadEETable(STRNG)"), cutShort}},
      {good.substr(0, 200), {event(6, "Error in ReadEETable(system information)"), cutShort}},
      {good.substr(0, good.size() - 1), {event(6, "Error in ReadEETable(CAL_CUR)"), cutShort}},
  };
  for (const auto& [content, reports] : cases) {
    rig.folder.write("APP.ee", content);
    boot();
    EXPECT_THAT(rig.events(), ElementsAreArray(reports));
    EXPECT_EQ(values[kGain], 1.5f);
    EXPECT_EQ(rig.folder.read("APP.ee"), defaults);
  }
  EXPECT_THAT(rig.console, HasSubstr("\nInitializing EE: Save-file cut short, defaults in force: APP.ee\n"));
}

TEST_F(Tunables, TextsWithoutATerminatorAreCut) {
  boot();
  std::string file = rig.folder.read("APP.ee");
  // Both replacements keep the length, so the fields behind them stay at their offsets. No zero
  // byte is left in either field.
  file.replace(file.find("Pump"), 40, 40, 'p').replace(file.find("Dflt Config"), 32, 32, 'c');
  rig.folder.write("APP.ee", file);
  boot();
  // The last of the 40 characters gives way to the terminator, as does the last of the 32 below.
  EXPECT_EQ(values[kLabel].view(), std::string(39, 'p'));
  EXPECT_EQ(values[kIdentifiers[0]].view(), std::string(31, 'c'));
}

TEST_F(Tunables, SavesTakeTurns) {
  // Nothing differs from the file after this, yet each save still holds its turn for a while.
  boot();
  const int64_t began = rig.nowMs();
  int done = 0;
  for (int task = 0; task < 2; ++task)
    rig.spawn([&] {
      store->update_ee();
      ++done;
    });
  ASSERT_TRUE(rig.runUntil([&] { return done == 1; }));
  rig.runFor(std::chrono::milliseconds(100));
  // The first save is done, so the flag is now held by the second.
  EXPECT_TRUE(busy);
  ASSERT_TRUE(rig.runUntil([&] { return done == 2; }));
  // The two turns add up, where overlapping saves would end sooner.
  EXPECT_EQ(rig.nowMs() - began, 400);
}

}  // namespace
}  // namespace kest::persistence
