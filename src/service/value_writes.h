// Changes values of the running control, and saves them.
#pragma once

#include "service/control.h"
#include "service/value_handle.h"

namespace kest::service {

// A written text keeps at most so many characters of its slot.
inline constexpr size_t kLongestWrittenText = 38;

// While the control runs, a tool may move a real by at most a tenth at a time.
enum class StepRule { Applies, Waived };

class ValueWrites {
 public:
  explicit ValueWrites(Context& context) : context_(context) {}

  // A write that is refused changes nothing and logs nothing.
  QkStatusCode WriteValue(Session& session, ValueHandle handle, const QkValueRecord& record,
                          StepRule stepRule = StepRule::Applies);
  // As a tool would write the row, in a step of any size; but it also reaches the settings that no handle reaches.
  // The row must exist.
  QkStatusCode WriteConsoleRow(Session& session, uint32_t row, const QkValueRecord& record);
  QkStatusCode WriteArrayItem(const Session& session, ValueHandle handle, float value, size_t index);
  // Answers when the file has been written.
  QkStatusCode SaveValues(const Session& session);

  // A write from outside any session. It has no change token, so it tells only why it would be refused.
  QkStatusCode WriteValueRed(ValueHandle handle, const QkValueRecord& record) {
    Session none;
    return WriteValue(none, handle, record);
  }

 private:
  // A write of a row of HmiDataVals that the session is entitled to.
  struct Write {
    Session& session;
    uint32_t rowNumber;
    const HmiDataVal& row;
    const QkValueRecord& record;
  };

  // Past the checks of the handle's row.
  QkStatusCode writeReached(Session& session, ValueHandle handle, const QkValueRecord& record, StepRule stepRule);
  QkStatusCode refuseControlItem(const Session& session, ValueHandle handle) const;
  QkStatusCode checkAccess(AccessClass access) const;
  QkStatusCode writeStructure(const Session& session, ValueHandle handle, const QkValueRecord& record);
  QkStatusCode writeRow(const Write& write, ValueHandle handle, StepRule stepRule);
  bool isChangeToken(const HmiDataVal& row) const;
  bool stepAllowed(const HmiDataVal& row, float value) const;

  QkStatusCode writeFloat(const Write& write, float value);
  QkStatusCode writeInteger(const Write& write, int32_t value);
  QkStatusCode writeBoolean(const Write& write, bool value);
  QkStatusCode writeTime(const Write& write, HVTime value);
  QkStatusCode writeText(const Write& write, std::string_view value);
  QkStatusCode touchOutput(const Write& write);

  template <class T>
  void store(const Write& write, T value, platform::PairMessageKind kind, platform::PairCommand followUp);
  void log(const Write& write, const persistence::ValueCopy& value);
  bool send(const platform::PairSysMessage& message) { return context_.control.SendSysMessage(message); }

  Context& context_;
};

// Fills `destination` with the text's start and zeros, and ends it with a zero.
void WriteNVString(std::span<char> destination, std::string_view text);

}  // namespace kest::service
