// What the module needs of a file system. Paths are absolute. Any call may make the calling task wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kest::platform {

inline constexpr std::string_view kApplicationRoot = "/HD1/Halvoran/Applications";

// An open file's descriptor, 3..255.
enum class FileId : int32_t { None = 0 };

enum class OpenMode { Read, ReadWrite };

// Who may read a new file.
enum class FileMode { Shared, OwnerOnly };

enum class SeekTo { Start, End };

inline constexpr uint8_t kAttributeReadOnly = 1;

struct FileTime {
  int64_t seconds = 0;  // since 1970
  uint32_t nanoseconds = 0;

  friend constexpr bool operator==(const FileTime&, const FileTime&) = default;
};

struct FileStatus {
  uint64_t size = 0;
  FileTime modified;
  uint8_t attributes = 0;  // from bit 0: read-only, hidden, system, volume label, directory, archive
};

enum class Presence { Present, Absent, Unknown };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual FileId open(std::string_view path, OpenMode mode) = 0;
  // Makes the file or empties it, and opens it for reading and writing.
  virtual FileId create(std::string_view path, FileMode mode) = 0;
  // The descriptor is free afterwards, even when the close fails.
  virtual bool close(FileId file) = 0;

  // Both give the number of bytes moved, or nothing on an error.
  virtual std::optional<size_t> read(FileId file, std::span<uint8_t> buffer) = 0;
  virtual std::optional<size_t> write(FileId file, std::span<const uint8_t> data) = 0;
  // Gives the new position.
  virtual std::optional<uint64_t> seek(FileId file, SeekTo origin, int64_t offset) = 0;
  virtual std::optional<FileStatus> status(FileId file) = 0;
  virtual bool setAttributes(FileId file, uint8_t attributes) = 0;

  // Force a file's content, and a directory's list of names, onto the disk.
  virtual bool sync(FileId file) = 0;
  virtual bool syncDirectory(std::string_view path) = 0;
  // How many writes and syncs of the file have failed so far, also those that a task was deleted in the middle of:
  // they go on to their end, and count then. Never waits.
  virtual uint64_t writeFaults(std::string_view path) = 0;

  virtual Presence presence(std::string_view path) = 0;
  // Replaces an existing `to` in one step.
  virtual bool rename(std::string_view from, std::string_view to) = 0;
  virtual bool remove(std::string_view path) = 0;
  virtual bool makeDirectory(std::string_view path) = 0;
  // Removes the path and everything below it.
  virtual bool removeTree(std::string_view path) = 0;

  // True when the application's drive has room for so many more bytes.
  virtual bool HVDriveSpaceAvailable(uint64_t bytes) = 0;
  // Tells that a temporary file is to be renamed over `path` once it is whole, so that both can be named while it is
  // not.
  virtual void replaces(std::string_view /*temporary*/, std::string_view /*path*/) {}
  // Why the calling task's last call that failed did so, in the system's words (as "No space left on device"), since
  // it last cleared it; empty when the system gave no reason. A call that succeeds leaves it as it is.
  virtual std::string lastFailure() const { return {}; }
  virtual void clearFailure() {}
};

}  // namespace kest::platform
