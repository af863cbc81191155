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
    const Bytes connect{0, 0, 1, 0}, readValue{1, 0, 5, 0x23, 0xC2, 0xF0, 0, 0};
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

 private:
  void set(const std::string& name) { console_.execute("set " + name + " 1"); }
  uint16_t port(uint16_t standard) { return controller_.sockets.realPort(platform::SocketKind::Stream, standard); }

  // An event of a tick's time comes just before that tick.
  void sampleLateness(host::Time delay) {
    queue_.post(delay, [this] {
      lateness_.push_back(queue_.timer() - queue_.now());
      sampleLateness(kTick);
    });
  }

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
}
