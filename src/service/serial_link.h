// The link layer of a serial session: the connect handshake, the alternating sequence number, and repeats.
#pragma once

#include "service/request_layer.h"
#include "service/serial_frame.h"

namespace kest::service {

inline constexpr uint16_t kHighestNodeAddress = 15;

class SerialLink {
 public:
  SerialLink(RequestLayer& requests, Session& session, ByteLine& line, uint8_t nodeAddress)
      : requests_(requests), session_(session), line_(line), nodeAddress_(nodeAddress) {}

  // Takes what has arrived, serves at most one new request, and sends what the line has room for. Never waits.
  void serve();

 private:
  bool QkReceive();
  bool QkSend();
  bool checkFrame();
  void connect();

  RequestLayer& requests_;
  Session& session_;
  ByteLine& line_;
  uint8_t nodeAddress_;

  InPdu frame_;
  QkReplyFrame reply_;
  bool connected_ = false;
  bool addressedLink_ = false;  // the connect request carried an address, so every frame must
  uint8_t expectedSequence_ = 0;
  bool replyPending_ = false;      // the reply to a new request is not yet out
  bool linkReplyPending_ = false;  // nor is a connect reply or a repeat
};

}  // namespace kest::service
