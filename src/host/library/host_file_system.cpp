/*
 * Carries out the tasks' file operations inside one folder of the host. Paths are first mapped
 * into that folder by locate, and the blocking calls are then packed into work that onDisk hands
 * to the kernel, together with the files it will change. Operations on an open file go through
 * onFile, which looks up the entry and keeps it alive for the work. The work owns copies of what
 * it needs, since it may outlast the call. Its errno comes back with the result and is kept per
 * task for lastFailure.
 */
#include "host/library/host_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <type_traits>

namespace kest::host {
namespace {

namespace fs = std::filesystem;
using platform::FileId;

constexpr mode_t kSharedMode = 0644;
constexpr mode_t kOwnerOnlyMode = 0600;
constexpr mode_t kDirectoryMode = 0755;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// A descriptor that is not open leaves errno to the call that failed to open it.
std::optional<struct stat> statusOf(int fd) {
  struct stat status {};
  return fd >= 0 && ::fstat(fd, &status) == 0 ? std::optional(status) : std::nullopt;
}

// Refuses all but plain files: a pipe, say, would hold its reader for ever.
Descriptor openPlainFile(const fs::path& path, int flags, mode_t mode = 0) {
  // Without O_NONBLOCK, opening a pipe could itself wait for the other end, before its type can be
  // checked.
  Descriptor file(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode));
  const auto status = statusOf(file.get());
  return status && S_ISREG(status->st_mode) ? std::move(file) : Descriptor();
}

// A file that this makes goes again when it cannot be had as asked, so that a failed create leaves nothing behind. One
// that was there already keeps its old mode unless `setMode`.
Descriptor createPlainFile(const fs::path& path, mode_t mode, bool setMode) {
  const int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK;
  // O_EXCL comes first, because only its success proves that this call made the file and may
  // unlink it again.
  Descriptor file(::open(path.c_str(), flags | O_EXCL, mode));
  const bool made = static_cast<bool>(file);
  if (!made && errno == EEXIST) file = Descriptor(::open(path.c_str(), flags | O_TRUNC, mode));
  const auto status = statusOf(file.get());
  // The mode given to open is narrowed by the umask and has no effect on a file that exists, so
  // fchmod sets it where it matters.
  if (status && S_ISREG(status->st_mode) && (!setMode || ::fchmod(file.get(), mode) == 0)) return file;
  if (made) ::unlink(path.c_str());
  return Descriptor();
}

template <class Count>
std::optional<Count> countOf(int64_t result) {
  return result >= 0 ? std::optional(static_cast<Count>(result)) : std::nullopt;
}

template <class Result>
bool isFailure(const Result& result) {
  // Absent is a proper answer, so only Unknown counts as a failure.
  if constexpr (std::is_same_v<Result, platform::Presence>) {
    return result == platform::Presence::Unknown;
  } else {
    return !static_cast<bool>(result);
  }
}

}  // namespace

// The errno is the worker's, and is taken there.
template <class Work>
auto HostFileSystem::onDisk(Work work, std::vector<fs::path> writes) {
  kernel_.deliverDueTick();
  auto [result, error] = kernel_.offload(
      [work = std::move(work)] {
        // Calls that succeed may leave errno alone, so a value from earlier work on this thread
        // would otherwise be taken for this one's.
        errno = 0;
        auto done = work();
        return std::pair(std::move(done), errno);
      },
      std::move(writes));
  // This runs in the calling task again, so that noteFailure files the error under the right task.
  // A failure without an errno keeps the one noted before.
  if (isFailure(result) && error != 0) noteFailure(error);
  // A structured binding is not moved by a plain return.
  return std::move(result);
}

// The work shares the file, so that its descriptor cannot be closed and reused while the work may still use it.
template <class Work>
auto HostFileSystem::onFile(FileId file, Work work) {
  // A number that is not open still runs the work, with descriptor -1, on which a system call
  // fails with EBADF.
  auto entry = files_.find(file);
  auto writes = entry ? namesOf(*entry) : std::vector<fs::path>();
  return onDisk(
      [entry = std::move(entry), work = std::move(work)] { return work(entry ? entry->descriptor.get() : -1); },
      std::move(writes));
}

std::vector<fs::path> HostFileSystem::namesOf(const fs::path& path, bool written) const {
  // Work on a registered temporary file also names the file that it will replace, whatever
  // `written` says. After `replaces` with a.new and a, the names for a.new are a and a.new.
  if (const auto replaced = replacing_.find(path); replaced != replacing_.end()) return {replaced->second, path};
  return written && !path.empty() ? std::vector{path} : std::vector<fs::path>();
}

fs::path HostFileSystem::locate(std::string_view path) const {
  // The system calls take zero-terminated strings and would see a shorter path than the one
  // checked here.
  if (path.find('\0') != std::string_view::npos) return {};
  // The path is judged as text, after its dots are resolved. With a root of /r, /r/a/../b becomes
  // b inside the folder, while /r/../x becomes ../x and is refused.
  const fs::path inside = fs::path(path).lexically_normal().lexically_relative(platform::kApplicationRoot);
  // The empty path stands for a refusal. Callers may pass it on, since system calls fail on it
  // with ENOENT.
  return inside.empty() || *inside.begin() == ".." ? fs::path() : folder_ / inside;
}

