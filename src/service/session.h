// What a tool's session may do: its security level and its change token.
#pragma once

#include <vector>

#include "values/types.h"

namespace kest::service {

inline constexpr uint8_t SECURITY_NONE = 0;
inline constexpr uint8_t kHighestLevel = 15;

enum class ChangeToken : uint8_t {
  None = 0,     // the session is closed
  Locked = 1,   // another session holds the token
  Allowed = 2,  // nobody holds it
  Holder = 3,
};

struct Session {
  uint8_t level = SECURITY_NONE;
  ChangeToken token = ChangeToken::None;
  TextSlot loginName;          // the user of tune-log lines
  bool keepsLoginName = true;  // a serial session does not

  bool isOpen() const { return token != ChangeToken::None; }
  bool mayChange() const { return token == ChangeToken::Allowed || token == ChangeToken::Holder; }

  void logOut() {
    level = SECURITY_NONE;
    loginName = {};
  }
};

// The session slots of all transports, among which the change token passes. The listener opens sessions while the
// serving task works on others, with no lock: a slot's token is written last, both when it opens and when it closes.
class Sessions {
 public:
  // Before the tasks start. A slot stays where it is until it is withdrawn.
  void enrol(Session& slot) { slots_.push_back(&slot); }
  void withdraw(Session& slot) { std::erase(slots_, &slot); }

  // A new session is logged out, and locked while another holds the token.
  void open(Session& session);
  // A holder that leaves lets all others change again.
  void close(Session& session);

  void AllowChangeForAll(bool allow);
  bool ChangeExcluded() const;

 private:
  std::vector<Session*> slots_;
};

}  // namespace kest::service
