// Joins the service protocol to the rest of the module.
#include "generated/handles.h"
#include "module/module.h"

namespace kest::module {
namespace {

constexpr size_t kLongestIdentifier = 31;

Handle<TextSlot> handleOf(service::SavedIdentifier which) {
  return generated::savedIdentifiers[static_cast<size_t>(which)];
}

}  // namespace

void Module::startServiceProtocol() {
  field_.toolSessions.QKTcpPorts = corvalin_.QKTcpPorts();
  corvalin_.InitializeCorvalin(
      {.tcp = true, .serialSessions = 0, .levels = {kReadInfoLevel, kWriteInfoLevel, kServiceUserLevel}});
}

// The service task may be in the middle of a tool's save, and must not be ended there.
void Module::closeServiceProtocol() {
  if (!corvalin_.IsCorvalinRunning() || !tunables_.holdMutex()) return;
  closeServiceProtocolHoldingSaves();
  tunables_.releaseMutex();
}

// For the stop, which holds the tunables' mutex by now, or has given up a save that did not end.
void Module::closeServiceProtocolHoldingSaves() {
  if (corvalin_.IsCorvalinRunning()) corvalin_.CorvalinClose();
}

void Module::restartControl() { corvalin_.callbacks().commands.RestartControl(); }

bool Module::tune(Slot tunable, const persistence::ValueCopy& value) {
  const service::QkValueRecord record = std::visit([](const auto& typed) { return service::recordOf(typed); }, value);
  return corvalin_.tune(tunable, record, "<console>") == service::QkStatusCode::Success;
}

std::string Module::identifier(service::SavedIdentifier which) const {
  return std::string(values_[handleOf(which)].view());
}

void Module::setIdentifier(service::SavedIdentifier which, std::string_view text) {
  const platform::InterruptLock lock(os_);
  values_[handleOf(which)] = text.substr(0, kLongestIdentifier);
}

}  // namespace kest::module
