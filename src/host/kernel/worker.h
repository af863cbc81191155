// One thread that does blocking work, piece by piece, in the order in which it was asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kest::host {

class Worker {
 public:
  // Throws std::runtime_error when the thread cannot be made.
  Worker();
  // Waits for the thread only when it is idle: a disk that does not answer may hold it for good, and then the work
  // that is left ends on its own, or never.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // The work must own all that it uses. Gives its number, counted from 1.
  uint64_t post(std::function<void()> work);
  // How many pieces have ended. Every piece up to that number has, since they end in order.
  uint64_t ended() const;
  // Blocks the calling thread until the piece has ended.
  void awaitEnd(uint64_t number) const;
  // Readable once a piece has ended since the last `clearEndings`.
  int endings() const;
  void clearEndings() const;

 private:
  struct Shared;

  std::shared_ptr<Shared> shared_;
};

}  // namespace kest::host
