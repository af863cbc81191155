// The texts by which a tool tells which control it has reached.
#pragma once

#include "service/control.h"

namespace kest::service {

class Identifiers {
 public:
  explicit Identifiers(Context& context) : context_(context) {}

  Answer<std::string> GetProductIdentifier(const Session& session) const;
  Answer<std::string> GetSystemIdentifier(const Session& session) const;
  Answer<std::string> GetConfigIdentifier(const Session& session) const;
  std::string GetApplicationIdentifier() const;
  // The platform's target name, until one is set.
  std::string GetControlIdentifier() const;

  // Both reach the file with the next save.
  QkStatusCode SetConfigIdentifier(const Session& session, std::string_view text);
  QkStatusCode SetControlIdentifier(const Session& session, std::string_view text);

 private:
  Answer<std::string> ifEntitled(const Session& session, std::string text) const;

  Context& context_;
};

}  // namespace kest::service
