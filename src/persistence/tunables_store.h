// Loads the saved values at start, and saves them on request.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "persistence/tunables_file.h"
#include "platform/platform.h"

namespace kest::persistence {

// What a save of the tunables has come to.
enum class Saved {
  Yes,         // the file holds the live values
  NotDurably,  // as Yes, and a restart loads them, but a power cut may yet bring the old file back
  No,          // the old file stays
};

// What the store keeps from one module to the next: what the last save has come to, which stands until a start has
// loaded the file, also while a new module's start waits for the disk.
struct TunablesMemory {
  Saved lastSave = Saved::Yes;
};

class TunablesStore {
 public:
  static constexpr std::string_view kDefaultConfigId = "Dflt Config ID";
  static constexpr std::string_view kDefaultControlId = "Dflt Control ID";

  // What the store keeps or sets beside the rows of _eeinittab.
  struct Bindings {
    bool& _SYS_INFO_EE_BUSY;
    // ee_ConfigID, ee_ControlID and ee_Custom1 to ee_Custom4. The file keeps 31 characters of each.
    std::array<Handle<TextSlot>, kIdentifierCount> identifiers;
    std::span<const std::span<float>> AdaptCurPer;  // the adaptive curves in use
  };

  TunablesStore(platform::Platform& platform, const ApplicationTables& tables, ValueMemory& values, Bindings bindings,
                TunablesMemory& memory);

  // Without the mutex saves still work, but nothing keeps two of them apart.
  void createMutex();
  void closeMutex();
  // Waits for a save in progress to end, and keeps the next from beginning until the mutex is released or closed.
  // False when the mutex was closed meanwhile.
  bool holdMutex();
  // The same for a stop, which must end: it gives up on a save that has not ended after `timeoutMs`, and says that its
  // settings may be lost. False then, and the mutex is not held.
  bool holdMutexUnlessStuck(int32_t timeoutMs);
  void releaseMutex();
  // The same for the save that a stop makes itself, holding the mutex: it runs in a task of its own, at the caller's
  // priority, so that one that has not ended after `timeoutMs` can be given up and its task ended. False then.
  bool updateHoldingMutexUnlessStuck(int32_t timeoutMs);

  // Restores every saved value; or, without a whole file of this build, gives each its default and writes a new file.
  void init_eeram();

  // Rewrites the file unless it already holds the live values, and reports a write that failed. It takes 200 ms and
  // more, and lets more urgent tasks run meanwhile.
  Saved update_ee();
  // The same, with the system's reason when the save did not end well and the system gave one (else empty), taken
  // before the next save can begin.
  Saved update_ee(std::string& failure);
  // The same, for a caller that holds the mutex.
  Saved updateHoldingMutex();

  // What the last save has come to, and so far when it has not ended (or never will, since a stop gave it up): No
  // until the new file has its name, and NotDurably while its folder is being forced to the disk. Yes before any, and
  // once a start has loaded the file.
  Saved progress() const { return progress_; }
  // Once init_eeram has given the values their saved settings or defaults: until then they are what the store was made
  // with. A new file of defaults may still be being written.
  bool loaded() const { return loaded_; }

  const std::string& fileName() const { return fileName_; }

 private:
  void reportGivenUp();

  std::optional<SavedTunables> ReadEETable();
  void reportUnusable(const UnusableTunables& file);
  void restore();
  void loadDefaults();

  bool rowsChanged();
  bool CheckCorvalinVars() const;
  bool CheckCurves();

  Saved WriteEETable();
  bool haveRoom();
  bool WriteEEFileHeading(ReplacementFile& file);
  bool writeRows(ReplacementFile& file);
  bool writeSystemInformation(ReplacementFile& file);
  bool UpdatePersistantCurves(ReplacementFile& file);
  Saved commit(ReplacementFile& file);
  bool checkWrite(bool written, std::string_view entryKind);
  // Reports the failed step, with the system's reason after the text when it gave one.
  void reportFailedStep(std::string_view text, const ReplacementFile& file);

  void pauseEvery(size_t rows, size_t row);
  std::vector<float> liveCurveValues() const;
  size_t getCurvesCount() const { return liveCurveValues().size(); }

  platform::Platform& platform_;
  const ApplicationTables& tables_;
  ValueMemory& values_;
  const Bindings bindings_;
  const std::string fileName_;

  platform::SemaphoreId update_ee_Mutex = platform::SemaphoreId::None;
  SavedTunables saved_;  // as last read or written
  bool dirty_ = false;   // the last write failed, so `saved_` says nothing about the file
  Saved& progress_;
  std::string failure_;  // the system's reason for the last write of the file that failed, or the store's own
  bool loaded_ = false;
};

}  // namespace kest::persistence
