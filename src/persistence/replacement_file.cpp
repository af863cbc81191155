#include "persistence/replacement_file.h"

#include <utility>

namespace kest::persistence {

using platform::FileId;

ReplacementFile::ReplacementFile(platform::Files& files, std::string name, std::string temporaryName)
    : files_(files), name_(std::move(name)), temporaryName_(std::move(temporaryName)) {}

bool ReplacementFile::create(platform::FileMode mode) {
  files_.replaces(temporaryName_, name_);
  // A leftover that somebody has made read-only would block every later write. It goes, since a writer that never
  // ended, on a disk that stopped answering, may still hold it: what that writer does later must not reach this file.
  if (const FileId leftover = files_.HVOS_OpenFileRead(temporaryName_); leftover != FileId::None) {
    files_.HVOS_SetFileAttributes(leftover, platform::FileAttribute::ClearReadOnly);
    files_.HVOS_CloseFile(leftover);
    files_.HVOS_DeleteFile(temporaryName_);
  }
  files_.clearFailure();  // a leftover that is not there is no failure
  file_ = files_.HVOS_CreateFileWrite(temporaryName_, mode);
  good_ = noted(file_ != FileId::None);
  return good_;
}

bool ReplacementFile::write(std::span<const uint8_t> bytes) {
  good_ = good_ && noted(files_.HVOS_WriteFile(file_, bytes));
  return good_;
}

ReplacementFile::Outcome ReplacementFile::commit(const std::function<void()>& named) {
  const bool synced = good_ && noted(files_.syncFile(file_));
  const bool flushed = noted(files_.HVOS_CloseFile(std::exchange(file_, FileId::None))) && synced;
  if (!flushed || !noted(files_.HVOS_RenameFile(temporaryName_, name_))) {
    files_.HVOS_DeleteFile(temporaryName_);
    return flushed ? Outcome::NotRenamed : Outcome::NotFlushed;
  }
  if (named) named();
  // Until the folder is on the disk too, a power cut can bring the old file back.
  return noted(files_.syncDirectory(folder())) ? Outcome::Replaced : Outcome::NotSynced;
}

void ReplacementFile::abandon() {
  files_.HVOS_CloseFile(std::exchange(file_, FileId::None));
  files_.HVOS_DeleteFile(temporaryName_);
}

bool ReplacementFile::noted(bool done) {
  if (!done && failure_.empty()) failure_ = files_.lastFailure();
  files_.clearFailure();
  return done;
}

std::string_view ReplacementFile::folder() const {
  const size_t slash = name_.rfind('/');
  return std::string_view(name_).substr(0, slash == std::string::npos ? 0 : slash);
}

}  // namespace kest::persistence
