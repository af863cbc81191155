#include "service/session.h"

#include <algorithm>

namespace kest::service {

void Sessions::open(Session& session) {
  close(session);
  session.token = ChangeExcluded() ? ChangeToken::Locked : ChangeToken::Allowed;
}

void Sessions::close(Session& session) {
  session.logOut();
  if (session.token == ChangeToken::Holder) AllowChangeForAll(true);
  session.token = ChangeToken::None;
}

void Sessions::AllowChangeForAll(bool allow) {
  for (Session* slot : slots_) {
    if (slot->isOpen()) slot->token = allow ? ChangeToken::Allowed : ChangeToken::Locked;
  }
}

bool Sessions::ChangeExcluded() const {
  return std::ranges::any_of(slots_, [](const Session* slot) { return slot->token == ChangeToken::Holder; });
}

}  // namespace kest::service
