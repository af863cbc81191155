// The request table, and the requests that are not about values.
#include "service/request_layer.h"

#include <algorithm>

namespace kest::service {
namespace {

using enum QkStatusCode;

void put(Reply& reply, const Answer<std::string>& text) {
  reply.insertStatus(text.status);
  if (text.ok()) reply.QkInsertString(text.value);
}

void put(Reply& reply, const Answer<uint8_t>& byte) {
  reply.insertStatus(byte.status);
  if (byte.ok()) reply.QkInsertUint8(byte.value);
}

}  // namespace

const std::array<RequestLayer::RequestMapEntry, 31> RequestLayer::RequestMap{{
    {RequestCode::Ping, &RequestLayer::Ping},
    {RequestCode::QuerySupportedFunctions, &RequestLayer::QuerySupportedFunctions},
    {RequestCode::ResetControl, &RequestLayer::ResetControl},
    {RequestCode::ShutdownControl, &RequestLayer::ShutdownControl},
    {RequestCode::GetRunStatus, &RequestLayer::GetRunStatus},
    {RequestCode::GetValueHandle, &RequestLayer::GetValueHandle},
    {RequestCode::GetSymbolTableSize, &RequestLayer::GetSymbolTableSize},
    {RequestCode::GetSymbolTable, &RequestLayer::GetSymbolTable},
    {RequestCode::ReadValue, &RequestLayer::ReadValue, 4},
    {RequestCode::ReadArray, &RequestLayer::ReadArray, 8},
    {RequestCode::WriteValue, &RequestLayer::WriteValue, 5},
    {RequestCode::SaveValues, &RequestLayer::SaveValues},
    {RequestCode::WriteArray, &RequestLayer::WriteArray, 6},
    {RequestCode::BatchReadByHandles, &RequestLayer::BatchReadByHandles},
    {RequestCode::BatchWriteByHandles, &RequestLayer::BatchWriteByHandles},
    {RequestCode::GetSymbolTableEx, &RequestLayer::GetSymbolTableEx},
    {RequestCode::ReadBytes, &RequestLayer::ReadBytes, 12},
    {RequestCode::BeginProgrammingMode, &RequestLayer::BeginProgrammingMode},
    {RequestCode::EndProgrammingMode, &RequestLayer::EndProgrammingMode},
    {RequestCode::WriteToProgramMemory, &RequestLayer::WriteToProgramMemory},
    {RequestCode::GetProtocolId, &RequestLayer::GetProtocolId},
    {RequestCode::GetSystemId, &RequestLayer::GetSystemId},
    {RequestCode::GetControlId, &RequestLayer::GetControlId},
    {RequestCode::SetControlId, &RequestLayer::SetControlId},
    {RequestCode::GetApplicationId, &RequestLayer::GetApplicationId},
    {RequestCode::GetConfigId, &RequestLayer::GetConfigId},
    {RequestCode::SetConfigId, &RequestLayer::SetConfigId},
    {RequestCode::GetProductId, &RequestLayer::GetProductId},
    {RequestCode::ValidateSecurity, &RequestLayer::ValidateSecurity, 5},
    {RequestCode::AccountSecurityLogin, &RequestLayer::AccountSecurityLogin},
    {RequestCode::QueryAccountSecurityLevel, &RequestLayer::QueryAccountSecurityLevel},
}};

void RequestLayer::ProcessRequest(Session& session, std::span<uint8_t> payload, Reply& reply) {
  Request request(payload);
  dispatch({session, request, reply});
  std::ranges::fill(payload, 0);
}

void RequestLayer::dispatch(Exchange x) {
  const auto code = static_cast<RequestCode>(x.request.QkExtractUint8());
  const auto row = std::ranges::find(RequestMap, code, &RequestMapEntry::code);
  if (row == RequestMap.end()) return x.reply.insertStatus(NotSupported);
  if (!x.request.DataAvailable(row->fixedArguments)) return x.reply.insertStatus(BadArgument);
  (this->*row->handler)(x);
}

void RequestLayer::Connect(Session& session) {
  session.logOut();
  if (std::exchange(BeginProgrammingRequested, false)) {
    callbacks_.loader->beginProgramming(StartProgramLocation, EndProgramLocation);
  } else if (std::exchange(ResetControlRequested, false)) {
    callbacks_.commands.ResetControl();
  }
}

void RequestLayer::Ping(Exchange x) { x.reply.insertStatus(Success); }

void RequestLayer::QuerySupportedFunctions(Exchange x) {
  x.reply.insertStatus(Success);
  for (const RequestMapEntry& row : RequestMap) x.reply.QkInsertUint8(static_cast<uint8_t>(row.code));
}

void RequestLayer::ResetControl(Exchange x) {
  const QkStatusCode status = callbacks_.commands.ResetAllowed(x.session);
  if (status == Success) ResetControlRequested = true;
  x.reply.insertStatus(status);
}

void RequestLayer::ShutdownControl(Exchange x) { x.reply.insertStatus(callbacks_.commands.ShutdownControl(x.session)); }

void RequestLayer::GetRunStatus(Exchange x) {
  x.reply.insertStatus(Success);
  x.reply.QkInsertUint8(callbacks_.commands.IsControlRunning() ? 0 : 1);
}

void RequestLayer::BeginProgrammingMode(Exchange x) {
  const QkStatusCode allowed = callbacks_.loader ? callbacks_.loader->programmingAllowed(x.session) : WrongState;
  if (allowed != Success) return x.reply.insertStatus(allowed);
  if (callbacks_.commands.IsControlRunning()) return x.reply.insertStatus(OutOfRange);

  const uint32_t start = x.request.QkExtractUint32();
  const uint32_t end = x.request.QkExtractUint32();
  if (x.request.cutShort()) return x.reply.insertStatus(BadArgument);
  BeginProgrammingRequested = true;
  StartProgramLocation = start;
  EndProgramLocation = end;
  x.reply.insertStatus(Success);
}

void RequestLayer::EndProgrammingMode(Exchange x) {
  x.reply.insertStatus(callbacks_.loader ? callbacks_.loader->endProgramming() : NotSupported);
}

void RequestLayer::WriteToProgramMemory(Exchange x) {
  if (!callbacks_.loader) return x.reply.insertStatus(NotSupported);
  const uint32_t address = x.request.QkExtractUint32();
  const uint16_t value = x.request.QkExtractUint16();
  x.reply.insertStatus(x.request.cutShort() ? BadArgument : callbacks_.loader->writeToProgramMemory(address, value));
}

void RequestLayer::GetProtocolId(Exchange x) { put(x.reply, std::string(CorvalinVersion())); }
void RequestLayer::GetSystemId(Exchange x) { put(x.reply, callbacks_.identifiers.GetSystemIdentifier(x.session)); }
void RequestLayer::GetControlId(Exchange x) { put(x.reply, callbacks_.identifiers.GetControlIdentifier()); }
void RequestLayer::GetApplicationId(Exchange x) { put(x.reply, callbacks_.identifiers.GetApplicationIdentifier()); }
void RequestLayer::GetConfigId(Exchange x) { put(x.reply, callbacks_.identifiers.GetConfigIdentifier(x.session)); }
void RequestLayer::GetProductId(Exchange x) { put(x.reply, callbacks_.identifiers.GetProductIdentifier(x.session)); }

void RequestLayer::SetControlId(Exchange x) {
  const auto text = x.request.QkExtractString();
  x.reply.insertStatus(text ? callbacks_.identifiers.SetControlIdentifier(x.session, *text) : BadArgument);
}

void RequestLayer::SetConfigId(Exchange x) {
  const auto text = x.request.QkExtractString();
  x.reply.insertStatus(text ? callbacks_.identifiers.SetConfigIdentifier(x.session, *text) : BadArgument);
}

void RequestLayer::ValidateSecurity(Exchange x) {
  const uint8_t level = x.request.QkExtractUint8();
  const uint32_t code = x.request.QkExtractUint32();
  x.reply.insertStatus(callbacks_.logins.ValidateSecurityItem(x.session, level, code));
}

void RequestLayer::AccountSecurityLogin(Exchange x) {
  const auto user = x.request.QkExtractString();
  const auto password = x.request.QkExtractString();
  if (!user || !password) return x.reply.insertStatus(BadArgument);
  put(x.reply, callbacks_.logins.AccountSecurityLogin(x.session, *user, *password));
}

void RequestLayer::QueryAccountSecurityLevel(Exchange x) {
  const auto user = x.request.QkExtractString();
  if (!user) return put(x.reply, x.session.level);
  const auto password = x.request.QkExtractString();
  if (!password) return x.reply.insertStatus(BadArgument);
  put(x.reply, callbacks_.logins.QueryAccountSecurityLevel(*user, *password));
}

}  // namespace kest::service
