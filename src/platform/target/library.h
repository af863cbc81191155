// What the module needs of the platform library: identity, logs, network settings and a few services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/target/kernel.h"
#include "platform/target/symbols.h"

namespace kest::platform {

// The texts last as long as the library.
class Identity {
 public:
  virtual ~Identity() = default;

  virtual std::string_view vxWorksVersion() const = 0;
  // The footprint is the platform's software.
  virtual std::string_view HVGetFootprintPartNumber() const = 0;
  virtual std::string_view HVGetFootprintVersion() const = 0;
  virtual int32_t QZVersionGetFootprintPN() const = 0;
  virtual std::string_view QZVersionGetFootprintRevString() const = 0;

  virtual std::string_view HVGetTargetName() const = 0;
  virtual std::string_view HVGetModel() const = 0;
  virtual std::string_view HVGetSerialNumber() const = 0;
  virtual std::string_view HVGetControlSN() const = 0;
  virtual std::string_view HVGetControlPN() const = 0;
  virtual std::string_view HVGetControlRev() const = 0;

  // As a CANopen identity object gives them.
  virtual uint32_t HVGetIdentityRevision() const = 0;
  virtual uint32_t HVGetIdentitySerialNumber() const = 0;
  virtual uint32_t HVGetIdentityPartNumber() const = 0;

  virtual bool HVGetAccountManagement() const = 0;
  virtual uint32_t QZGetDipSw() const = 0;
  // The switches as they stood at power-up.
  virtual uint32_t QZGetLatchedDipSw() const = 0;
};

// Addresses are given as dotted texts. Interfaces count from 0; a setter is false for a bad interface or text.
class NetworkSettings {
 public:
  virtual ~NetworkSettings() = default;

  virtual bool HVIPSet(int interface, std::string_view address) = 0;
  virtual bool HVMaskSet(int interface, std::string_view mask) = 0;
  virtual bool HVGatewaySet(int interface, std::string_view address) = 0;
  // Empty when none is set.
  virtual std::string HVGatewayGet(int interface) const = 0;
  virtual std::optional<uint32_t> HVNetworkAddrGet(int interface) const = 0;
  virtual std::optional<uint32_t> HVNetworkMaskGet(int interface) const = 0;
  // Twelve hexadecimal digits.
  virtual std::optional<std::string> HVGetEnetAddress(int interface) const = 0;
  virtual std::optional<uint32_t> HVNetworkIPString2UINT(std::string_view address) const = 0;
};

// The time-server client.
class TimeServer {
 public:
  virtual ~TimeServer() = default;

  virtual void QZSntp_SetServerAddress(std::string_view address) = 0;
  virtual std::string QZSntp_GetServerAddress() const = 0;
  virtual void QZSntp_SetUpdateRate(int32_t seconds) = 0;
  virtual int32_t QZSntp_GetUpdateRate() const = 0;
  virtual void QZSntp_SetServerTimeout(int32_t seconds) = 0;
  virtual int32_t QZSntp_GetServerTimeout() const = 0;
  virtual void QZSntp_ClientStart() = 0;
  virtual void QZSntp_ClientStop() = 0;
  virtual bool QZSntp_ClientTaskActive() const = 0;
  virtual bool QZSntp_ClientError() const = 0;
};

// Each takes a text as it stands, never a format. None makes the caller wait.
class Logs {
 public:
  virtual ~Logs() = default;

  // The console.
  virtual void print(std::string_view text) = 0;
  // The kernel's message log, the platform's console log and the platform's event log.
  virtual void logMsg(std::string_view text) = 0;
  virtual void HVLogMsg(std::string_view text) = 0;
  virtual void HVLogPMMsg(std::string_view text) = 0;
};

class Library : public Identity, public NetworkSettings, public TimeServer, public Logs {
 public:
  virtual const Symbols& symbols() const = 0;

  // °C.
  virtual std::optional<float> HVGetTemperature() const = 0;
  // The date and time as a text for log lines.
  virtual std::string HVGetTime() const = 0;
  // Writes the battery-backed clock; false on a failure.
  virtual bool HVRTCSetTime(TimeOfDay time) = 0;

  // The free bytes of the system's memory, and its largest free block.
  virtual std::optional<size_t> memFreeBytes() const = 0;
  virtual size_t memFindMax() const = 0;

  // Take and give the SPI bus that the module shares with the platform.
  virtual void QZ_WaitSpi5Sem() = 0;
  virtual void QZ_SignalSpi5Sem() = 0;

  // Releases what the platform holds for the application.
  virtual void HVCleanup() = 0;
};

}  // namespace kest::platform
