// Lines from a file, a pipe or a terminal, without ever blocking for long.
#pragma once

#include <optional>
#include <string>

#include "host/kernel/event_queue.h"

namespace kest::host {

class LineReader {
 public:
  // The descriptor stays the caller's.
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line, without its end and the first without a byte-order mark, if one has arrived. Throws Mistake for one
  // that is too long, and skips it.
  std::optional<std::string> take();
  // Takes in what comes within this time. Throws Mistake when the descriptor cannot be read.
  void receive(std::chrono::milliseconds patience);

  int descriptor() const { return fd_; }
  bool exhausted() const { return ended_ && buffer_.empty(); }

 private:
  int fd_;
  std::string buffer_;
  bool ended_ = false;
  bool skipping_ = false;  // the rest of a line that was too long
  bool firstLine_ = true;
};

}  // namespace kest::host
