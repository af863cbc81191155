// CAN network 3, with the power-management devices: the load-sharing device and the protection relay.
#pragma once

#include "canopen/sdo_frame.h"
#include "field/can_network.h"

namespace kest::field {

// Takes the newest frame of a multiplexed PDO, whole. A message has a multiplex number and two data fields.
struct PdoReaderBlock {
  int32_t receivePdo;  // 1 and 2 are the relay's first and third PDO, and 3 the load-sharing device's first
  int32_t periodMs;
  bool& NEW_DATA;
  int32_t& OLD_DATA;  // ms since the last message
  float& DATA_RATE;   // ms between messages, smoothed
  bool& MSG_TO;
  bool& justTimedOut;
  int32_t& multiplex;  // byte 0
  int32_t& first;      // bytes 1 and 2
  int32_t& second;     // bytes 3 to 6
};

// Reads one object of the relay, or writes 0 to it. Each trigger makes one request, and there is no time-out.
struct SdoClientBlock {
  int32_t client;  // 1 or 2
  int32_t bytes;   // the object's size: 2 or 4
  bool read;
  bool DN_TRIG;
  int32_t INDEX;
  int32_t SUB_INDEX;
  int32_t relayNodeId;
  int32_t& CAN_ID_OUT;  // where a write goes; set when the network starts
  int32_t& STATUS;      // an SdoStatus
  bool& SENT;
  bool& NEW_MSG;
  bool& busy;
  int32_t& value;  // the last one read
};

enum SdoStatus : int32_t { kSdoIdle = 0, kSdoRequested = 1, kSdoWrongSize = 2, kSdoAborted = 3 };

class PowerNetwork final : public CanNetwork {
 public:
  PowerNetwork(const NetworkContext& context, std::span<platform::CanControllerConfig> controllers);

  // Native blocks.
  void pdoReader(const PdoReaderBlock& block);
  void sdoClient(const SdoClientBlock& block);

 private:
  void addressDevices() override;
  void request(const SdoClientBlock& block, uint8_t command, int32_t cobId);
  std::optional<canopen::SdoFrame> takeReply(size_t client);
};

}  // namespace kest::field
