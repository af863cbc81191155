// One of the application's CANopen networks: its node, its start and restart, and what the diagrams see of it.
#pragma once

#include <optional>

#include "canopen/communication_profile.h"
#include "values/value_memory.h"

namespace kest::field {

// A network block, computed every 10 ms.
struct NetworkBlock {
  bool AUTOGO2OP;  // start all nodes once a second
  bool NODE_OP;    // its rising edge starts the own node
  int32_t NODE_ID;
  float& CAN_LOAD;  // %, filtered
  int32_t& RXTXERRS;
  int32_t& RXOVRFLOW;
  int32_t& TXOVRFLOW;
  bool& BUS_OFF;
  bool& TX_WARN;
  bool& TX_ERR;
  bool& RX_WARN;
  bool& RX_ERR;
  int32_t& STATE;  // a NetworkState
  bool& GRN_LED;
  bool& RED_LED;
  int32_t& NMT_STATUS;  // the node's NMT state; -1 while the network is not open
};

// The watch on a silent bus, computed every 10 ms. Alarm and error latch until the reset.
struct LinkStatusBlock {
  bool reset;
  int32_t A_TIMEOUT;  // ms
  int32_t E_TIMEOUT;  // ms
  bool& LNK_ALM;
  bool& LNK_ERR;
  bool& BKUP_ERR;  // there is no backup link, so always set
  int32_t& lastCount;
  int32_t& silenceMs;
};

enum NetworkState : int32_t { kNotOpen = -1, kStarting = 1, kStarted = 2 };

// What every network is handed.
struct NetworkContext {
  canopen::Hardware hardware;
  ValueMemory& values;
  const bool& AllRgExecutedwMMM;
};

class CanNetwork {
 public:
  // How the networks differ. The handles are the values that are used outside the network block's pass.
  struct Description {
    uint8_t controller;
    canopen::PdoCounts pdos;
    size_t transmitSlots;
    Handle<int32_t> NODE_ID;
    Handle<int32_t> HB_PDCR_RT;  // ms
    Handle<int32_t> NMT_MSTR;
    Handle<int32_t> bitRateCode;
    Handle<bool> resetRequest;
    Handle<int32_t> STATE;
    Handle<int32_t> NMT_STATUS;
    Handle<int32_t> RCV_MASK;
  };

  // Takes the network into use. It stays closed until its first check.
  void use() { COisused = true; }

  // Every 10 ms, from the master tick and before the group's first task.
  void produceSync(int32_t periodMs);
  void receive() { image_.CanOpen(); }

  // Every 5 ms, beside the rate groups: opens the port once all groups have run, and again at each reset request.
  void COpenNtwCheck();

  void close() { image_.CanOpenClose(); }
  const canopen::CanOpenImage& image() const { return image_; }

  // Native blocks.
  void network(const NetworkBlock& block);
  void linkStatus(const LinkStatusBlock& block) const;

 protected:
  CanNetwork(const NetworkContext& context, std::span<platform::CanControllerConfig> controllers,
             const Description& description);
  ~CanNetwork() = default;

  // Gives the SDO clients and the PDOs the COB-IDs of the devices. The port is closed meanwhile.
  virtual void addressDevices() = 0;
  void addressClient(size_t client, uint8_t nodeId);
  static void configure(canopen::PdoComParameter& pdo, uint32_t cobId);

  // The data of a receive PDO, counted from 0, if it has arrived since the last call.
  std::optional<canopen::CanData> takePdo(size_t slot);

  platform::Os& os() const { return context_.hardware.platform.os; }

  const NetworkContext context_;
  ValueMemory& values_ = context_.values;
  const Description description_;
  canopen::CommunicationProfile profile_;
  canopen::CanOpenImage image_;
  bool COisused = false;

 private:
  void restart();
  void InitForCopenReset();
  void startNodes(const NetworkBlock& block);
  float busLoad();
  void showIndicators(const NetworkBlock& block);

  bool opened_ = false;       // a start was tried, whatever came of it
  bool resetServed_ = false;  // for the reset request that still stands
  bool ownNodeStarted_ = false;
  int32_t framesSinceStart_ = 0;  // since the last start command to all nodes
  int32_t blinkFrame_ = 0;
  int32_t syncElapsedMs_ = 0;
  uint16_t lastBytes_ = 0;  // the port's counters in the last frame
  uint16_t lastFrames_ = 0;
};

// Keeps the age of a message and the smoothed interval between its arrivals, both in ms, over one pass.
void trackArrival(bool arrived, int32_t periodMs, int32_t& age, float& interval);

}  // namespace kest::field
