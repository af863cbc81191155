// The target's file system, as a folder of this machine.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "host/kernel/descriptor.h"
#include "host/kernel/fiber_kernel.h"
#include "host/library/descriptor_table.h"
#include "platform/target/file_system.h"

namespace kest::host {

class HostFileSystem final : public platform::FileSystem {
 public:
  using FileId = platform::FileId;

  // The folder, which must exist, stands for the application's root directory.
  HostFileSystem(FiberKernel& kernel, std::filesystem::path folder) : kernel_(kernel), folder_(std::move(folder)) {}

  // Where a path of the target lies on this machine. Empty for one that leaves the root, so that any use of it fails.
  std::filesystem::path locate(std::string_view path) const;
  // For what a module has left open.
  void closeAll() { files_ = {}; }
  size_t openCount() const { return files_.ids().size(); }
  // Where each file that is open for writing lies on this machine, after the file that it is to replace, if any.
  std::vector<std::filesystem::path> filesBeingWritten() const;

  FileId open(std::string_view path, platform::OpenMode mode) override;
  FileId create(std::string_view path, platform::FileMode mode) override;
  bool close(FileId file) override;
  std::optional<size_t> read(FileId file, std::span<uint8_t> buffer) override;
  // A write that cannot move all the data is an error, so that the system says why.
  std::optional<size_t> write(FileId file, std::span<const uint8_t> data) override;
  std::optional<uint64_t> seek(FileId file, platform::SeekTo origin, int64_t offset) override;
  std::optional<platform::FileStatus> status(FileId file) override;
  // Only the read-only attribute has a counterpart here.
  bool setAttributes(FileId file, uint8_t attributes) override;
  bool sync(FileId file) override;
  bool syncDirectory(std::string_view path) override;
  uint64_t writeFaults(std::string_view path) override;
  platform::Presence presence(std::string_view path) override;
  bool rename(std::string_view from, std::string_view to) override;
  bool remove(std::string_view path) override;
  bool makeDirectory(std::string_view path) override;
  bool removeTree(std::string_view path) override;
  bool HVDriveSpaceAvailable(uint64_t bytes) override;
  void replaces(std::string_view temporary, std::string_view path) override;
  std::string lastFailure() const override;
  void clearFailure() override { failures_.erase(kernel_.taskIdSelf()); }

 private:
  struct OpenFile {
    Descriptor descriptor;
    std::filesystem::path path;
    bool written;  // not only read
  };

  // Counted by the work, which may end after the task that waits for it.
  struct WriteFaults {
    std::mutex mutex;
    std::map<std::filesystem::path, uint64_t> byFile;

    void count(const std::filesystem::path& path);
  };

  // Runs work that touches the disk, while the other tasks go on. It may end after the task that waits for it, so it
  // must own all that it uses. `writes` are the files that it changes.
  template <class Work>
  auto onDisk(Work work, std::vector<std::filesystem::path> writes = {});
  // The same, with the file's descriptor on this machine: -1 when it is not open.
  template <class Work>
  auto onFile(FileId file, Work work);
  // What to name for work on a file: the file if the work writes it, and a temporary one, with the file that it is to
  // replace before it, whatever the work does.
  std::vector<std::filesystem::path> namesOf(const std::filesystem::path& path, bool written) const;
  std::vector<std::filesystem::path> namesOf(const OpenFile& file) const { return namesOf(file.path, file.written); }

  // Empty for one that is not open.
  std::filesystem::path pathOf(FileId file) const;
  FileId adopt(Descriptor descriptor, std::filesystem::path path, bool written);
  void noteFailure(int error);

  FiberKernel& kernel_;
  std::filesystem::path folder_;
  DescriptorTable<FileId, OpenFile> files_;
  std::map<std::filesystem::path, std::filesystem::path> replacing_;  // by each temporary file
  std::map<platform::TaskId, int> failures_;                          // the errno of each task's last failed call
  std::shared_ptr<WriteFaults> writeFaults_ = std::make_shared<WriteFaults>();
};

}  // namespace kest::host
