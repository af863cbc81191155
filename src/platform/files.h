// The application's files. Paths are relative to its root directory, and any call may make the calling task wait.
//
// One file at a time is written through a write-behind cache: the first that is created while the cache is free. Its
// bytes reach the file system when the cache overflows, and at a sync or a close. Once a flush has failed, so do that
// file's later writes and its close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_events.h"
#include "platform/os.h"
#include "platform/target/file_system.h"
#include "platform/text_bytes.h"

namespace kest::platform {

enum class FileAttribute : uint8_t {
  ReadOnly = kAttributeReadOnly,
  Hidden = 2,
  System = 4,
  VolumeLabel = 8,
  Directory = 16,
  Archive = 32,
  ClearReadOnly = 44,
};

// Nothing when the result would be too long.
std::optional<std::string> HVOS_pathCat(std::string_view directory, std::string_view name);

class Files {
 public:
  static constexpr size_t kCacheBytes = 128 * 1024;

  Files(FileSystem& fileSystem, Os& os, AppEvents& events);

  // These give None on a failure.
  FileId HVOS_OpenFileRead(std::string_view path);
  FileId HVOS_OpenFileRW(std::string_view path);
  FileId HVOS_CreateFileWrite(std::string_view path, FileMode mode = FileMode::Shared);
  // Never cached.
  FileId HVOS_CreateFileRW(std::string_view path, FileMode mode = FileMode::Shared);
  // Positioned at the end. A log that has reached the limit first replaces the backup. A log is only ever created where
  // there is none, so no failure empties one.
  FileId HVOS_OpenLogFileForAppending(std::string_view path, std::string_view backupPath, uint32_t limitKb);
  // For a file that is written under a temporary name and then renamed over `path`.
  void replaces(std::string_view temporary, std::string_view path);
  // False when the close failed or cached bytes were lost. An invalid descriptor is reported, and gives true.
  bool HVOS_CloseFile(FileId file);

  // True when every byte was taken.
  bool HVOS_WriteFile(FileId file, std::span<const uint8_t> data);
  bool HVOS_WriteFile(FileId file, std::string_view text) { return HVOS_WriteFile(file, bytesOf(text)); }
  // True when the buffer was filled.
  bool HVOS_ReadFile(FileId file, std::span<uint8_t> buffer) {
    return HVOS_ReadFileBytes(file, buffer) == buffer.size();
  }
  std::optional<size_t> HVOS_ReadFileBytes(FileId file, std::span<uint8_t> buffer);
  bool HVOS_seek(FileId file, SeekTo origin, int64_t offset = 0);

  // Force a file's content, and a directory's list of names, onto the disk. The empty path is the root.
  bool syncFile(FileId file);
  bool syncDirectory(std::string_view path = {});
  // How many writes and syncs of the file have failed so far, also those that outlived the task that asked for them.
  // Never waits.
  uint64_t writeFaults(std::string_view path);

  std::optional<FileTime> HVOS_GetFileDate(FileId file);
  std::optional<uint64_t> HVOS_GetFileSize(FileId file);
  bool HVOS_SetFileAttributes(FileId file, FileAttribute attribute);

  Presence presence(std::string_view path);
  // Replaces an existing `to` in one step.
  bool HVOS_RenameFile(std::string_view from, std::string_view to);
  bool HVOS_DeleteFile(std::string_view path);
  bool HVOS_CopyFile(std::string_view from, std::string_view to);
  bool HVOS_CreateDirectory(std::string_view path);
  bool HVOS_DeleteDirectory(std::string_view path);
  bool HVOS_DriveSpaceAvailable(uint64_t bytes, bool ramDrive = false);
  // Why the calling task's last call that failed did so, since it last cleared it, in the system's words; empty when
  // the system gave no reason.
  std::string lastFailure() const { return fileSystem_.lastFailure(); }
  void clearFailure() { fileSystem_.clearFailure(); }

 private:
  FileId open(std::string_view path, OpenMode mode);
  bool isCached(FileId file) const { return file != FileId::None && file == cachedFile_; }
  // True while no byte of the file has been lost.
  bool flush(FileId file) { return !isCached(file) || HVOS_FlushCache(); }
  bool HVOS_FlushCache();
  void HVOS_CacheWrite(std::span<const uint8_t> data);

  FileSystem& fileSystem_;
  Os& os_;
  AppEvents& events_;

  // Only the task that owns the cached file touches these, so they need no lock.
  std::vector<uint8_t> _writeFileCache;
  size_t _cacheIndex = 0;  // bytes held
  FileId cachedFile_ = FileId::None;
  bool cacheFailed_ = false;
};

}  // namespace kest::platform