std::vector<fs::path> HostFileSystem::filesBeingWritten() const {
  std::vector<fs::path> paths;
  for (const FileId file : files_.ids())
    if (const auto entry = files_.find(file); entry->written)
      std::ranges::copy(namesOf(*entry), std::back_inserter(paths));
  return paths;
}

fs::path HostFileSystem::pathOf(FileId file) const {
  const auto entry = files_.find(file);
  return entry ? entry->path : fs::path();
}

FileId HostFileSystem::adopt(Descriptor descriptor, fs::path path, bool written) {
  // None also comes back when the table has no free number, and the new entry is then dropped.
  if (!descriptor) return FileId::None;
  return files_.add(std::make_shared<OpenFile>(OpenFile{std::move(descriptor), std::move(path), written}));
}

FileId HostFileSystem::open(std::string_view path, platform::OpenMode mode) {
  const bool reads = mode == platform::OpenMode::Read;
  const fs::path located = locate(path);
  return adopt(
      onDisk([located, reads] { return openPlainFile(located, reads ? O_RDONLY : O_RDWR); }, namesOf(located, !reads)),
      located, !reads);
}

FileId HostFileSystem::create(std::string_view path, platform::FileMode mode) {
  const bool ownerOnly = mode == platform::FileMode::OwnerOnly;
  const mode_t bits = ownerOnly ? kOwnerOnlyMode : kSharedMode;
  const fs::path located = locate(path);
  return adopt(
      onDisk([located, bits, ownerOnly] { return createPlainFile(located, bits, ownerOnly); }, namesOf(located, true)),
      located, true);
}

bool HostFileSystem::close(FileId file) {
  // The number is given up first, so that no other task can find the file while this one waits.
  // Work that shares the entry keeps the original descriptor open until it is done.
  const auto entry = files_.remove(file);
  // A file system may report a failed write only at a close, and closing a duplicate draws that report.
  return entry && onDisk([entry] { return ::close(::fcntl(entry->descriptor.get(), F_DUPFD_CLOEXEC, 0)) == 0; },
                         namesOf(*entry));
}

// The work reads into a buffer of its own, and writes from one, since the caller's may be gone before it ends.
std::optional<size_t> HostFileSystem::read(FileId file, std::span<uint8_t> buffer) {
  const auto bytesRead = onFile(file, [size = buffer.size()](int fd) {
    std::vector<uint8_t> bytes(size);
    // At the end of the file the count is 0, which is a success with no bytes, unlike a failed
    // read.
    const auto count = countOf<size_t>(::read(fd, bytes.data(), size));
    bytes.resize(count.value_or(0));
    return count ? std::optional(std::move(bytes)) : std::nullopt;
  });
  if (!bytesRead) return std::nullopt;
  // Copied by the calling task once it runs again. The bytes never exceed the buffer: with room
  // for 100 and 40 left in the file, 40 are copied and returned.
  std::ranges::copy(*bytesRead, buffer.begin());
  return bytesRead->size();
}

std::optional<size_t> HostFileSystem::write(FileId file, std::span<const uint8_t> data) {
  return onFile(file,
                [bytes = std::vector(data.begin(), data.end()), faults = writeFaults_, path = pathOf(file)](int fd) {
                  size_t moved = 0;
                  // One call may take only a part: of 10 bytes it may write 4, and the next starts
                  // at offset 4 with 6 to go. Empty data gives 0 without a system call.
                  while (moved < bytes.size()) {
                    const auto count = countOf<size_t>(::write(fd, bytes.data() + moved, bytes.size() - moved));
                    // A count of 0 is a failure too, since the loop would otherwise never end. The
                    // caller then gets no count, even if earlier rounds wrote something.
                    if (!count || *count == 0) {
                      faults->count(path);
                      return std::optional<size_t>();
                    }
                    moved += *count;
                  }
                  return std::optional(moved);
                });
}

std::optional<uint64_t> HostFileSystem::seek(FileId file, platform::SeekTo origin, int64_t offset) {
  const int whence = origin == platform::SeekTo::Start ? SEEK_SET : SEEK_END;
  return onFile(file, [offset, whence](int fd) { return countOf<uint64_t>(::lseek(fd, offset, whence)); });
}

std::optional<platform::FileStatus> HostFileSystem::status(FileId file) {
  const auto status = onFile(file, statusOf);
  if (!status) return std::nullopt;
  return platform::FileStatus{.size = static_cast<uint64_t>(status->st_size),
                              .modified = {status->st_mtim.tv_sec, static_cast<uint32_t>(status->st_mtim.tv_nsec)},
                              .attributes = (status->st_mode & S_IWUSR) ? uint8_t{0} : platform::kAttributeReadOnly};
}

