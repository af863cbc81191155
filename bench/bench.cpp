// `kest_bench [HOURS]` measures the controller with a simulated turbine at rated speed. HOURS (24) is how long the
// virtual clock runs.
#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "host/console/console.h"
#include "host/program/state_folder.h"

namespace {

using namespace kest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using Bytes = std::vector<uint8_t>;

constexpr auto kTick = 5ms;
constexpr auto kPacedRun = 15s;

thread_local const host::FiberKernel* watchedKernel = nullptr;
long allocationsInFrames = 0;

double residentMiB() {
  long size = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> size >> resident;
  return static_cast<double>(resident * sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double percentile99(std::vector<host::Time> samples) {
  std::ranges::sort(samples);
  return std::chrono::duration<double, std::micro>(samples[samples.size() * 99 / 100]).count();
}

// Sends the greeting once, then the request again as soon as anything has come back.
void hammer(const std::stop_token& stop, uint16_t port, const Bytes& greeting, const Bytes& request,
            std::atomic<long>& replies) {
  const host::Descriptor socket(::socket(AF_INET, SOCK_STREAM, 0));
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  const timeval patience{2, 0};
  setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;

  std::array<uint8_t, 4096> reply;
  for (const Bytes* next = &greeting; !stop.stop_requested(); next = &request, ++replies) {
    if (send(socket.get(), next->data(), next->size(), MSG_NOSIGNAL) < 0) return;
    if (recv(socket.get(), reply.data(), reply.size(), 0) <= 0) return;
  }
}

host::Descriptor connectTo(uint16_t port, Seconds patience = 5s) {
  host::Descriptor socket(::socket(AF_INET, SOCK_STREAM, 0));
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  const timeval limit{static_cast<time_t>(patience.count()), 0};
  setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
  return socket;
}

// Connects, and closes at once; every third one resets the connection.
bool probe(uint16_t port, int number) {
  const host::Descriptor socket = connectTo(port);
  const linger reset{1, 0};
  if (number % 3 == 0) setsockopt(socket.get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  return static_cast<bool>(socket);
}

// Seconds from a new connection to the first reply, or -1 without one within 5 s.
double firstReply(uint16_t port, const Bytes& request) {
  const auto start = Clock::now();
  const host::Descriptor socket = connectTo(port);
  std::array<uint8_t, 512> reply;
  const bool answered = socket && send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL) > 0 &&
                        recv(socket.get(), reply.data(), reply.size(), 0) > 0;
  return answered ? Seconds(Clock::now() - start).count() : -1;
}

// Polls until stopped, and counts the requests that went unanswered, which end it.
void poll(const std::stop_token& stop, uint16_t port, const Bytes& greeting, const Bytes& request,
          std::atomic<long>& replies, std::atomic<long>& unanswered) {
  const host::Descriptor socket = connectTo(port, 2s);
  std::array<uint8_t, 4096> reply;
  for (const Bytes* next = &greeting; !stop.stop_requested(); next = &request, ++replies) {
    if (!socket || send(socket.get(), next->data(), next->size(), MSG_NOSIGNAL) < 0 ||
        recv(socket.get(), reply.data(), reply.size(), 0) <= 0) {
      ++unanswered;
      return;
    }
    std::this_thread::sleep_for(kTick);
  }
}

// How late a loop that does nothing else is woken.
void sleepBarely(const std::stop_token& stop, std::vector<host::Time>& lateness) {
  for (auto due = Clock::now() + kTick; !stop.stop_requested(); due += kTick) {
    const auto since = due.time_since_epoch();
    const timespec wake{since / 1s, (since % 1s) / 1ns};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
    lateness.push_back(Clock::now() - due);
  }
}

class Bench {
 public:
  Bench() {
    queue_.shutOutside(true);
    controller_.start();
    console_.runScript(KEST_EXAMPLES "/run_up.kest");
    for (const char* setting : {"QT_COMM.C1", "CNFG_COMMS.QT_USE_LINK2", "CNFG_COMMS.QT_USE_LINK3"}) set(setting);
  }

  void virtualClock(double hours) {
    const double before = residentMiB();
    const auto start = Clock::now();
    watchedKernel = &controller_.kernel;
    queue_.runFor(std::chrono::duration_cast<host::Time>(hours * 1h));
    watchedKernel = nullptr;
    std::printf("Virtual clock: %.0f times real time\n", hours * 1h / Seconds(Clock::now() - start));
    std::printf("Allocations in rate-group frames: %ld\n", allocationsInFrames);
    std::printf("Memory: %.1f MiB, and %.1f MiB after %g simulated hours\n", before, residentMiB(), hours);
  }

  void pacedClock() {
    queue_.shutOutside(false);
    queue_.pace();
    const double before = processorSeconds();
    queue_.runFor(kPacedRun);
    std::printf("Paced clock: %.1f %% of a core\n", 100 * (processorSeconds() - before) / Seconds(kPacedRun).count());
  }

  void underLoad() {
    std::atomic<long> toolReplies = 0, modbusReplies = 0;
    std::vector<host::Time> bare;
    {
      std::vector<std::jthread> threads;
      threads.emplace_back(sleepBarely, std::ref(bare));
      for (int session = 0; session < 8; ++session) {
        threads.emplace_back(hammer, port(666), connect, readValue, std::ref(toolReplies));
      }
      for (const uint8_t unit : {2, 3}) {
        const Bytes readRegisters{0, 1, 0, 0, 0, 6, unit, 4, 0, 0, 0, 100};
        threads.emplace_back(hammer, port(502), readRegisters, readRegisters, std::ref(modbusReplies));
      }
      set("DATALOG_FAST.DLOG_CMDS.IN_2");  // stops the fast log, which is then written
      sampleLateness(kTick - queue_.now() % kTick);
      queue_.runFor(kPacedRun);
    }
    std::printf("Tick lateness, 99th percentile: %.0f us, and %.0f us for a bare loop\n", percentile99(lateness_),
                percentile99(bare));
    std::printf("  meanwhile %ld replies to 8 tools and %ld to 2 Modbus masters; %s\n", toolReplies.load(),
                modbusReplies.load(), controller_.module().state().ApplicationRunning ? "no slip" : "A SLIP");
    console_.execute("expect MPU.TURB_SPD.A_NAME == 3000 2");
  }

  // Clients that hang up, reset or stall must hold nothing but their own connections.
  void underProbes() {
    answerWhatIsLeft();
    const uint16_t tools = port(666), modbus = port(502);
    const Bytes readUnit2{0, 1, 0, 0, 0, 6, 2, 4, 0, 0, 0, 1}, readUnit3{0, 1, 0, 0, 0, 6, 3, 4, 0, 0, 0, 1};
    const double afterToolProbes = whileRunning([&] {
      for (int k = 0; k < 8; ++k) probe(tools, k + 1);
      return firstReply(tools, connect);
    });
    const double afterModbusProbe = whileRunning([&] { return probe(modbus, 1), firstReply(modbus, readUnit2); });
    std::vector<host::Descriptor> stalled;
    const double afterStalls = whileRunning([&] {
      const Bytes half{0, 1, 0};
      for (int k = 0; k < 20; ++k) {
        stalled.push_back(connectTo(modbus));
        send(stalled.back().get(), half.data(), half.size(), MSG_NOSIGNAL);
      }
      return firstReply(modbus, readUnit2);
    });
    std::printf(
        "First reply after 8 probes on the tool port: %.3f s; on the Modbus port after 1 probe: %.3f s, and "
        "after 20 stalled connections: %.3f s\n",
        afterToolProbes, afterModbusProbe, afterStalls);
    stalled.clear();

    std::atomic<long> toolReplies = 0, modbusReplies = 0, unanswered = 0;
    constexpr int kProbes = 2000;
    int refused = 0;
    int held = 0;
    double seconds = 0;
    {
      std::vector<std::jthread> threads;
      threads.emplace_back(poll, tools, connect, readValue, std::ref(toolReplies), std::ref(unanswered));
      threads.emplace_back(poll, modbus, readUnit3, readUnit3, std::ref(modbusReplies), std::ref(unanswered));
      queue_.runFor(1s);
      const auto start = Clock::now();
      whileRunning([&] {
        for (int k = 0; k < kProbes; ++k) {
          refused += !probe(k % 2 == 0 ? tools : modbus, k);
          std::this_thread::sleep_for(kTick);
        }
        return 0;
      });
      seconds = Seconds(Clock::now() - start).count();
      queue_.runFor(200ms);
      // The module's own sockets come and go, so the slots are counted from outside: with the tool that polls, all
      // eight tool slots must be had, and the unit that the master does not poll must take a client.
      held = whileRunning([&] {
        std::vector<host::Descriptor> others;
        int refusedSlots = 0;
        for (int k = 0; k < 7; ++k) {
          others.push_back(connectTo(tools));
          std::array<uint8_t, 16> reply;
          refusedSlots +=
              !(others.back() && send(others.back().get(), connect.data(), connect.size(), MSG_NOSIGNAL) > 0 &&
                recv(others.back().get(), reply.data(), reply.size(), 0) > 0);
        }
        return refusedSlots + (firstReply(modbus, readUnit2) < 0);
      });
      // The polls that are under way are answered.
      whileRunning([&] { return threads.clear(), 0; });
    }
    std::printf(
        "%d probes over both ports, one each 5 ms, in %.1f s, %d refused; meanwhile %ld tool polls and %ld Modbus "
        "polls "
        "answered, %ld unanswered; %d slots left held; %s\n",
        kProbes, seconds, refused, toolReplies.load(), modbusReplies.load(), unanswered.load(), held,
        controller_.module().state().ApplicationRunning ? "no slip" : "A SLIP");
  }

 private:
  // The tools of the load have hung up, each with a request left unanswered, and each keeps its slot until that is
  // answered: a client that came before would be reset. The controller stood still while the bench waited for them to
  // end, so it catches up with the clock first, then has a few passes at its own pace.
  void answerWhatIsLeft() {
    queue_.runUntil([this] { return queue_.timer() - queue_.now() < kTick; });
    queue_.runFor(100ms);
  }

  // Runs the controller while a client does its work.
  template <class Work>
  std::invoke_result_t<Work> whileRunning(Work work) {
    auto outcome = std::async(std::launch::async, work);
    while (outcome.wait_for(0s) != std::future_status::ready) queue_.runFor(10ms);
    return outcome.get();
  }

  void set(const std::string& name) { console_.execute("set " + name + " 1"); }
  uint16_t port(uint16_t standard) { return controller_.sockets.realPort(platform::SocketKind::Stream, standard); }

  // An event of a tick's time comes just before that tick.
  void sampleLateness(host::Time delay) {
    queue_.post(delay, [this] {
      lateness_.push_back(queue_.timer() - queue_.now());
      sampleLateness(kTick);
    });
  }

  const Bytes connect{0, 0, 1, 0}, readValue{1, 0, 5, 0x23, 0xC2, 0xF0, 0, 0};
  host::StateFolder state_{{}};
  host::EventQueue queue_;
  host::Controller controller_{
      queue_,
      {.stateFolder = state_.path(), .library = {.console = [](std::string_view) {}}, .network = {.enabled = true}}};
  std::ostringstream answers_;
  host::Console console_{controller_, answers_, [] { return false; }};
  std::vector<host::Time> lateness_;
};

}  // namespace

[[gnu::noinline]] void* operator new(size_t size) {
  if (watchedKernel) {
    const auto priority = watchedKernel->taskPriorityGet(watchedKernel->taskIdSelf());
    if (priority && *priority <= host::FiberKernel::kSlowestFramePriority) ++allocationsInFrames;
  }
  if (void* memory = std::malloc(size)) return memory;
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, size_t) noexcept { std::free(memory); }

int main(int argc, char** argv) {
  const double hours = argc > 1 ? std::atof(argv[1]) : 24;
  if (!(hours > 0 && hours < 1e5)) {
    std::fputs("usage: kest_bench [HOURS]\n", stderr);
    return 2;
  }
  Bench bench;
  bench.virtualClock(hours);
  bench.pacedClock();
  bench.underLoad();
  bench.underProbes();
}
