#include "service/logins.h"

#include <algorithm>

namespace kest::service {

using enum QkStatusCode;

Answer<uint8_t> Logins::QueryAccountSecurityLevel(std::string_view user, std::string_view password) const {
  const auto& HVPMGetAccountLevel = context_.platform.os.HVOS_FindSymbol(&platform::Symbols::HVPMGetAccountLevel);
  if (!HVPMGetAccountLevel) return NotSupported;
  const auto answer = HVPMGetAccountLevel(user, password);
  if (!answer) return BadArgument;
  if (answer->result.starts_with('0')) return static_cast<uint8_t>(answer->level);
  if (answer->result.starts_with('7')) return AccessDenied;
  return answer->result.starts_with('8') ? OutOfRange : BadArgument;
}

Answer<uint8_t> Logins::AccountSecurityLogin(Session& session, std::string_view user, std::string_view password) const {
  const Answer<uint8_t> level = QueryAccountSecurityLevel(user, password);
  if (level.ok()) {
    session.level = level.value;
    if (session.keepsLoginName) session.loginName = user;
  }
  return level;
}

QkStatusCode Logins::ValidateSecurityItem(Session& session, uint8_t level, uint32_t code) const {
  if (level == SECURITY_NONE) {
    session.logOut();
    return Success;
  }
  const auto codes = context_.further.locSecurity;
  const auto opensLevel = [&](const AccessCode& row) { return row.level >= level && row.code == code; };
  if (std::ranges::find(codes, level, &AccessCode::level) == codes.end()) return AccessDenied;
  // Going down needs no code.
  if (session.level < level && std::ranges::none_of(codes, opensLevel)) return AccessDenied;
  session.level = level;
  return Success;
}

}  // namespace kest::service
