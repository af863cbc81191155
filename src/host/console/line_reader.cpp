/*
 * Cuts what arrives on a descriptor into lines. receive() waits for the given time and appends at
 * most one chunk to the buffer; take() removes lines from its front. One chunk may hold several
 * lines or only part of one, so take() has to be repeated until it gives nothing.
 */
#include "host/console/line_reader.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "host/console/mistake.h"

namespace kest::host {
namespace {

constexpr size_t kLongestLine = 65'536;
// Some editors begin a UTF-8 file with it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::optional<std::string> LineReader::take() {
  while (!buffer_.empty()) {
    const size_t end = buffer_.find('\n');
    const bool complete = end != std::string::npos || ended_;
    if (!complete && buffer_.size() <= kLongestLine) break;

    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, line.size() + 1);
    if (std::exchange(firstLine_, false) && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    // The old flag decides about this piece, the new one about what follows. A piece cut off
    // before its newline leaves the flag set, so the rest is dropped up to that newline without a
    // second Mistake.
    if (std::exchange(skipping_, !complete)) continue;
    if (line.size() > kLongestLine) throw Mistake("a line of at most 65536 characters", "a longer one");
    return line;
  }
  return std::nullopt;
}

void LineReader::receive(std::chrono::milliseconds patience) {
  pollfd input{fd_, POLLIN, 0};
  if (ended_ || ::poll(&input, 1, static_cast<int>(patience.count())) <= 0) return;

  std::array<char, 4096> chunk;
  const ssize_t count = ::read(fd_, chunk.data(), chunk.size());
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  ended_ = count <= 0;
  if (count < 0) throw Mistake("input that can be read", std::strerror(errno));
  buffer_.append(chunk.data(), static_cast<size_t>(count));
}

}  // namespace kest::host
