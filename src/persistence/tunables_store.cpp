/*
 * Keeps the live tunables and one save file in step. A start calls init_eeram, which either takes
 * the values of a file with this build's date or loads defaults and writes a file of them. Later
 * saves compare the live values with saved_, and the curves with the file itself, and write only
 * when something differs or the last write did not end well. A write goes to a temporary file that
 * then replaces the old one, and refreshes saved_ on the way. These steps share saved_, dirty_,
 * failure_ and progress_, which is why update_ee runs them between holdMutex and releaseMutex.
 */
#include "persistence/tunables_store.h"

#include <utility>

#include "persistence/report.h"
#include "persistence/save_file.h"

namespace kest::persistence {
namespace {

using platform::HVIO_sprintf;
using platform::SemaphoreId;
using platform::TaskId;

constexpr std::string_view kDefaultCustomText = "NoVal";

// The walks over the rows pause now and then, for the sake of less urgent tasks.
constexpr size_t kRowsPerCompare = 202;
constexpr size_t kRowsPerWrite = 201;
constexpr uint32_t kPauseMs = 10;
// Long enough for the slowest rate group to see the busy flag.
constexpr uint32_t kBusyHoldMs = 200;
constexpr uint32_t kSaverStackBytes = 8192;

}  // namespace

TunablesStore::TunablesStore(platform::Platform& platform, const ApplicationTables& tables, ValueMemory& values,
                             Bindings bindings, TunablesMemory& memory)
    : platform_(platform),
      tables_(tables),
      values_(values),
      bindings_(bindings),
      fileName_(std::string(tables.identity.uvAppName) + ".ee"),
      progress_(memory.lastSave) {
  saved_.rows.resize(tables._eeinittab.size());
}

void TunablesStore::createMutex() {
  update_ee_Mutex = platform_.os.HVOS_CreateSemaphore("update_ee_mutex", 1);
  if (update_ee_Mutex == SemaphoreId::None) platform_.library.HVLogMsg("CreateSemaphore Error: update ee semaphore\n");
}

void TunablesStore::closeMutex() {
  // The member is None before the close begins, so whoever asks for the mutex from then on takes
  // the path without one instead of using a closed handle.
  platform_.os.HVOS_CloseSemaphore(std::exchange(update_ee_Mutex, SemaphoreId::None));
}

bool TunablesStore::holdMutex() {
  return update_ee_Mutex == SemaphoreId::None || platform_.os.HVOS_WaitSemaphore(update_ee_Mutex);
}

bool TunablesStore::holdMutexUnlessStuck(int32_t timeoutMs) {
  if (update_ee_Mutex == SemaphoreId::None || platform_.os.HVOS_WaitSemaphore(update_ee_Mutex, timeoutMs)) return true;
  reportGivenUp();
  return false;
}

// Runs the save in a task and waits on a semaphore that starts at 0 and is signalled as the save's
// last act. The limit covers the whole of updateHoldingMutex with its 200 ms hold of the busy
// flag, so a limit of 150 ms gives up even a save that has nothing to write.
bool TunablesStore::updateHoldingMutexUnlessStuck(int32_t timeoutMs) {
  platform::Os& os = platform_.os;
  const std::optional<int> priority = os.HVOS_GetProcessPriority(os.HVOS_GetCurrentProcessid());
  const SemaphoreId ended = os.HVOS_CreateSemaphore("update_ee_ended", 0);
  const auto save = [this, ended] {
    updateHoldingMutex();
    platform_.os.HVOS_SignalSemaphore(ended);
  };
  // Without a known priority or the semaphore no task is made, and the save runs here with no time
  // limit.
  const TaskId saver = priority && ended != SemaphoreId::None
                           ? os.HVOS_CreateProcess(save, kSaverStackBytes, *priority, "tSaveAtStop")
                           : TaskId::None;
  bool endedInTime = true;
  if (saver == TaskId::None) {
    save();  // and wait for it, as there is no other way
  } else if (!os.HVOS_WaitSemaphore(ended, timeoutMs)) {
    // Its file step goes on to its end, but nothing after it: the file stays whole, with the settings of before or,
    // once renamed, of this save.
    os.HVOS_KillProcess(saver);
    reportGivenUp();
    endedInTime = false;
  }
  os.HVOS_CloseSemaphore(ended);
  return endedInTime;
}

void TunablesStore::releaseMutex() {
  if (update_ee_Mutex != SemaphoreId::None) platform_.os.HVOS_SignalSemaphore(update_ee_Mutex);
}

void TunablesStore::reportGivenUp() {
  reportError(platform_, "Save of EE file " + fileName_ + " did not end in time and may be lost");
}

void TunablesStore::init_eeram() {
  if (auto file = ReadEETable(); file && file->_eeGENDATE == tables_.identity._uvGENDATE) {
    saved_ = std::move(*file);
    restore();
    loaded_ = true;
    progress_ = Saved::Yes;  // the live values are those of the file, whatever the last save came to
  } else {
    loadDefaults();
    // Set before the write, which may wait for the disk: the defaults are in the live values
    // already, so readers of loaded() need not wait for the file.
    loaded_ = true;
    progress_ = WriteEETable();
  }
}

Saved TunablesStore::update_ee() {
  std::string ignored;
  return update_ee(ignored);
}

Saved TunablesStore::update_ee(std::string& failure) {
  holdMutex();
  const Saved saved = updateHoldingMutex();
  failure = saved == Saved::Yes ? std::string() : failure_;
  releaseMutex();
  return saved;
}

Saved TunablesStore::updateHoldingMutex() {
  bindings_._SYS_INFO_EE_BUSY = true;
  progress_ = Saved::No;

  // The tests stop at the first that finds a change, and dirty_ forces a write even when saved_
  // agrees with the live values. CheckCurves stands apart, so the file is read in either case.
  const bool changed = rowsChanged() || CheckCorvalinVars() || dirty_;
  const bool fileDiffers = CheckCurves();
  const Saved saved = changed || fileDiffers ? WriteEETable() : Saved::Yes;
  progress_ = saved;

  platform_.os.HVOS_SleepMillisec(kBusyHoldMs);
  bindings_._SYS_INFO_EE_BUSY = false;
  return saved;
}

std::optional<SavedTunables> TunablesStore::ReadEETable() {
  const auto content = readFile(platform_.files, fileName_, tunablesRoomNeeded(tables_, getCurvesCount()));
  if (!content) {
    reportInformation(platform_, "Initializing EE: No existing save-file: " + fileName_);
    return std::nullopt;
  }
  auto parsed = parseTunables(*content, tables_, getCurvesCount());
  if (auto* saved = std::get_if<SavedTunables>(&parsed)) return std::move(*saved);
  reportUnusable(std::get<UnusableTunables>(parsed));
  return std::nullopt;
}

void TunablesStore::reportUnusable(const UnusableTunables& file) {
  using enum UnusableTunables::Reason;
  if (file.reason == TextForm) return;
  if (file.reason == CutShort) {
    reportError(platform_, HVIO_sprintf("Error in ReadEETable(%s)", file.missing));
    // The error alone does not tell that none of the file was taken.
    return reportInformation(platform_, "Initializing EE: Save-file cut short, defaults in force: " + fileName_);
  }
  reportInformation(platform_, file.reason == NoTitle
                                   ? "Error in ReadValidateEEFileHeading (Cannot read FileMode marker)"
                                   : "Error in ReadValidateEEFileHeading (Invalid ApplicationName or ForgeDate)");
  reportInformation(platform_, "Initializing EE: Creating new save-file: " + fileName_);
}

void TunablesStore::restore() {
  for (size_t row = 0; row < saved_.rows.size(); ++row) {
    const Slot slot = tables_._eeinittab[row].slot;
    // The type held by the saved copy picks the type of the live value, so each copy must stand at
    // the index of its row in _eeinittab.
    std::visit([&]<class T>(const T& value) { values_.at<T>(slot) = value; }, saved_.rows[row]);
  }
  for (size_t k = 0; k < kIdentifierCount; ++k) values_[bindings_.identifiers[k]] = saved_.identifiers[k];
  // The curve values lie end to end with no lengths between them, so this walk must follow the
  // order of liveCurveValues. It has no check of its own for the end and relies on ReadEETable,
  // which gave the parser the live count.
  auto next = saved_.curveValues.begin();
  for (const std::span<float> curve : bindings_.AdaptCurPer) {
    for (float& value : curve) value = *next++;
  }
}

// All identifiers first get the common text, then the first two get their own. The curves are left
// as they are, and so is saved_: the write that follows in init_eeram takes the rows and
// identifiers into it.
void TunablesStore::loadDefaults() {
  for (const EeTableEntry& row : tables_._eeinittab) loadDefault(values_, row);
  for (const auto identifier : bindings_.identifiers) values_[identifier] = kDefaultCustomText;
  values_[bindings_.identifiers[0]] = kDefaultConfigId;
  values_[bindings_.identifiers[1]] = kDefaultControlId;
}

// Goes through all rows even after a change is found. Times are compared by seconds, so a shift
// within the same second causes no write; a real that is not a number differs from its own copy,
// so while one stands in a row each save writes the file.
bool TunablesStore::rowsChanged() {
  bool changed = false;
  for (size_t row = 0; row < saved_.rows.size(); ++row) {
    pauseEvery(kRowsPerCompare, row);
    changed |= differ(saved_.rows[row], copyOf(values_, tables_._eeinittab[row].slot));
  }
  return changed;
}

bool TunablesStore::CheckCorvalinVars() const {
  return !std::ranges::equal(bindings_.identifiers, saved_.identifiers, {},
                             [this](Handle<TextSlot> live) { return values_[live]; });
}

// The curves have no saved copies, so this looks at the file, and thereby also finds one that is gone or damaged.
bool TunablesStore::CheckCurves() {
  const auto file = ReadEETable();
  return !file || file->curveValues != liveCurveValues();
}

Saved TunablesStore::WriteEETable() {
  // Set before the first step, because writeRows refreshes saved_ as it goes: after a failure at
  // row 50 the rows before it agree with the live values although the old file may lack them, and
  // only dirty_ makes the next save write.
  dirty_ = true;
  progress_ = Saved::No;
  failure_.clear();
  ReplacementFile file(platform_.files, fileName_, fileName_ + ".tmp");
  // The operator's password is among the values.
  if (!file.create(platform::FileMode::OwnerOnly)) {
    reportFailedStep("Error opening EE FileName " + file.temporaryName(), file);
    return Saved::No;
  }
  // The order is that of the file, and the first failure skips the rest. haveRoom leaves its own
  // text in failure_; for the other steps the reason comes from the file.
  if (!(haveRoom() && WriteEEFileHeading(file) && writeRows(file) && writeSystemInformation(file) &&
        UpdatePersistantCurves(file))) {
    if (failure_.empty()) failure_ = file.failure();
    file.abandon();
    return Saved::No;
  }
  // A file that may not survive a power cut is written again by the next save.
  const Saved saved = commit(file);
  dirty_ = saved != Saved::Yes;
  return saved;
}

bool TunablesStore::haveRoom() {
  const size_t needed = tunablesRoomNeeded(tables_, getCurvesCount());
  if (platform_.files.HVOS_DriveSpaceAvailable(needed)) return true;
  constexpr std::string_view kNoRoom = "Insufficient memory space for EE date file";
  const auto bytesNeeded = HVIO_sprintf("%i bytes are needed", needed);
  platform_.events.SendAppEvent(platform::AppEventCode::Error, kNoRoom);
  platform_.events.SendAppEvent(platform::AppEventCode::Error, bytesNeeded);
  failure_ = std::string(kNoRoom).append(", ").append(bytesNeeded.view());
  return false;
}

bool TunablesStore::WriteEEFileHeading(ReplacementFile& file) {
  if (!file.write(std::string(kTunablesTitle) + "\n")) {
    reportError(platform_, "Error in WriteEETable Heading (FirstLine FileMode)");
  } else if (!file.write(applicationLine(tables_.identity) + "\n")) {
    reportError(platform_, "Error in WriteEETable Heading (SecondLine _uvAppName _uvGENDATE)");
  }
  return file.good();
}

// A saved copy is taken as its row is written, so the two agree even when a tool writes the value during a pause.
bool TunablesStore::writeRows(ReplacementFile& file) {
  saved_._eeGENDATE = tables_.identity._uvGENDATE;
  if (!checkWrite(writeText(file, saved_._eeGENDATE.view(), kDateBytes), "GENDATE")) return false;
  for (size_t row = 0; row < saved_.rows.size(); ++row) {
    pauseEvery(kRowsPerWrite, row);
    const Slot slot = tables_._eeinittab[row].slot;
    saved_.rows[row] = copyOf(values_, slot);
    if (!checkWrite(writeEntry(file, saved_.rows[row]), entryKindName(slot.type))) return false;
  }
  return true;
}

bool TunablesStore::writeSystemInformation(ReplacementFile& file) {
  // The passwords go out as saved_ has them, unlike the identifiers below, which are taken afresh
  // from the live values. The single writes go unchecked, as good() is asked once at the end.
  for (const ServicePasswords& task : saved_.passwords) {
    for (const auto level : kPasswordOrder) file.writeBig(task.*level);
  }
  for (size_t k = 0; k < kIdentifierCount; ++k) {
    saved_.identifiers[k] = values_[bindings_.identifiers[k]];
    writeText(file, saved_.identifiers[k].view(), kIdentifierBytes);
  }
  return checkWrite(file.good(), "system information");
}

bool TunablesStore::UpdatePersistantCurves(ReplacementFile& file) {
  for (const float value : liveCurveValues()) file.writeBig(value);
  if (file.good()) return true;
  platform_.os.print("Error in WriteEETable(Adapt REAL value)\n");
  platform_.events.SendAppEvent(platform::AppEventCode::Error, "Error in WriteEETable(CAL_CUR)");
  return false;
}

Saved TunablesStore::commit(ReplacementFile& file) {
  using enum ReplacementFile::Outcome;
  // The callback lifts progress_ from No, so that after a stop gives up during the last step, the
  // sync of the folder, it still shows that the new file has its name.
  const ReplacementFile::Outcome outcome = file.commit([this] { progress_ = Saved::NotDurably; });
  switch (outcome) {
    case Replaced: return Saved::Yes;
    case NotSynced:
      reportFailedStep("Error syncing the folder of EE file " + fileName_, file);
      return Saved::NotDurably;
    case NotFlushed: reportFailedStep("Error closing EE file " + file.temporaryName(), file); return Saved::No;
    case NotRenamed: reportFailedStep("Error renaming EE file " + file.temporaryName(), file); return Saved::No;
  }
  return Saved::No;
}

void TunablesStore::reportFailedStep(std::string_view text, const ReplacementFile& file) {
  failure_ = file.failure();
  reportError(platform_, failure_.empty() ? std::string(text) : std::string(text).append(": ").append(failure_));
}

bool TunablesStore::checkWrite(bool written, std::string_view entryKind) {
  if (!written) reportError(platform_, HVIO_sprintf("Error in WriteEETable(%s)", entryKind));
  return written;
}

// The count runs from 1 and includes the date, which stands before row 0.
void TunablesStore::pauseEvery(size_t rows, size_t row) {
  // For rows = 202 the first pause comes at row 200, as 200 + 2 is 202, and the next at row 402;
  // for 201 they come at rows 199 and 400.
  if ((row + 2) % rows == 0) platform_.os.HVOS_SleepMillisec(kPauseMs);
}

std::vector<float> TunablesStore::liveCurveValues() const {
  std::vector<float> all;
  for (const std::span<float> curve : bindings_.AdaptCurPer) all.insert(all.end(), curve.begin(), curve.end());
  return all;
}

}  // namespace kest::persistence
