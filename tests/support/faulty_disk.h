// The host's file system, with the faults of a real disk.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/library/host_file_system.h"

namespace kest::support {

enum class DiskFault {
  None,
  FailOnce,  // that one operation fails
  Full,      // from then on there is no room: the next write takes half of its bytes, and later ones none
  PowerCut,  // that operation and all later ones fail; bytes that were never synced are lost, though names are kept
};

class FaultyDisk final : public platform::FileSystem {
 public:
  using FileId = platform::FileId;

  explicit FaultyDisk(host::HostFileSystem& real) : real_(real) {}

  // The fault strikes after so many more operations: 0 is the next one.
  void inject(DiskFault fault, size_t after = 0) {
    fault_ = fault;
    strikesAt_ = operations.size() + after;
    struck_ = false;
    tornWrite_ = false;
  }
  void repair() { inject(DiskFault::None); }
  // False when the work ended before the fault was due: the way out of a loop over `after`.
  bool struck() const { return struck_; }

  // For a write or sync that a task was deleted in the middle of, as the real disk goes on with it: it fails now.
  void failLeftStep(std::string_view path) { ++writeFaults_[std::string(path)]; }

  // Cuts the power now.
  void cutPower() {
    inject(DiskFault::PowerCut);
    struck_ = true;
    for (const auto& [path, size] : std::exchange(syncedSizes_, {})) {
      std::error_code ignored;
      std::filesystem::resize_file(real_.locate(path), size, ignored);
    }
  }

  // The name of every operation so far.
  std::vector<std::string> operations;
  // Called with the name of each operation as it begins: for what the rest of the system does meanwhile.
  std::function<void(std::string_view operation)> beforeOperation;

  FileId open(std::string_view path, platform::OpenMode mode) override {
    return works("open") ? opened(real_.open(path, mode), path) : FileId::None;
  }
  FileId create(std::string_view path, platform::FileMode mode) override {
    if (!works("create")) return FileId::None;
    syncedSizes_[std::string(path)] = 0;
    return opened(real_.create(path, mode), path);
  }
  bool close(FileId file) override {
    const bool good = works("close");
    return real_.close(file) && good;
  }
  std::optional<size_t> read(FileId file, std::span<uint8_t> buffer) override {
    return works("read") ? real_.read(file, buffer) : std::nullopt;
  }
  std::optional<size_t> write(FileId file, std::span<const uint8_t> data) override {
    if (!works("write") || (full() && std::exchange(tornWrite_, true))) {
      countFault(file);
      return std::nullopt;
    }
    std::error_code ignored;
    syncedSizes_.try_emplace(paths_[file], std::filesystem::file_size(real_.locate(paths_[file]), ignored));
    if (full()) countFault(file);
    return real_.write(file, full() ? data.first(data.size() / 2) : data);
  }
  std::optional<uint64_t> seek(FileId file, platform::SeekTo origin, int64_t offset) override {
    return works("seek") ? real_.seek(file, origin, offset) : std::nullopt;
  }
  std::optional<platform::FileStatus> status(FileId file) override {
    return works("status") ? real_.status(file) : std::nullopt;
  }
  bool setAttributes(FileId file, uint8_t attributes) override {
    return works("setAttributes") && real_.setAttributes(file, attributes);
  }
  bool sync(FileId file) override {
    if (!works("sync")) {
      countFault(file);
      return false;
    }
    if (!real_.sync(file)) return false;
    syncedSizes_.erase(paths_[file]);
    return true;
  }
  bool syncDirectory(std::string_view path) override { return works("syncDirectory") && real_.syncDirectory(path); }
  uint64_t writeFaults(std::string_view path) override {
    const auto found = writeFaults_.find(std::string(path));
    return real_.writeFaults(path) + (found != writeFaults_.end() ? found->second : 0);
  }
  platform::Presence presence(std::string_view path) override {
    return works("presence") ? real_.presence(path) : platform::Presence::Unknown;
  }
  bool rename(std::string_view from, std::string_view to) override {
    if (!works("rename") || !real_.rename(from, to)) return false;
    syncedSizes_.erase(std::string(to));
    if (auto unsynced = syncedSizes_.extract(std::string(from))) syncedSizes_[std::string(to)] = unsynced.mapped();
    for (auto& [file, path] : paths_) {
      if (path == from) path = to;
    }
    return true;
  }
  bool remove(std::string_view path) override { return works("remove") && real_.remove(path); }
  bool makeDirectory(std::string_view path) override {
    return works("makeDirectory") && !full() && real_.makeDirectory(path);
  }
  bool removeTree(std::string_view path) override { return works("removeTree") && real_.removeTree(path); }
  bool HVDriveSpaceAvailable(uint64_t bytes) override {
    return works("space") && !full() && real_.HVDriveSpaceAvailable(bytes);
  }
  // The real disk's reasons: a fault made here gives none.
  std::string lastFailure() const override { return real_.lastFailure(); }
  void clearFailure() override { real_.clearFailure(); }

 private:
  bool works(const char* operation) {
    if (beforeOperation) beforeOperation(operation);
    const bool due = fault_ != DiskFault::None && !struck_ && operations.size() == strikesAt_;
    operations.emplace_back(operation);
    if (due && fault_ == DiskFault::PowerCut) cutPower();
    struck_ = struck_ || due;
    return !(due && fault_ == DiskFault::FailOnce) && !(struck_ && fault_ == DiskFault::PowerCut);
  }
  bool full() const { return struck_ && fault_ == DiskFault::Full; }
  // As the real disk counts its own.
  void countFault(FileId file) { ++writeFaults_[paths_[file]]; }
  FileId opened(FileId file, std::string_view path) {
    paths_[file] = path;
    return file;
  }

  host::HostFileSystem& real_;
  DiskFault fault_ = DiskFault::None;
  size_t strikesAt_ = 0;
  bool struck_ = false;
  bool tornWrite_ = false;
  std::map<FileId, std::string> paths_;
  std::map<std::string, uint64_t> syncedSizes_;  // of the files that have changed since their last sync
  std::map<std::string, uint64_t> writeFaults_;  // those that it made, by file
};

}  // namespace kest::support
