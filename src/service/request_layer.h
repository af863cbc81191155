// Turns one request into one reply. It knows the wire format; what a request does is up to the callbacks.
#pragma once

#include "service/control_commands.h"
#include "service/identifiers.h"
#include "service/logins.h"
#include "service/symbol_table.h"
#include "service/value_reads.h"
#include "service/value_writes.h"

namespace kest::service {

// Loading a program through the protocol, for controls that allow it.
class ProgramLoader {
 public:
  virtual QkStatusCode programmingAllowed(const Session& session) = 0;
  virtual void beginProgramming(uint32_t StartProgramLocation, uint32_t EndProgramLocation) = 0;
  virtual QkStatusCode writeToProgramMemory(uint32_t address, uint16_t value) = 0;
  virtual QkStatusCode endProgramming() = 0;

 protected:
  ~ProgramLoader() = default;
};

// The callbacks. The turbine control has neither of the last two.
struct CorvalinClassicDescriptor {
  ValueReads& reads;
  ValueWrites& writes;
  Logins& logins;
  Identifiers& identifiers;
  ControlCommands& commands;
  const SymbolTable* symbols = nullptr;
  ProgramLoader* loader = nullptr;
};

class RequestLayer {
 public:
  explicit RequestLayer(const CorvalinClassicDescriptor& callbacks) : callbacks_(callbacks) {}

  // Serves a request, then wipes it, since it may hold a password.
  void ProcessRequest(Session& session, std::span<uint8_t> payload, Reply& reply);

  // A tool has connected. This is also when a reset or a programming mode that was accepted earlier takes effect.
  void Connect(Session& session);

 private:
  struct Exchange {
    Session& session;
    Request& request;
    Reply& reply;
  };

  struct RequestMapEntry {
    RequestCode code;
    void (RequestLayer::*handler)(Exchange);
    size_t fixedArguments = 0;  // in bytes; a shorter request never reaches the handler
  };
  static const std::array<RequestMapEntry, 31> RequestMap;

  void dispatch(Exchange exchange);

  // request_layer.cpp
  void Ping(Exchange);
  void QuerySupportedFunctions(Exchange);
  void ResetControl(Exchange);
  void ShutdownControl(Exchange);
  void GetRunStatus(Exchange);
  void BeginProgrammingMode(Exchange);
  void EndProgrammingMode(Exchange);
  void WriteToProgramMemory(Exchange);
  void GetProtocolId(Exchange);
  void GetSystemId(Exchange);
  void GetControlId(Exchange);
  void SetControlId(Exchange);
  void GetApplicationId(Exchange);
  void GetConfigId(Exchange);
  void SetConfigId(Exchange);
  void GetProductId(Exchange);
  void ValidateSecurity(Exchange);
  void AccountSecurityLogin(Exchange);
  void QueryAccountSecurityLevel(Exchange);

  // value_requests.cpp
  void GetValueHandle(Exchange);
  void GetSymbolTableSize(Exchange);
  void GetSymbolTable(Exchange);
  void GetSymbolTableEx(Exchange);
  void ReadValue(Exchange);
  void ReadArray(Exchange);
  void WriteValue(Exchange);
  void SaveValues(Exchange);
  void WriteArray(Exchange);
  void BatchReadByHandles(Exchange);
  void BatchWriteByHandles(Exchange);
  void ReadBytes(Exchange);
  void answerSymbolListing(Exchange, bool withValues);
  bool writeItem(Exchange);

  CorvalinClassicDescriptor callbacks_;
  bool ResetControlRequested = false;
  bool BeginProgrammingRequested = false;
  uint32_t StartProgramLocation = 0;
  uint32_t EndProgramLocation = 0;
};

}  // namespace kest::service
