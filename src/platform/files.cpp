/*
 * Gives the application its file operations, with relative paths taken from kApplicationRoot, and
 * gathers small writes in one shared cache. The cache serves one file at a time:
 * HVOS_CreateFileWrite claims it if it is free, and HVOS_CloseFile gives it up. Operations that
 * depend on a file's position, contents or size flush first, so held bytes reach the file in
 * order. A failed cache write is remembered, and shows in later writes, in flushes and in the
 * close.
 */
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/descriptors.h"

namespace kest::platform {
namespace {

constexpr size_t kLongestPath = 255;
constexpr size_t kCopyChunkBytes = 1024;

std::optional<std::string> inRoot(std::string_view path) { return HVOS_pathCat(kApplicationRoot, path); }

std::string_view directoryOf(std::string_view path) {
  // A name without a slash gives an empty directory, which inRoot turns into the root itself.
  const size_t slash = path.rfind('/');
  return path.substr(0, slash == std::string_view::npos ? 0 : slash);
}

}  // namespace

std::optional<std::string> HVOS_pathCat(std::string_view directory, std::string_view name) {
  // A name that starts with a slash stands alone: "/a" and "b" give "/a/b", but "/a" and "/b" give
  // "/b".
  std::string path(name.starts_with('/') ? std::string_view() : directory);
  if (!path.empty() && !path.ends_with('/') && !name.empty()) path += '/';
  path += name;
  // The limit applies to the joined path. Callers turn the empty result into their own failure
  // value.
  if (path.size() > kLongestPath) return std::nullopt;
  return path;
}

Files::Files(FileSystem& fileSystem, Os& os, AppEvents& events)
    : fileSystem_(fileSystem), os_(os), events_(events), _writeFileCache(kCacheBytes) {}

FileId Files::open(std::string_view path, OpenMode mode) {
  const auto full = inRoot(path);
  return full ? fileSystem_.open(*full, mode) : FileId::None;
}

FileId Files::HVOS_OpenFileRead(std::string_view path) { return open(path, OpenMode::Read); }

FileId Files::HVOS_OpenFileRW(std::string_view path) { return open(path, OpenMode::ReadWrite); }

FileId Files::HVOS_CreateFileRW(std::string_view path, FileMode mode) {
  const auto full = inRoot(path);
  return full ? fileSystem_.create(*full, mode) : FileId::None;
}

FileId Files::HVOS_CreateFileWrite(std::string_view path, FileMode mode) {
  const FileId file = HVOS_CreateFileRW(path, mode);
  // Testing and claiming the cache must not be split, or two tasks could both take it. A file that
  // finds it taken is still returned, and its writes go straight to the file system.
  const InterruptLock lock(os_);
  if (cachedFile_ == FileId::None) {
    cachedFile_ = file;
    _cacheIndex = 0;
    cacheFailed_ = false;
  }
  return file;
}

FileId Files::HVOS_OpenLogFileForAppending(std::string_view path, std::string_view backupPath, uint32_t limitKb) {
  if (const FileId log = HVOS_OpenFileRW(path); log != FileId::None) {
    const auto size = fileSystem_.seek(log, SeekTo::End, 0);
    // The seek has already put the position at the end, ready to append. With a limit of 64, a log
    // of 65535 bytes is continued and one of 65536 is renamed to the backup.
    if (size && *size < uint64_t{limitKb} * 1024) return log;
    HVOS_CloseFile(log);
    // Without a known size or a successful rename there is no new log, so the old one is not
    // created over.
    if (!size || !HVOS_RenameFile(path, backupPath)) return FileId::None;
  } else if (presence(path) != Presence::Absent) {
    return FileId::None;
  }

  const FileId log = HVOS_CreateFileWrite(path);
  // A new file's name is sure to survive a power loss only once its directory is synced. If that
  // fails, the log is closed but stays on disk.
  if (log == FileId::None || syncDirectory(directoryOf(path))) return log;
  HVOS_CloseFile(log);
  return FileId::None;
}

void Files::replaces(std::string_view temporary, std::string_view path) {
  const auto fullTemporary = inRoot(temporary);
  const auto full = inRoot(path);
  if (fullTemporary && full) fileSystem_.replaces(*fullTemporary, *full);
}

bool Files::HVOS_CloseFile(FileId file) {
  // A descriptor out of range is reported but counts as closed.
  if (!checkDescriptor(os_, events_, "HVOS_CloseFile", static_cast<int32_t>(file))) return true;
  const bool flushed = flush(file);
  // The flush needs cachedFile_, so it comes before this. The close comes after, because a closed
  // descriptor's number may be given out again.
  if (isCached(file)) cachedFile_ = FileId::None;
  return fileSystem_.close(file) && flushed;
}

bool Files::HVOS_WriteFile(FileId file, std::span<const uint8_t> data) {
  // Data as large as the cache bypasses it, once the held bytes are out, which keeps the order.
  if (!isCached(file) || data.size() >= kCacheBytes) return flush(file) && fileSystem_.write(file, data) == data.size();
  if (_cacheIndex + data.size() > kCacheBytes) HVOS_FlushCache();
  if (cacheFailed_) return false;
  HVOS_CacheWrite(data);
  // True means the bytes were accepted. A failure to store them shows at a later flush or at the
  // close.
  return true;
}

// Does not check for room: HVOS_WriteFile must have made it first.
void Files::HVOS_CacheWrite(std::span<const uint8_t> data) {
  std::ranges::copy(data, _writeFileCache.data() + _cacheIndex);
  _cacheIndex += data.size();
}

bool Files::HVOS_FlushCache() {
  // The cache is emptied even if the write fails, so a partly written block is not written twice.
  // The failure then lasts until another file claims the cache.
  const size_t held = std::exchange(_cacheIndex, 0);
  if (held > 0 && fileSystem_.write(cachedFile_, {_writeFileCache.data(), held}) != held) cacheFailed_ = true;
  return !cacheFailed_;
}

std::optional<size_t> Files::HVOS_ReadFileBytes(FileId file, std::span<uint8_t> buffer) {
  return flush(file) ? fileSystem_.read(file, buffer) : std::nullopt;
}

bool Files::HVOS_seek(FileId file, SeekTo origin, int64_t offset) {
  // Success is having a position at all, so a seek to position 0 counts too.
  return flush(file) && fileSystem_.seek(file, origin, offset);
}

bool Files::syncFile(FileId file) { return flush(file) && fileSystem_.sync(file); }

bool Files::syncDirectory(std::string_view path) {
  const auto full = inRoot(path);
  return full && fileSystem_.syncDirectory(*full);
}

uint64_t Files::writeFaults(std::string_view path) {
  const auto full = inRoot(path);
  return full ? fileSystem_.writeFaults(*full) : 0;
}

std::optional<FileTime> Files::HVOS_GetFileDate(FileId file) {
  // No flush here: the date does not reflect bytes still held in the cache.
  const auto status = fileSystem_.status(file);
  return status ? std::optional(status->modified) : std::nullopt;
}

std::optional<uint64_t> Files::HVOS_GetFileSize(FileId file) {
  const auto status = flush(file) ? fileSystem_.status(file) : std::nullopt;
  return status ? std::optional(status->size) : std::nullopt;
}

bool Files::HVOS_SetFileAttributes(FileId file, FileAttribute attribute) {
  const auto status = fileSystem_.status(file);
  if (!status) return false;
  // Read-only is the one attribute that can be cleared. The others are added to those already set.
  const int attributes = attribute == FileAttribute::ClearReadOnly
                             ? status->attributes & ~kAttributeReadOnly
                             : status->attributes | static_cast<uint8_t>(attribute);
  return fileSystem_.setAttributes(file, static_cast<uint8_t>(attributes));
}

Presence Files::presence(std::string_view path) {
  const auto full = inRoot(path);
  // A path that is too long is Unknown, not Absent, so the log opener will not try to create it.
  return full ? fileSystem_.presence(*full) : Presence::Unknown;
}

bool Files::HVOS_RenameFile(std::string_view from, std::string_view to) {
  const auto fullFrom = inRoot(from);
  const auto fullTo = inRoot(to);
  return fullFrom && fullTo && fileSystem_.rename(*fullFrom, *fullTo);
}

bool Files::HVOS_DeleteFile(std::string_view path) {
  const auto full = inRoot(path);
  return full && fileSystem_.remove(*full);
}

bool Files::HVOS_CopyFile(std::string_view from, std::string_view to) {
  // Copying a file onto itself is refused before the destination is created over the source.
  const FileId source = from == to ? FileId::None : HVOS_OpenFileRead(from);
  if (source == FileId::None) return false;

  bool copied = false;
  if (const FileId copy = HVOS_CreateFileWrite(to); copy != FileId::None) {
    std::array<uint8_t, kCopyChunkBytes> chunk;
    std::optional<size_t> count;
    do {
      count = HVOS_ReadFileBytes(source, chunk);
    } while (count > 0u && HVOS_WriteFile(copy, std::span(chunk).first(*count)));
    // A failed read or write leaves a count other than 0. The close comes first in the test so
    // that it happens in either case, and it also reports a failed flush.
    copied = HVOS_CloseFile(copy) && count == 0u;
  }
  HVOS_CloseFile(source);
  return copied;
}

bool Files::HVOS_CreateDirectory(std::string_view path) {
  const auto full = inRoot(path);
  return full && fileSystem_.makeDirectory(*full);
}

bool Files::HVOS_DeleteDirectory(std::string_view path) {
  const auto full = inRoot(path);
  // Removes the directory with its contents.
  return full && fileSystem_.removeTree(*full);
}

bool Files::HVOS_DriveSpaceAvailable(uint64_t bytes, bool ramDrive) {
  const auto& ramDriveHasRoom = os_.HVOS_FindSymbol(&Symbols::HVRAMDriveSpaceAvailable);
  // Without the RAM drive's symbol, the question goes to the file system even when the RAM drive
  // was meant.
  return ramDrive && ramDriveHasRoom ? ramDriveHasRoom(bytes) : fileSystem_.HVDriveSpaceAvailable(bytes);
}

}  // namespace kest::platform
