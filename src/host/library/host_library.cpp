#include "host/library/host_library.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "host/library/socket_address.h"
#include "platform/app_events.h"
#include "platform/calendar.h"
#include "platform/format.h"

namespace kest::host {
namespace {

using platform::HVIO_sprintf;

// Ahead of the module's monitor, so that the event block never fills.
constexpr int kEventTaskPriority = platform::AppEvents::kMonitorPriority - 1;

}  // namespace

std::string describe(const platform::AppEventSlot& report) {
  const bool isState = report.code == static_cast<int32_t>(platform::AppEventCode::StateReport);
  std::string_view text = report.view();
  while (text.ends_with('\n')) text.remove_suffix(1);
  return HVIO_sprintf("%s %d%s%s\n", isState ? "state" : "event", isState ? report.state : report.code,
                      text.empty() ? "" : ": ", text)
      .c_str();
}

HostLibrary::HostLibrary(FiberKernel& kernel, LibraryOptions initial) : options(std::move(initial)), kernel_(kernel) {
  symbols_._VxSharedMem = &eventBlock_;
  symbols_._hVxServiceMutex = &eventMutex_;
  symbols_._hVxServiceEvent = &eventBlockChanged_;
  symbols_.ApplicationShutdownPermissive = &shutdownPermissive_;
  symbols_.HVGetKestDR = [] { return 1; };
  symbols_.HVLogTuneChangeMsg = [this](std::string_view line) {
    options.tuneLog ? options.tuneLog(line) : printLine(line);
  };

  for (int k = 0; hasInterface(k); ++k) {
    HVIPSet(k, HVIO_sprintf("192.168.%d.10", k + 1));
    HVMaskSet(k, "255.255.255.0");
  }
  restart();
}

HostLibrary::~HostLibrary() { shutDown(); }

void HostLibrary::shutDown() {
  kernel_.taskDelete(eventTask_);
  for (const auto semaphore : {eventMutex_, eventBlockChanged_, spiBus_}) kernel_.semDelete(semaphore);
}

void HostLibrary::restart() {
  shutDown();
  eventMutex_ = kernel_.semCCreate(1);
  eventBlockChanged_ = kernel_.semCCreate(eventBlock_.count > 0 ? 1 : 0);
  spiBus_ = kernel_.semCCreate(1);
  eventTask_ = kernel_.taskSpawn("tEventLog", kEventTaskPriority, 0, [this] { serveEventBlock(); });
}

// A task of the application may have been deleted while it held the bus.
void HostLibrary::HVCleanup() { kernel_.semDelete(std::exchange(spiBus_, kernel_.semCCreate(1))); }

void HostLibrary::serveEventBlock() {
  while (kernel_.semTake(eventBlockChanged_, platform::kWaitForever) &&
         kernel_.semTake(eventMutex_, platform::kWaitForever)) {
    const platform::EventBlock taken = eventBlock_;
    eventBlock_.count = 0;
    kernel_.semGive(eventMutex_);
    for (const auto& report : std::span(taken.entries).first(static_cast<size_t>(taken.count))) {
      options.onReport ? options.onReport(report) : print(describe(report));
    }
  }
}

int32_t HostLibrary::QZVersionGetFootprintPN() const {
  std::string digits = options.footprintPartNumber;
  std::erase(digits, '-');
  int32_t number = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return number;
}

bool HostLibrary::set(int interface, Setting setting, std::string_view text) {
  const auto value = parseDotted(text);
  if (!value || !hasInterface(interface)) return false;
  interfaces_[static_cast<size_t>(interface)].*setting = value;
  return true;
}

std::optional<uint32_t> HostLibrary::get(int interface, Setting setting) const {
  return hasInterface(interface) ? interfaces_[static_cast<size_t>(interface)].*setting : std::nullopt;
}

std::string HostLibrary::HVGatewayGet(int interface) const {
  const auto gateway = get(interface, &Interface::gateway);
  return gateway ? dotted(*gateway) : "";
}

// From the range that belongs to no maker.
std::optional<std::string> HostLibrary::HVGetEnetAddress(int interface) const {
  if (!hasInterface(interface)) return std::nullopt;
  return HVIO_sprintf("02000000a0%02x", interface + 1).c_str();
}

std::optional<uint32_t> HostLibrary::HVNetworkIPString2UINT(std::string_view address) const {
  return parseDotted(address);
}

void HostLibrary::print(std::string_view text) {
  lastPrinted_ = text;
  if (options.console) {
    options.console(text);
  } else {
    std::fwrite(lastPrinted_.data(), 1, lastPrinted_.size(), stderr);
  }
}

void HostLibrary::printLine(std::string_view text) { print(std::string(text) + (text.ends_with('\n') ? "" : "\n")); }

// The module prints most of these lines as well, and here both go to the same place.
void HostLibrary::HVLogPMMsg(std::string_view text) {
  if (text != std::exchange(lastPrinted_, {})) printLine(text);
}

std::string HostLibrary::HVGetTime() const {
  const platform::TimeFields now = platform::tohms(kernel_.clockGetTime().seconds);
  return HVIO_sprintf("%d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour, now.minute, now.second)
      .c_str();
}

bool HostLibrary::HVRTCSetTime(platform::TimeOfDay time) {
  batteryClock_ = time;
  return true;
}

}  // namespace kest::host
