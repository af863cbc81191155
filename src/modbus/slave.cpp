#include "modbus/slave.h"

#include <algorithm>

#include "values/convert.h"

namespace kest::modbus {
namespace {

using enum ModbusLinkStatus;
using platform::DevControlCode;

// A silent serial or UDP port gives up its read this often, so that changed settings are seen.
constexpr int32_t kIdleReadMs = 500;

constexpr int32_t kRtuSetUpPauseMs = 500;
constexpr int32_t kErrorPauseMs = 100;
constexpr int32_t kWaitingPauseMs = 200;
constexpr int32_t kOtherCpuPauseMs = 1000;
constexpr float kMsPerSecond = 1000.0f;

// A TCP client that sends this many frames in a row for other units loses its connection.
constexpr int kIgnoredFramesToClose = 10;

}  // namespace

Slave::Slave(Context context, TcpConnections& connections, const ModbusSlaveInstance& instance)
    : context_(context),
      connections_(connections),
      instance_(instance),
      writer_(context.controller, context.values, instance.index),
      responder_(instance_, context.values, writer_) {}

void Slave::do_modbus() {
  context_.awaitSettledStart();
  context_.values[instance_.exception] = codeOf(Good);

  for (;;) {
    context_.awaitRunning();
    writer_.CheckRedundantCpusModbusSlave();
    while (!receiveRequest()) continue;
    if (responder_.answer(frame_, port_->limits())) port_->modwrite(frame_);
  }
}

Slave::Settings Slave::wantedSettings() const {
  const ValueMemory& values = context_.values;
  return {values[instance_.port], values[instance_.mode], values[instance_.timeout]};
}

void Slave::setUp(const Settings& wanted) {
  if (port_) {
    port_->control(DevControlCode::Protocol, kAsciiMode);
    if (wanted.port != settings_.port) connections_.MOD_ShutdownTCPSocket(port_->device());
  }
  settings_ = wanted;
  const int device = platform::Devices::exists(wanted.port) ? wanted.port : platform::kNullDevice;
  port_.emplace(context_.platform.devices, connections_, Role::Slave, device, wanted.mode);

  if (port_->isSerial()) {
    port_->control(DevControlCode::DataBits, port_->serialMode());
    port_->control(DevControlCode::Flush);
    if (port_->transport() == Transport::Rtu) context_.sleep(kRtuSetUpPauseMs);
    port_->control(DevControlCode::Protocol, port_->serialMode());
  }
  port_->control(DevControlCode::ReceiveTimeout,
                 port_->transport() == Transport::Tcp ? saturate(wanted.timeout * kMsPerSecond) : kIdleReadMs);
}

bool Slave::receiveRequest() {
  if (mustKeepWaiting()) {
    // The frame keeps its status, so a time-out is counted again.
    context_.sleep(kWaitingPauseMs);
  } else {
    if (const Settings wanted = wantedSettings(); !port_ || wanted != settings_) setUp(wanted);
    port_->modread(frame_);
  }
  if (frame_.status == OtherCpu) {
    context_.sleep(kOtherCpuPauseMs);
    return false;
  }

  // The RTU receiver drops frames for other stations by this.
  port_->control(DevControlCode::StationAddress, context_.values[instance_.address]);
  if (isOnlyIdle()) return false;
  if (frame_.status != Good) noteError();
  return checkAddress() && frame_.status == Good;
}

bool Slave::mustKeepWaiting() {
  if (!waiting_) return false;
  if (port_->hasFault() && wantedSettings().port == settings_.port) return true;
  waiting_ = false;
  port_.reset();
  return false;
}

// The null device is no idle line: it fails every read at once, and that counts.
bool Slave::isOnlyIdle() const {
  return frame_.status == NoFrame && port_->transport() != Transport::Tcp && port_->device() != platform::kNullDevice;
}

void Slave::noteError() {
  if (frame_.status != PortUnusable)
    writer_.set_error_exception(instance_.errorCount, instance_.exception, frame_.status);
  waiting_ = frame_.status == NoFrame || frame_.status == PortUnusable;
  context_.sleep(kErrorPauseMs);
}

// A broadcast is a frame for another address like any other.
bool Slave::checkAddress() {
  const bool ours = frame_.address() == static_cast<uint8_t>(context_.values[instance_.address]);
  ignoredFrames_ = ours ? 0 : std::min(ignoredFrames_ + 1, kIgnoredFramesToClose);
  if (ignoredFrames_ == kIgnoredFramesToClose || frame_.status == NoFrame) connections_.closeIfServing(port_->device());
  return ours;
}

}  // namespace kest::modbus
