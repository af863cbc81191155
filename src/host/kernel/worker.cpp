/*
 * Runs posted pieces on one thread and tells of their ends in two ways: a count that can be waited
 * for, and an eventfd that an event loop can watch. The mutex guards the queue, the closing flag
 * and the number last given out. Poster and thread share this state, and the thread holds its own
 * reference to it.
 */
#include "host/kernel/worker.h"

#include <sys/eventfd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "host/kernel/descriptor.h"

namespace kest::host {

struct Worker::Shared {
  mutable std::mutex mutex;
  std::condition_variable asked;
  mutable std::condition_variable endedOne;
  std::deque<std::function<void()>> work;
  uint64_t posted = 0;
  // Atomic, since ended() reads it without the mutex.
  std::atomic<uint64_t> ended = 0;
  bool closing = false;
  std::thread thread;
  Descriptor endings{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};

  void run() {
    for (;;) {
      std::function<void()> piece;
      {
        std::unique_lock lock(mutex);
        asked.wait(lock, [this] { return closing || !work.empty(); });
        // Closing alone does not stop the thread: what is still queued is done first.
        if (work.empty()) return;
        piece = std::move(work.front());
        work.pop_front();
      }
      piece();
      piece = nullptr;  // and with it what it holds, such as a file, before its end is told
      {
        // Without the mutex, awaitEnd could check the old count, miss the notification and then
        // sleep on.
        const std::scoped_lock lock(mutex);
        ended.fetch_add(1, std::memory_order_release);
      }
      endedOne.notify_all();
      ::eventfd_write(endings.get(), 1);
    }
  }
};

Worker::Worker() : shared_(std::make_shared<Shared>()) {
  if (!shared_->endings) throw std::runtime_error("cannot make a descriptor for a worker thread");
  try {
    // The thread shares the state, since it may outlive this.
    shared_->thread = std::thread([shared = shared_] { shared->run(); });
  } catch (const std::system_error& error) {
    throw std::runtime_error("cannot start a worker thread: " + error.code().message());
  }
}

Worker::~Worker() {
  bool idle = false;
  {
    const std::scoped_lock lock(shared_->mutex);
    shared_->closing = true;
    // An empty queue is not enough, since the last piece may still run: with 3 posted and 2 ended,
    // the thread is busy.
    idle = shared_->work.empty() && shared_->ended.load(std::memory_order_relaxed) == shared_->posted;
  }
  shared_->asked.notify_one();
  if (idle) {
    shared_->thread.join();
  } else {
    shared_->thread.detach();
  }
}

uint64_t Worker::post(std::function<void()> work) {
  uint64_t number = 0;
  {
    const std::scoped_lock lock(shared_->mutex);
    shared_->work.push_back(std::move(work));
    number = ++shared_->posted;
  }
  shared_->asked.notify_one();
  return number;
}

uint64_t Worker::ended() const { return shared_->ended.load(std::memory_order_acquire); }

void Worker::awaitEnd(uint64_t number) const {
  std::unique_lock lock(shared_->mutex);
  shared_->endedOne.wait(lock, [&] { return shared_->ended.load(std::memory_order_relaxed) >= number; });
}

int Worker::endings() const { return shared_->endings.get(); }

// One read takes all signals together and sets the counter to zero. With none there it returns at
// once, since the descriptor does not block.
void Worker::clearEndings() const {
  eventfd_t count = 0;
  ::eventfd_read(shared_->endings.get(), &count);
}

}  // namespace kest::host
