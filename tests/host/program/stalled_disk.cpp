// Loaded ahead of the C library: while the file that KEST_STALL_WHILE names exists, every fsync of a file whose name
// ends in .tmp waits, as on a disk that has stopped answering.
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int fsync(int fd) {
  if (const char* flag = std::getenv("KEST_STALL_WHILE")) {
    std::array<char, 4096> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length > 0 && std::string_view(target.data(), static_cast<size_t>(length)).ends_with(".tmp")) {
      while (::access(flag, F_OK) == 0) ::usleep(10'000);
    }
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
