// Loaded ahead of the C library, for a disk that stalls or fails underneath the program:
// - while the file that KEST_STALL_WHILE names exists, every fsync of a file whose name ends in .tmp waits, as on a
//   disk that has stopped answering;
// - with KEST_FAIL_FILE_SYNC set, every fsync of such a file fails with EIO;
// - with KEST_FAIL_FOLDER_SYNC set, every fsync of a folder fails with EIO.
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool isTemporary(int fd) {
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
  return length > 0 && std::string_view(target.data(), static_cast<size_t>(length)).ends_with(".tmp");
}

bool isFolder(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

int failure() {
  errno = EIO;
  return -1;
}

}  // namespace

extern "C" int fsync(int fd) {
  if (isTemporary(fd)) {
    if (const char* flag = std::getenv("KEST_STALL_WHILE")) {
      while (::access(flag, F_OK) == 0) ::usleep(10'000);
    }
    if (std::getenv("KEST_FAIL_FILE_SYNC")) return failure();
  }
  if (std::getenv("KEST_FAIL_FOLDER_SYNC") && isFolder(fd)) return failure();
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
