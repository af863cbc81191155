// CAN network 1, with the two valve positioners: their commands and feedback, identities and tracking limits.
#pragma once

#include "field/can_network.h"

namespace kest::field {

// The link to one positioner, computed every 10 ms. The first three lists have an entry for each feedback PDO.
struct PositionerBlock {
  int32_t number;  // 1 or 2
  float demand;    // %
  bool goToShutdown;
  bool reset;
  bool analogIsPrimary;
  bool analogIsBackup;
  bool AUTODET_RQ;
  int32_t RES_ER_MD;
  int32_t TIMEOUT1;  // ms, of the first PDO
  int32_t TIMEOUT2;  // ms, of the others

  std::span<bool> arrived;
  std::span<int32_t> ageMs;
  std::span<float> intervalMs;
  bool& MSG_TO1;
  bool& MSG_TO2;
  int32_t& slowTimeouts;  // bit k - 1 for each PDO k from the second on

  // What a PDO carries reads 0 from its time-out until it comes again.
  float& POS_FDBK;  // %
  float& CUR_FDBK;
  std::span<bool> statusBits;
  std::span<float> measurements;   // two to a PDO, from the second on
  std::span<int32_t> statusWords;  // four to a PDO, from the sixth on
  float& RZV;                      // %: the demand last sent
};

class PositionerNetwork final : public CanNetwork {
 public:
  static constexpr size_t kPositionerCount = 2;

  PositionerNetwork(const NetworkContext& context, std::span<platform::CanControllerConfig> controllers);

  void positioner(const PositionerBlock& block);

  // The two tasks, which do not wait for the start of the rate groups.
  void startTasks();
  void endTasks();

 private:
  // A request reads the identity once, however long it stands.
  struct IdentityRequest {
    bool pending = false;
    bool done = false;
  };

  void addressDevices() override;
  bool enabled() const;
  void takeFeedback(const PositionerBlock& block, size_t firstSlot);
  void sendCommand(const PositionerBlock& block, size_t firstSlot);

  [[noreturn]] void RZV_Tx_Rcv_Identity0();
  void serveIdentityRequest(size_t positioner);
  void readIdentity(size_t positioner, uint8_t subIndex);
  [[noreturn]] void CANOPEN_RZVSlowMsg0();

  std::array<IdentityRequest, kPositionerCount> identityRequests_;
  platform::TaskId slowMessageTask_ = platform::TaskId::None;
  platform::TaskId identityTask_ = platform::TaskId::None;
};

}  // namespace kest::field
