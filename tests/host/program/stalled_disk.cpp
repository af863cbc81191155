// Loaded ahead of the C library, for a disk that stalls or fails underneath the program:
// - while the file that KEST_STALL_WHILE names exists, every fsync of a chosen file waits, as on a disk that has
//   stopped answering; with KEST_STALL_WRITES set, every write to one waits too, and with KEST_STALL_ONLY_WRITES set,
//   only the writes wait;
// - with KEST_STALL_TEXT set, only the write whose data holds that text waits, and only an fsync of a file that holds
//   it, so that what is held does not depend on how far the program has got when the stall begins;
// - the chosen files are those whose names end in one of the comma-separated endings of KEST_STALL_NAMES, by default
//   ".tmp";
// - with KEST_FAIL_FILE_SYNC set, every fsync of a chosen file fails with EIO;
// - with KEST_FAIL_FILE_WRITES set, every write to a chosen file fails with ENOSPC, as on a full disk;
// - with KEST_FAIL_STALLED set, a write or fsync that has waited fails once the file is gone: a write with ENOSPC, as
//   on a disk that has filled meanwhile, and an fsync with EIO;
// - with KEST_FAIL_FOLDER_SYNC set, every fsync of a folder fails with EIO;
// - with KEST_FULL_DISK set, every file system says that it has no room left;
// - with KEST_FAIL_THREADS set, no thread can be made, as when a process has reached its limit.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool isChosen(int fd) {
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
  if (length <= 0) return false;
  const std::string_view name(target.data(), static_cast<size_t>(length));
  const char* listed = std::getenv("KEST_STALL_NAMES");
  std::string_view endings = listed ? listed : ".tmp";
  while (!endings.empty()) {
    const size_t comma = endings.find(',');
    const std::string_view ending = endings.substr(0, comma);
    if (!ending.empty() && name.ends_with(ending)) return true;
    endings = comma == std::string_view::npos ? std::string_view() : endings.substr(comma + 1);
  }
  return false;
}

bool holds(std::string_view data, const char* text) { return !text || data.find(text) != std::string_view::npos; }

bool fileHolds(int fd, const char* text) {
  if (!text) return true;
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const int file = ::open(link.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  std::string content;
  std::array<char, 4096> chunk{};
  for (ssize_t length = 0; (length = ::read(file, chunk.data(), chunk.size())) > 0;) {
    content.append(chunk.data(), static_cast<size_t>(length));
  }
  ::close(file);
  return holds(content, text);
}

bool isFolder(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

// True when it waited.
bool waitWhileStalled() {
  const char* flag = std::getenv("KEST_STALL_WHILE");
  if (!flag || ::access(flag, F_OK) != 0) return false;
  while (::access(flag, F_OK) == 0) ::usleep(10'000);
  return true;
}

bool failsAfterStall(bool waited) { return waited && std::getenv("KEST_FAIL_STALLED"); }

int failure(int error = EIO) {
  errno = error;
  return -1;
}

}  // namespace

extern "C" int fsync(int fd) {
  if (isChosen(fd)) {
    const bool held = !std::getenv("KEST_STALL_ONLY_WRITES") && fileHolds(fd, std::getenv("KEST_STALL_TEXT"));
    const bool waited = held && waitWhileStalled();
    if (std::getenv("KEST_FAIL_FILE_SYNC") || failsAfterStall(waited)) return failure();
  }
  if (std::getenv("KEST_FAIL_FOLDER_SYNC") && isFolder(fd)) return failure();
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  const bool writesWait = std::getenv("KEST_STALL_WRITES") || std::getenv("KEST_STALL_ONLY_WRITES");
  if (fd > STDERR_FILENO && writesWait && isChosen(fd) &&
      holds({static_cast<const char*>(data), size}, std::getenv("KEST_STALL_TEXT")) &&
      failsAfterStall(waitWhileStalled())) {
    return failure(ENOSPC);
  }
  if (fd > STDERR_FILENO && std::getenv("KEST_FAIL_FILE_WRITES") && isChosen(fd)) return failure(ENOSPC);
  return ::syscall(SYS_write, fd, data, size);
}

extern "C" int statvfs(const char* path, struct statvfs* status) {
  using Stat = int (*)(const char*, struct statvfs*);
  static const auto stat = reinterpret_cast<Stat>(::dlsym(RTLD_NEXT, "statvfs"));
  const int result = stat(path, status);
  if (result == 0 && std::getenv("KEST_FULL_DISK")) status->f_bfree = status->f_bavail = 0;
  return result;
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                              void* argument) {
  if (std::getenv("KEST_FAIL_THREADS")) return EAGAIN;
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  return create(thread, attributes, body, argument);
}
