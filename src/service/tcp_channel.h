// The frames of one TCP session: a type byte, a 16-bit length and the payload.
#pragma once

#include <array>

#include "service/request_layer.h"

namespace kest::service {

inline constexpr uint8_t CHANNEL_QK_CONNECT = 0;
inline constexpr uint8_t CHANNEL_QK_REQUEST = 1;

// A channel error is a frame with no payload, whose type is one of these or-ed with that of the offending frame.
inline constexpr uint8_t E_CHANNEL_MSG_INCOMPLETE = 0xC0;
inline constexpr uint8_t E_CHANNEL_MSG_TOO_LARGE = 0xD0;
inline constexpr uint8_t E_CHANNEL_STATE = 0xE0;
inline constexpr uint8_t E_CHANNEL_NOT_SUPPORTED = 0xF0;

struct QkTcpPortEntry {
  Session session;  // the slot is in use while this is open
  platform::SocketId socket = platform::SocketId::None;
  uint32_t peerAddress = 0;    // 127.0.0.1 is 0x7F000001
  uint32_t lastActivity = 0;   // the tick of the last request, or of the accept
  uint16_t pendingLength = 0;  // of a header whose payload is still awaited
  uint8_t pendingType = 0;
  bool connected = false;  // the connect handshake is done
  uint8_t lastError = 0;   // the last channel error sent
};

class TcpReply final : public Reply {
 public:
  static constexpr size_t kHeaderSize = 3;
  static constexpr uint16_t kBufferSize = 4096;

  void clear() { size_ = kHeaderSize; }
  void QkInsertUint8(uint8_t byte) override {
    if (!InsertWillOverflow(1)) bytes_[size_++] = byte;
  }
  // The buffer's last byte is never used.
  bool InsertWillOverflow(size_t count) const override { return size_ + count >= kBufferSize; }

  // Gives the whole frame.
  std::span<const uint8_t> tcpInsertReplyHeader(uint8_t type);

 private:
  std::array<uint8_t, kBufferSize> bytes_{};
  size_t size_ = kHeaderSize;
};

// One channel, and so one pair of buffers, serves all sessions in turn.
class TcpChannel {
 public:
  enum class Outcome {
    Served,  // a request was answered, and another may wait
    Idle,    // nothing more for this pass
    Broken,  // the session must be closed
  };

  TcpChannel(Context& context, RequestLayer& requests) : context_(context), requests_(requests) {}

  // Answers the next frame, if all of it has arrived. It waits only for a peer that does not take the reply. A peer
  // that has closed or reset the connection breaks the session once no whole frame is left.
  Outcome serveFrame(QkTcpPortEntry& port);
  // Whether the next frame may have arrived whole. A header that has come unread counts, as its length is not known.
  bool frameWaits(const QkTcpPortEntry& port) const;

 private:
  static constexpr uint16_t kLargestRequest = 1024;

  Outcome awaitRest(const QkTcpPortEntry& port) const;
  bool tcpGetHeader(QkTcpPortEntry& port);
  bool QKtcpRead(const QkTcpPortEntry& port, std::span<uint8_t> bytes);
  Outcome answer(QkTcpPortEntry& port, std::span<uint8_t> payload);
  Outcome tcpReplyToConnectRequest(QkTcpPortEntry& port);
  Outcome tcpReplyChannelError(QkTcpPortEntry& port, uint8_t code);
  bool QKtcpWrite(const QkTcpPortEntry& port, uint8_t type);

  Context& context_;
  RequestLayer& requests_;
  std::array<uint8_t, kLargestRequest> request_{};
  TcpReply reply_;
};

}  // namespace kest::service
