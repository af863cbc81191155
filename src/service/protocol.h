// The numbers of the service protocol: statuses, request codes and type codes. See docs/service-protocol.md.
#pragma once

#include <cstdint>
#include <utility>

namespace kest::service {

// The first byte of nearly every reply.
enum class QkStatusCode : uint8_t {
  Success = 0,
  BadArgument = 1,  // also: name not found, not possible for this handle
  OutOfRange = 2,   // also: no such item
  StepTooLarge = 3,
  WrongState = 4,  // the control runs, or another session holds the change token
  TypeMismatch = 5,
  NotWritable = 6,
  AccessDenied = 254,
  NotSupported = 255,
};

// The first byte of a request.
enum class RequestCode : uint8_t {
  Ping = 0x00,
  QuerySupportedFunctions = 0x01,
  ResetControl = 0x10,
  ShutdownControl = 0x11,
  GetRunStatus = 0x12,
  GetValueHandle = 0x20,
  GetSymbolTableSize = 0x21,
  GetSymbolTable = 0x22,
  ReadValue = 0x23,
  ReadArray = 0x24,
  WriteValue = 0x25,
  SaveValues = 0x26,
  WriteArray = 0x27,
  BatchReadByHandles = 0x28,
  BatchWriteByHandles = 0x29,
  GetSymbolTableEx = 0x2A,
  ReadBytes = 0x2B,
  BeginProgrammingMode = 0x44,
  EndProgrammingMode = 0x45,
  WriteToProgramMemory = 0x47,
  GetProtocolId = 0x50,
  GetSystemId = 0x51,
  GetControlId = 0x52,
  SetControlId = 0x53,
  GetApplicationId = 0x54,
  GetConfigId = 0x55,
  SetConfigId = 0x56,
  GetProductId = 0x57,
  ValidateSecurity = 0x60,
  AccountSecurityLogin = 0x61,
  QueryAccountSecurityLevel = 0x62,
};

// Says how a value is encoded.
enum class TypeCode : uint8_t {
  Boolean = 1,
  Byte = 2,
  Integer = 4,
  Float = 32,
  Time = 64,
  Unsigned = 66,
  Structure = 68,
  Text = 80,
  TextHash = 84,
  Event = 113,
  None = 255,
};

// A value, or the status that says why there is none.
template <class T>
struct Answer {
  Answer(QkStatusCode refusal) : status(refusal) {}
  Answer(T answer) : value(std::move(answer)) {}

  bool ok() const { return status == QkStatusCode::Success; }

  QkStatusCode status = QkStatusCode::Success;
  T value{};
};

}  // namespace kest::service
