// The stand-in for the platform library. It never changes the machine: settings and the time are only recorded.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "host/kernel/fiber_kernel.h"
#include "platform/target/library.h"

namespace kest::host {

struct LibraryOptions {
  // Takes the console's text and the lines of every log. Standard error when empty.
  std::function<void(std::string_view text)> console;
  // Takes each event and state, in the library's own task. When empty, they go to the console.
  std::function<void(const platform::AppEventSlot& report)> onReport;
  // Takes the lines of the tune-change log, perhaps with interrupts locked. The console when empty.
  std::function<void(std::string_view line)> tuneLog;

  uint32_t dipSwitches = 0;
  std::string kernelVersion = "VxWorks 6.9";
  std::string footprintPartNumber = "1000-0001";
  std::string footprintVersion = "1.0";
  bool accountManagement = false;
  size_t freeMemoryBytes = size_t{128} << 20;
};

// An event or a state as a line for people.
std::string describe(const platform::AppEventSlot& report);

class HostLibrary final : public platform::Library {
 public:
  explicit HostLibrary(FiberKernel& kernel, LibraryOptions initial = {});
  ~HostLibrary() override;
  HostLibrary(const HostLibrary&) = delete;
  HostLibrary& operator=(const HostLibrary&) = delete;

  // Brings the library's task and semaphores back, after the kernel has deleted all tasks. Settings are kept.
  void restart();

  // To add optional functions, or take them away.
  platform::Symbols& symbols() { return symbols_; }
  const platform::Symbols& symbols() const override { return symbols_; }
  bool shutdownPermitted() const { return shutdownPermissive_; }
  // As it came with the last report.
  int32_t applicationState() const { return eventBlock_.applicationState; }
  std::optional<platform::TimeOfDay> batteryClock() const { return batteryClock_; }

  std::string_view vxWorksVersion() const override { return options.kernelVersion; }
  std::string_view HVGetFootprintPartNumber() const override { return options.footprintPartNumber; }
  std::string_view HVGetFootprintVersion() const override { return options.footprintVersion; }
  int32_t QZVersionGetFootprintPN() const override;
  std::string_view QZVersionGetFootprintRevString() const override { return options.footprintVersion; }
  std::string_view HVGetTargetName() const override { return "kest"; }
  std::string_view HVGetModel() const override { return "K9TD"; }
  std::string_view HVGetSerialNumber() const override { return "10001"; }
  std::string_view HVGetControlSN() const override { return "20001"; }
  std::string_view HVGetControlPN() const override { return "20000001"; }
  std::string_view HVGetControlRev() const override { return "A"; }
  uint32_t HVGetIdentityRevision() const override { return 1; }
  uint32_t HVGetIdentitySerialNumber() const override { return 20001; }
  uint32_t HVGetIdentityPartNumber() const override { return 20000001; }
  bool HVGetAccountManagement() const override { return options.accountManagement; }
  uint32_t QZGetDipSw() const override { return options.dipSwitches; }
  uint32_t QZGetLatchedDipSw() const override { return options.dipSwitches; }

  bool HVIPSet(int interface, std::string_view address) override {
    return set(interface, &Interface::address, address);
  }
  bool HVMaskSet(int interface, std::string_view mask) override { return set(interface, &Interface::mask, mask); }
  bool HVGatewaySet(int interface, std::string_view address) override {
    return set(interface, &Interface::gateway, address);
  }
  std::string HVGatewayGet(int interface) const override;
  std::optional<uint32_t> HVNetworkAddrGet(int interface) const override { return get(interface, &Interface::address); }
  std::optional<uint32_t> HVNetworkMaskGet(int interface) const override { return get(interface, &Interface::mask); }
  std::optional<std::string> HVGetEnetAddress(int interface) const override;
  std::optional<uint32_t> HVNetworkIPString2UINT(std::string_view address) const override;

  void QZSntp_SetServerAddress(std::string_view address) override { timeServer_.address = address; }
  std::string QZSntp_GetServerAddress() const override { return timeServer_.address; }
  void QZSntp_SetUpdateRate(int32_t seconds) override { timeServer_.updateRate = seconds; }
  int32_t QZSntp_GetUpdateRate() const override { return timeServer_.updateRate; }
  void QZSntp_SetServerTimeout(int32_t seconds) override { timeServer_.timeout = seconds; }
  int32_t QZSntp_GetServerTimeout() const override { return timeServer_.timeout; }
  void QZSntp_ClientStart() override { timeServer_.active = true; }
  void QZSntp_ClientStop() override { timeServer_.active = false; }
  bool QZSntp_ClientTaskActive() const override { return timeServer_.active; }
  bool QZSntp_ClientError() const override { return false; }

  void print(std::string_view text) override;
  void logMsg(std::string_view text) override { printLine(text); }
  void HVLogMsg(std::string_view text) override { printLine(text); }
  void HVLogPMMsg(std::string_view text) override;

  std::optional<float> HVGetTemperature() const override { return 40.0f; }
  std::string HVGetTime() const override;
  bool HVRTCSetTime(platform::TimeOfDay time) override;
  std::optional<size_t> memFreeBytes() const override { return options.freeMemoryBytes; }
  size_t memFindMax() const override { return options.freeMemoryBytes; }
  void QZ_WaitSpi5Sem() override { kernel_.semTake(spiBus_, platform::kWaitForever); }
  void QZ_SignalSpi5Sem() override { kernel_.semGive(spiBus_); }
  void HVCleanup() override;

  LibraryOptions options;

 private:
  struct Interface {
    std::optional<uint32_t> address;
    std::optional<uint32_t> mask;
    std::optional<uint32_t> gateway;
  };
  using Setting = std::optional<uint32_t> Interface::*;

  struct TimeServerSettings {
    std::string address;
    int32_t updateRate = 60;  // s
    int32_t timeout = 10;     // s
    bool active = false;
  };

  bool hasInterface(int interface) const { return interface >= 0 && interface < std::ssize(interfaces_); }
  bool set(int interface, Setting setting, std::string_view text);
  std::optional<uint32_t> get(int interface, Setting setting) const;
  void printLine(std::string_view text);
  void serveEventBlock();
  void shutDown();

  FiberKernel& kernel_;
  platform::Symbols symbols_;
  std::array<Interface, 3> interfaces_;
  TimeServerSettings timeServer_;
  std::optional<platform::TimeOfDay> batteryClock_;
  bool shutdownPermissive_ = false;
  std::string lastPrinted_;

  platform::EventBlock eventBlock_;
  platform::SemaphoreId eventMutex_{};
  platform::SemaphoreId eventBlockChanged_{};
  platform::SemaphoreId spiBus_{};
  platform::TaskId eventTask_{};
};

}  // namespace kest::host