bool HostFileSystem::setAttributes(FileId file, uint8_t attributes) {
  const bool readOnly = attributes & platform::kAttributeReadOnly;
  return onFile(file, [readOnly](int fd) {
    const auto status = statusOf(fd);
    // Read-only takes away all write bits, but only the owner's comes back: 0664 becomes 0444 and
    // then 0644. The other attribute bits are ignored.
    return status && ::fchmod(fd, readOnly ? status->st_mode & ~kWriteBits : status->st_mode | S_IWUSR) == 0;
  });
}

bool HostFileSystem::sync(FileId file) {
  // The work shares the fault counts, so they stay alive as long as it does.
  return onFile(file, [faults = writeFaults_, path = pathOf(file)](int fd) {
    const bool synced = ::fsync(fd) == 0;
    if (!synced) faults->count(path);
    return synced;
  });
}

uint64_t HostFileSystem::writeFaults(std::string_view path) {
  // The worker thread may be counting a fault at this moment.
  const std::scoped_lock lock(writeFaults_->mutex);
  // Files are opened under what locate gives, so the same mapping is needed to find their count.
  const auto found = writeFaults_->byFile.find(locate(path));
  return found != writeFaults_->byFile.end() ? found->second : 0;
}

void HostFileSystem::WriteFaults::count(const fs::path& path) {
  const std::scoped_lock lock(mutex);
  // The first fault of a file creates its entry at zero and then raises it.
  ++byFile[path];
}

bool HostFileSystem::syncDirectory(std::string_view path) {
  // Syncing a file does not secure its name. A new or renamed entry outlasts a power loss only
  // once its directory is synced.
  return onDisk([located = locate(path)] {
    const Descriptor directory(::open(located.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return ::fsync(directory.get()) == 0;
  });
}

platform::Presence HostFileSystem::presence(std::string_view path) {
  const fs::path located = locate(path);
  if (located.empty()) return platform::Presence::Unknown;
  return onDisk([located] {
    if (::access(located.c_str(), F_OK) == 0) return platform::Presence::Present;
    // Only ENOENT shows that nothing is there. Another error, such as a folder that may not be
    // searched, leaves it open.
    return errno == ENOENT ? platform::Presence::Absent : platform::Presence::Unknown;
  });
}

bool HostFileSystem::rename(std::string_view from, std::string_view to) {
  const fs::path source = locate(from), target = locate(to);
  std::vector<fs::path> writes = namesOf(source, true);
  // For a registered temporary file the names hold the target already, and it must not be listed
  // twice.
  if (std::ranges::find(writes, target) == writes.end()) writes.insert(writes.begin(), target);
  return onDisk([source, target] { return std::rename(source.c_str(), target.c_str()) == 0; }, std::move(writes));
}

bool HostFileSystem::remove(std::string_view path) {
  const fs::path located = locate(path);
  // std::remove deletes empty directories as well as files.
  return onDisk([located] { return std::remove(located.c_str()) == 0; }, namesOf(located, true));
}

bool HostFileSystem::makeDirectory(std::string_view path) {
  // Makes one level only, so the parent must exist already.
  return onDisk([located = locate(path)] { return ::mkdir(located.c_str(), kDirectoryMode) == 0; });
}

bool HostFileSystem::removeTree(std::string_view path) {
  const fs::path tree = locate(path);
  return onDisk(
      [tree, folder = folder_] {
        std::error_code error;
        // The folder itself is never removed, also when the path reaches it under another name. A
        // tree that is not there has a removed count of 0, so the answer is false.
        return !tree.empty() && !fs::equivalent(tree, folder, error) && fs::remove_all(tree, error) > 0 && !error;
      },
      {tree});
}

bool HostFileSystem::HVDriveSpaceAvailable(uint64_t bytes) {
  return onDisk([folder = folder_, bytes] {
    std::error_code error;
    // On an error `available` holds the largest value and would pass the comparison, so the error
    // must be checked as well.
    return fs::space(folder, error).available >= bytes && !error;
  });
}

void HostFileSystem::noteFailure(int error) {
  // Entries of tasks that are gone are dropped here, or the map would grow with each task that
  // ever failed.
  std::erase_if(failures_, [this](const auto& entry) { return !kernel_.taskIdVerify(entry.first); });
  failures_[kernel_.taskIdSelf()] = error;
}

std::string HostFileSystem::lastFailure() const {
  // A later success does not clear the entry, so this is the task's latest failure and not the
  // state of its last call.
  const auto failure = failures_.find(kernel_.taskIdSelf());
  return failure == failures_.end() ? std::string() : std::generic_category().message(failure->second);
}

void HostFileSystem::replaces(std::string_view temporary, std::string_view path) {
  // A temporary path outside the folder is ignored, and naming the same one again replaces its
  // target.
  if (fs::path located = locate(temporary); !located.empty()) replacing_[std::move(located)] = locate(path);
}

}  // namespace kest::host
