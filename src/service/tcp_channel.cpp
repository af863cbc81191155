#include "service/tcp_channel.h"

#include <algorithm>

namespace kest::service {
namespace {

constexpr int kReadAttempts = 2;
constexpr int kWriteAttempts = 200;
constexpr uint32_t kWritePauseMs = 10;

}  // namespace

std::span<const uint8_t> TcpReply::tcpInsertReplyHeader(uint8_t type) {
  bytes_[0] = type;
  storeBig(std::span(bytes_).subspan(1), static_cast<uint16_t>(size_ - kHeaderSize));
  return std::span(bytes_).first(size_);
}

TcpChannel::Outcome TcpChannel::serveFrame(QkTcpPortEntry& port) {
  if (port.pendingLength == 0) {
    if (!tcpGetHeader(port)) return awaitRest(port);
    // The payload of a refused header is not skipped: its bytes are taken for the next header.
    if (port.pendingType > CHANNEL_QK_REQUEST) return tcpReplyChannelError(port, E_CHANNEL_NOT_SUPPORTED);
    if (port.pendingLength == 0 || port.pendingLength > kLargestRequest) {
      return tcpReplyChannelError(port, E_CHANNEL_MSG_TOO_LARGE);
    }
  }

  const auto waiting = context_.platform.sockets.bytesWaiting(port.socket);
  if (!waiting) return Outcome::Broken;
  if (*waiting < port.pendingLength) return awaitRest(port);

  const auto payload = std::span(request_).first(std::exchange(port.pendingLength, 0));
  const Outcome outcome =
      QKtcpRead(port, payload) ? answer(port, payload) : tcpReplyChannelError(port, E_CHANNEL_MSG_INCOMPLETE);
  std::ranges::fill(payload, 0);  // a refused frame may hold a password too
  return outcome;
}

bool TcpChannel::frameWaits(const QkTcpPortEntry& port) const {
  const size_t whole = port.pendingLength != 0 ? port.pendingLength : TcpReply::kHeaderSize;
  return context_.platform.sockets.bytesWaiting(port.socket).value_or(0) >= whole;
}

// Part of a frame from a peer that has closed will never be whole.
TcpChannel::Outcome TcpChannel::awaitRest(const QkTcpPortEntry& port) const {
  return context_.platform.sockets.peerClosed(port.socket) ? Outcome::Broken : Outcome::Idle;
}

bool TcpChannel::tcpGetHeader(QkTcpPortEntry& port) {
  std::array<uint8_t, TcpReply::kHeaderSize> header;
  if (context_.platform.sockets.bytesWaiting(port.socket).value_or(0) < header.size()) return false;
  if (!QKtcpRead(port, header)) return false;
  port.pendingType = header[0];
  port.pendingLength = loadBig<uint16_t>(std::span(header).subspan(1));
  return true;
}

bool TcpChannel::QKtcpRead(const QkTcpPortEntry& port, std::span<uint8_t> bytes) {
  for (int attempt = 0; attempt < kReadAttempts && !bytes.empty(); ++attempt) {
    bytes = bytes.subspan(context_.platform.sockets.receive(port.socket, bytes, nullptr).count);
  }
  return bytes.empty();
}

TcpChannel::Outcome TcpChannel::answer(QkTcpPortEntry& port, std::span<uint8_t> payload) {
  const uint8_t expected = port.connected ? CHANNEL_QK_REQUEST : CHANNEL_QK_CONNECT;
  if (port.pendingType != expected) return tcpReplyChannelError(port, E_CHANNEL_STATE);
  if (!port.connected) return tcpReplyToConnectRequest(port);

  port.lastActivity = context_.state.sysclock_ticks;
  reply_.clear();
  requests_.ProcessRequest(port.session, payload, reply_);
  return QKtcpWrite(port, CHANNEL_QK_REQUEST) ? Outcome::Served : Outcome::Broken;
}

TcpChannel::Outcome TcpChannel::tcpReplyToConnectRequest(QkTcpPortEntry& port) {
  requests_.Connect(port.session);
  port.connected = true;
  reply_.clear();
  reply_.QkInsertUint16(kLargestRequest);
  reply_.QkInsertUint16(TcpReply::kBufferSize);
  return QKtcpWrite(port, CHANNEL_QK_CONNECT) ? Outcome::Idle : Outcome::Broken;
}

TcpChannel::Outcome TcpChannel::tcpReplyChannelError(QkTcpPortEntry& port, uint8_t code) {
  port.lastError = code;
  port.pendingLength = 0;
  reply_.clear();
  return QKtcpWrite(port, code | port.pendingType) ? Outcome::Idle : Outcome::Broken;
}

// After half a reply the peer could not find the next frame, so a failure here ends the session. A peer that has gone
// takes no reply, though: what it sent before it went is still served, and its close ends the session after that.
bool TcpChannel::QKtcpWrite(const QkTcpPortEntry& port, uint8_t type) {
  std::span<const uint8_t> unsent = reply_.tcpInsertReplyHeader(type);
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    const platform::Transfer sent = context_.platform.sockets.send(port.socket, unsent);
    if (sent.status == platform::SocketStatus::Failed) return context_.platform.sockets.peerClosed(port.socket);
    unsent = unsent.subspan(sent.count);
    if (unsent.empty()) return true;
    context_.platform.os.HVOS_SleepMillisec(kWritePauseMs);
  }
  return false;
}

}  // namespace kest::service
