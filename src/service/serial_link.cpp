#include "service/serial_link.h"

namespace kest::service {
namespace {

constexpr size_t kMostConnectData = 2;
constexpr uint8_t kLinkVersion = 1;

}  // namespace

void SerialLink::serve() {
  if (!replyPending_ && QkReceive()) {
    replyPending_ = true;
    if (!frame_.data().empty()) requests_.ProcessRequest(session_, frame_.data(), reply_);
  }
  if (replyPending_ && QkSend()) replyPending_ = false;
}

// Answers connect requests and repeats by itself. True when a new request has come.
bool SerialLink::QkReceive() {
  for (;;) {
    if (linkReplyPending_ && !reply_.PduSend(line_)) return false;
    linkReplyPending_ = false;
    if (!frame_.PduReceive(line_)) return false;
    if (checkFrame()) return true;
    frame_.wipe();
  }
}

bool SerialLink::checkFrame() {
  if (!frame_.IsAddressedToMe(nodeAddress_)) return false;
  if (frame_.IsConnectRequest()) {
    if (frame_.data().size() <= kMostConnectData) connect();
    return false;
  }
  if (!connected_ || frame_.IsAddressed() != addressedLink_) return false;
  if (frame_.GetSequenceNumber() != expectedSequence_) {
    linkReplyPending_ = true;  // the master missed the last reply: it gets it again, and nothing runs twice
    return false;
  }
  reply_.PduPrepare(expectedSequence_, FrameType::Data);
  return true;
}

void SerialLink::connect() {
  requests_.Connect(session_);
  reply_.PduPrepare(0, FrameType::Connect);
  reply_.QkInsertUint8(kLinkVersion);
  reply_.QkInsertUint16(kSerialDataSize);
  reply_.QkInsertUint16(kSerialDataSize);
  linkReplyPending_ = true;
  connected_ = true;
  addressedLink_ = frame_.IsAddressed();
  expectedSequence_ = 1;
}

bool SerialLink::QkSend() {
  if (!reply_.PduSend(line_)) return false;
  expectedSequence_ ^= 1;
  return true;
}

}  // namespace kest::service
