// Compares the two CPUs' views of the pair hardware, settles their conflicts, and follows a failover.
#pragma once

#include "redundancy/roles.h"

namespace kest::redundancy {

// A CPU's view of the pair hardware, as its heartbeat carries it.
struct HardwareView {
  uint32_t health = 0;
  uint32_t switches = 0;
  uint32_t control = 0;
  uint32_t sysconCount = 0;

  bool isEmpty() const { return health == 0 && switches == 0 && control == 0; }
};

class Supervision {
 public:
  Supervision(Context& context, Roles& roles) : context_(context), roles_(roles) {}

  HardwareView ownView();
  void notePartnerView(const HardwareView& view) { partnerView_ = view; }

  // Every 10 ms, on the view that has come since the last time. True when all is well.
  bool RealTimeDRChecks();
  // Every 5 ms.
  void RunTimeDRChecks();
  // At interrupt level, when the hardware has moved the role.
  void HandleFailover();

  // Gives a new partner the time that it is given at start-up.
  void ResetDRCommsCheck();

 private:
  // Acts on a condition once it has lasted, and reports it only once.
  struct Conflict {
    int checks = 0;
    bool reported = false;

    bool persists();
    bool isNew();
  };

  static constexpr uint32_t kNeverSeen = 0xFF;

  void missHeartbeat();
  void loseLink();
  bool checkHealth(uint32_t partnerHealth);
  void checkSwitches(uint32_t partnerSwitches);
  bool checkRoles(bool partnerIsSyscon);
  void settleDoubleSyscon();
  void yieldToPartner(std::string_view conflict, ShutdownReason reason);
  void countOwnRole();
  void ResetDRdiags(bool syscon);

  Context& context_;
  Roles& roles_;
  HardwareView partnerView_;
  uint32_t CommMisses = 0;
  int EthDebounce = 0;
  bool DRDiagStartGood = false;  // all has been well once
  Conflict healthMismatch_;
  Conflict bothSyscon_;
  Conflict neitherSyscon_;
  uint32_t judgedOwnSwitches_ = kNeverSeen;
  uint32_t judgedPartnerSwitches_ = kNeverSeen;
  int unhealthyChecks_ = 0;
};

}  // namespace kest::redundancy
