// Applies the changes that the partner has made. No index in a record is trusted.
#pragma once

#include "redundancy/message_sender.h"

namespace kest::redundancy {

class MessageReceiver {
 public:
  explicit MessageReceiver(Context& context) : context_(context) {}

  void RecvKestRedMessage(Bytes packet);

 private:
  using Message = platform::PairSysMessage;

  // What was out of range.
  enum class Error : uint32_t {
    CounterSlot = 33,
    MasterNumber = 34,
    ModbusWriteKind = 35,
    TextSlot = 39,
    TimeSlot = 40,
    RetuneReal = 44,
    RetuneInteger,
    RetuneBoolean,
    RetuneTime,
    RetuneText,
    CurveElement,
    CurveArray,
  };

  void apply(const Message& message);
  template <class T>
  bool store(std::span<T> slots, const Message& message, T value, uint32_t nameRow);
  void storeTime(const Message& message);
  void storeTextPiece(const Message& message);
  void storeCurvePoint(const Message& message);
  void storeCurveElement(const Message& message);
  void stepCounter(const Message& message);
  void countModbusReply(const Message& message);
  void storeModbusWrite(const Message& message);
  void storeModbusError(const Message& message);
  const RedModTable* findModbusTable(uint32_t key) const;
  void obey(const Message& message);
  void retune(Slot slot, Error error);
  void storeDate(const Message& message);
  void storeTimeOfDay(const Message& message);
  void LogRedErrorMsg(Error error, uint32_t detail);

  Context& context_;
  platform::TimeFields backupTime_;
  bool dateReceived_ = false;  // the clock is set by a time of day that follows a date
};

}  // namespace kest::redundancy
