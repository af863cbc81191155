#include "service/identifiers.h"

namespace kest::service {
namespace {

using enum QkStatusCode;

constexpr std::string_view kNoControlId = "Dflt Control ID";
constexpr std::string_view kDeleteCommand = "!Delete Identifier";

}  // namespace

Answer<std::string> Identifiers::ifEntitled(const Session& session, std::string text) const {
  if (session.level < context_.levels.SecurityReadControlInfo) return AccessDenied;
  return text;
}

Answer<std::string> Identifiers::GetProductIdentifier(const Session& session) const {
  return ifEntitled(session, context_.tables.identity.sys_control_name);
}

Answer<std::string> Identifiers::GetSystemIdentifier(const Session& session) const {
  return ifEntitled(session, std::string("RTOS ") + context_.tables.identity.OSVersionNumber);
}

Answer<std::string> Identifiers::GetConfigIdentifier(const Session& session) const {
  return ifEntitled(session, context_.control.identifier(SavedIdentifier::Configuration));
}

std::string Identifiers::GetApplicationIdentifier() const {
  return std::string(context_.tables.identity.uvAppName) + ' ' + context_.tables.identity._FrgDate;
}

std::string Identifiers::GetControlIdentifier() const {
  const std::string saved = context_.control.identifier(SavedIdentifier::Control);
  return saved.empty() || saved == kNoControlId ? std::string(context_.platform.library.HVGetTargetName()) : saved;
}

QkStatusCode Identifiers::SetConfigIdentifier(const Session& session, std::string_view text) {
  if (session.level < context_.levels.SecurityWriteControlInfo || !session.mayChange()) return AccessDenied;
  context_.control.setIdentifier(SavedIdentifier::Configuration, text);
  return Success;
}

QkStatusCode Identifiers::SetControlIdentifier(const Session& session, std::string_view text) {
  if (session.level < context_.levels.SecurityServiceUser || !session.mayChange()) return AccessDenied;
  context_.control.setIdentifier(SavedIdentifier::Control, text == kDeleteCommand ? kNoControlId : text);
  return Success;
}

}  // namespace kest::service
