// Raises and lowers a session's security level.
#pragma once

#include "service/control.h"

namespace kest::service {

class Logins {
 public:
  explicit Logins(Context& context) : context_(context) {}

  // The level of an account, from the platform. It may make the task wait.
  Answer<uint8_t> QueryAccountSecurityLevel(std::string_view user, std::string_view password) const;
  // A login that fails leaves the session as it was.
  Answer<uint8_t> AccountSecurityLogin(Session& session, std::string_view user, std::string_view password) const;
  // Opens a level by an access code. Level 0 logs out.
  QkStatusCode ValidateSecurityItem(Session& session, uint8_t level, uint32_t code) const;

 private:
  Context& context_;
};

}  // namespace kest::service
