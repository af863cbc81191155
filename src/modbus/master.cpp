#include "modbus/master.h"

#include <utility>

namespace kest::modbus {
namespace {

using enum ModbusLinkStatus;
using platform::DevControlCode;

constexpr int32_t kHoldOffMs = 20000;
constexpr int32_t kNoPortPauseMs = 1000;
constexpr int32_t kPauseAfterCloseMs = 200;

// A slave that sends an exception up to this one is alive, and asking again would change nothing.
constexpr int32_t kHighestAnswerCode = 8;

}  // namespace

Master::Master(Context context, TcpConnections& connections, std::span<uint32_t> loopers, ModbusMasterInstance instance)
    : context_(context),
      connections_(connections),
      loopers_(loopers),
      instance_(std::move(instance)),
      writer_(context.controller, context.values, instance_.index) {}

void Master::do_modmstr() {
  context_.awaitSettledStart();
  context_.values[instance_.elapsedMs] = 0;

  for (;;) {
    for (const ModbusRequestEntry& row : instance_.requests) poll(row);
    endPass();
  }
}

void Master::poll(const ModbusRequestEntry& row) {
  const ValueMemory& values = context_.values;
  for (bool mayRetry = true;; mayRetry = false) {
    prepareForRow();
    port_->control(DevControlCode::ReceiveTimeout, values[row.timeoutMs]);
    port_->control(DevControlCode::StationAddress, values[row.slaveAddress]);
    request_.buffer[kAddressAt] = static_cast<uint8_t>(values[row.slaveAddress]);

    if (holdOffs_.modqon(row.slaveAddress.index)) {
      if (!release(row.slaveAddress.index)) return;
      mayRetry = false;
    }

    status_ = sendFrames(row);
    if (conclude(row)) return;

    // After a time-out that time has passed already.
    if (status_ != NoFrame) context_.sleep(values[row.timeoutMs]);
    suppressLooper_ = true;
    if (!mayRetry || port_->transport() == Transport::Tcp) return giveUp(row);
  }
}

// Returns once there is a port to use.
void Master::prepareForRow() {
  for (;;) {
    context_.awaitRunning();
    writer_.CheckRedundantCpusModbusSlave();
    if (!std::exchange(suppressLooper_, false) && status_ == Good) writer_.stepLooper(loopers_);
    if (portIsReady() || setUp()) return;

    suppressLooper_ = true;
    context_.sleep(kNoPortPauseMs);
  }
}

bool Master::portIsReady() {
  if (!port_ || (waiting_ && !port_->hasFault())) return false;
  return port_->device() == context_.values[instance_.port] && modeValue_ == context_.values[instance_.mode];
}

bool Master::setUp() {
  if (port_) closeConnection();
  port_.reset();
  waiting_ = false;

  const int device = context_.values[instance_.port];
  if (device == platform::kNullDevice || !platform::Devices::exists(device)) return false;
  modeValue_ = context_.values[instance_.mode];
  port_.emplace(context_.platform.devices, connections_, Role::Master, device, modeValue_);

  if (port_->isSerial()) {
    port_->control(DevControlCode::Flush);
    port_->control(DevControlCode::DataBits, port_->serialMode());
    port_->control(DevControlCode::Protocol, port_->serialMode());
  }
  return true;
}

bool Master::release(ModbusHoldOffQueue::Key key) {
  if (!mayRelease_ || !holdOffs_.isDue(key)) return false;
  mayRelease_ = false;
  return holdOffs_.modqrmv();
}

ModbusLinkStatus Master::sendFrames(const ModbusRequestEntry& row) {
  ModMstr_SetIp(row);
  uint32_t& dialled = context_.platform.devices.PentEthPortIP[port_->device()];
  if (port_->transport() == Transport::Tcp && request_.peer.ip != dialled) {
    closeConnection();
    dialled = request_.peer.ip;
  }
  if (!isRead(row.transfer.function) && !isMultipleWrite(row.transfer.function)) return UnsupportedRow;

  ModbusLinkStatus rowStatus = Good;
  for (Transfer rest = row.transfer; rest.count > 0;) {
    Transfer asked = rest;
    asked.count = buildRequest(rest, instance_.images, port_->limits(), multipleWrites_, request_);
    rest.start += asked.count;
    rest.arrayIndex += asked.count;
    rest.count -= asked.count;

    const ModbusLinkStatus status = exchange(asked);
    if (rowStatus == Good) rowStatus = status;
  }
  return rowStatus;
}

ModbusLinkStatus Master::exchange(const Transfer& asked) {
  port_->modwrite(request_);
  port_->modread(reply_);
  if (reply_.status == OtherCpu) suppressLooper_ = true;

  const ModbusLinkStatus status = ckmoderr(reply_, request_);
  if (status == IllegalFunction && isMultipleWrite(request_.function())) {
    multipleWrites_ = false;
  } else if (status == WrongFunction) {
    // That was the late reply to an earlier request. Dropping the one that follows puts both sides back in step.
    port_->modread(reply_);
  } else if (status == Good && isRead(asked.function)) {
    if (!suppressLooper_) writer_.stepLooper(loopers_);
    storeReply(asked, reply_, instance_.images, writer_);
  }
  return status;
}

void Master::ModMstr_SetIp(const ModbusRequestEntry& row) {
  uint32_t ip = 0;
  for (const Handle<int32_t> octet : row.ipOctets) ip = (ip << 8) + static_cast<uint32_t>(context_.values[octet]);
  request_.peer = {ip, static_cast<uint16_t>(row.udpPort ? context_.values[*row.udpPort] : 0)};
}

bool Master::conclude(const ModbusRequestEntry& row) {
  if (status_ == WrongAddress) closeConnection();
  if (status_ == PortUnusable) waiting_ = true;
  if (context_.values[row.errorValue] != codeOf(status_)) MOD_SetErrorValue(row, status_);

  const bool answered = codeOf(status_) <= kHighestAnswerCode;
  answered_ = answered_ || answered;
  // A faulty row says nothing about its slave.
  return answered || status_ == UnsupportedRow;
}

void Master::giveUp(const ModbusRequestEntry& row) {
  MOD_SetErrorValue(row, NoFrame);
  if (port_->transport() == Transport::Tcp) return closeConnection();
  // While nobody answers there is no other slave whose time a hold-off would save.
  holdOffs_.modqput(lastPassSilent_ ? 0 : kHoldOffMs, row.slaveAddress.index);
}

// The CPU that owns the port reports its failures.
void Master::MOD_SetErrorValue(const ModbusRequestEntry& row, ModbusLinkStatus status) {
  if (status == Good || !port_->belongsToOtherCpu()) {
    writer_.setRowError(context_.values[row.errorValue], status, row.element);
  }
}

void Master::closeConnection() {
  if (port_->transport() != Transport::Tcp) return;
  connections_.MOD_ShutdownTCPSocket(port_->device());
  context_.sleep(kPauseAfterCloseMs);
}

void Master::endPass() {
  writer_.countRound();

  int32_t& elapsedMs = context_.values[instance_.elapsedMs];
  if (const int32_t restMs = context_.values[instance_.scanPeriodMs] - elapsedMs; restMs > 0) context_.sleep(restMs);
  if (answered_) {
    holdOffs_.age(elapsedMs);
  } else {
    holdOffs_.expireOldest();
  }

  elapsedMs = 0;
  lastPassSilent_ = !std::exchange(answered_, false);
  mayRelease_ = true;
}

}  // namespace kest::modbus
