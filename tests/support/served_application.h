// A few values of every kind, with tables filled by hand, for the service protocol to serve.
#pragma once

#include <map>
#include <vector>

#include "service/control.h"
#include "service/value_handle.h"

namespace kest::support {

// Builds a small application in memory and plays the control side that the service protocol calls
// into. Its rows name slots in `values`, and the limits, the sample tune and the tuning hook work
// on slots of that same memory. Calls to save, log or send a message are recorded in public
// members for a test to inspect. The tables refer to other members, so the declaration order
// matters and the object must stay where it was built.
class ServedApplication final : public service::Control {
 public:
  // Each name is an index into kRows, so both lists must keep the same order. A name added here
  // without its row leaves a blank entry at the end of kRows, not a compile error.
  enum Row : uint32_t {
    kSpeed,
    kGain,
    kLagTime,
    kSetpoint,
    kMode,
    kCounter,
    kLockWrite,
    kPassword,
    kLabel,
    kStamp,
    kOutput,
    kWhenStopped,
    kLanguage,
    kRowCount
  };

  static constexpr std::array<HmiDataVal, kRowCount> kRows{{
      {"A.SPEED.A_NAME", {ValueType::Real, 0}, AccessClass::ReadOnly, 0, 0},
      {"A.GAIN.IN", {ValueType::Real, 1}, AccessClass::Tunable, 0, 0},
      {"A.LAG.LAG_TAU", {ValueType::Real, 2}, AccessClass::HookedTunable, 0, 0},
      {"A.SETPOINT.TUNE", {ValueType::Real, 3}, AccessClass::SampleTune, 0, 0},
      {"A.MODE.IN", {ValueType::Int, 0}, AccessClass::Tunable, 0, 3},
      {"A.ANY.STATE_CNT", {ValueType::Int, 1}, AccessClass::Tunable, 0, 0},
      {"A.CORVALIN.LOCK_WRITE", {ValueType::Bool, 0}, AccessClass::Tunable, 0, 0},
      {"A.PASSWORD.IN", {ValueType::Text, 0}, AccessClass::Tunable, 2, 2, true},
      {"A.LABEL.IN", {ValueType::Text, 1}, AccessClass::Tunable, 0, 0},
      {"A.STAMP.IN", {ValueType::Time, 0}, AccessClass::Tunable, 0, 0},
      {"A.OUTPUT.A_NAME", {ValueType::Real, 4}, AccessClass::WriteableOutput, 0, 0},
      {"A.STOPPED.IN", {ValueType::Bool, 1}, AccessClass::TunableWhenStopped, 0, 0},
      {"A.LANGUAGE.SEL", {ValueType::Int, 2}, AccessClass::Tunable, 0, 0, false, false, true},
  }};
  // Bool slot 2 lies past the two that the rows use, so no row shows it. kSampleTunes ties it to
  // real slot 3, the one behind kSetpoint.
  static constexpr Handle<bool> kEntryEnabled{2};
  // Real slot 5 belongs to no row. If the hook runs on a slot that holds 1.5, this becomes 3.
  static constexpr Handle<float> kLagCoefficient{5};  // the tuning hook makes it twice the value written
  static constexpr uint32_t kEventCount = 500;        // more than a reply holds
  static constexpr uint32_t kEventListHandle = 0xC0C08001;

  static constexpr uint32_t handleOf(Row row) { return serviceHandle(kRows[row].access, kRows[row].slot.type, row); }

  ServedApplication() {
    // The pattern repeats after 251 bytes, not 256, so a block served from the wrong offset shows:
    // byte 256 is 5, not 0.
    for (size_t k = 0; k < definition.size(); ++k) definition[k] = static_cast<uint8_t>(k % 251);
    // Event k uses number 20 + k three times, which gives 20 to 519, and its place is 520 + k. The
    // last place is 1019, so the layout must have more integers than that.
    for (uint32_t k = 0; k < kEventCount; ++k) {
      events_.push_back({{20 + k}, {20 + k}, {20 + k}, ""});
      places_.push_back({20 + kEventCount + k});
    }
    // Assigned after both vectors are full, since a later push_back could move their elements.
    // `tables` already holds the address of `list`.
    list = {1,   events_, {{{{1}, ""}, {{2}, ""}, {{3}, ""}}}, places_, {3}, {4}, {5}, {2}, {1}, {3}, {6}, {7}, {8},
            {9}, {4}};
  }

  // T must fit the row's value type, such as float for kSpeed. The reference leads straight into
  // `values`, so writing through it passes no limit check and no hook.
  template <class T>
  T& valueOf(Row row) {
    return values.at<T>(kRows[row].slot);
  }

  // Counts the attempt even when a test has set `saved` to another result.
  persistence::Saved update_ee() override {
    ++saves;
    return saved;
  }
  // Throws std::out_of_range for an identifier that is neither preset nor set before.
  std::string identifier(service::SavedIdentifier which) const override { return identifiers.at(which); }
  void setIdentifier(service::SavedIdentifier which, std::string_view text) override { identifiers[which] = text; }
  void LogTuneEvent(const persistence::TuneChange& change) override {
    tuneLog.push_back(std::string(change.name) + (change.secret ? " (secret) by " : " by ") +
                      std::string(change.originator));
  }
  bool SendSysMessage(const platform::PairSysMessage& message) override {
    messages.push_back({static_cast<uint32_t>(message.kind), message.index, message.value1, message.value2});
    return true;
  }

  int saves = 0;
  persistence::Saved saved = persistence::Saved::Yes;
  std::map<service::SavedIdentifier, std::string> identifiers{{service::SavedIdentifier::Configuration, "Config"},
                                                              {service::SavedIdentifier::Control, ""}};
  std::vector<std::string> tuneLog;
  std::vector<std::array<uint32_t, 4>> messages;

  // Has its full size before `tables` refers to it; the constructor then fills it in place without
  // resizing.
  std::vector<uint8_t> definition = std::vector<uint8_t>(10'000);
  EventListTable list{};
  executive::SystemState state{.AllRgExecutedwMMM = true};
  ApplicationTables tables{
      .identity = {.uvAppName = "Small",
                   ._uvGENDATE = "Sat Dec 26 12:00:00 2026",
                   ._FrgDate = "2026-12-26 12.00.00",
                   .sys_control_name = "Kest 700",
                   .OSVersionNumber = "1.04-2"},
      .layout = {{{1000}, {10}, {2000}, {1000}, {2}}},
      ._an_tune = kRealLimits,
      ._int_tune = kIntegerLimits,
      .HmiDataVals = kRows,
      ._samp_tunes = kSampleTunes,
      .ChangeTokenHandle = handleOf(kLockWrite),
      .SidZipBuffer = definition,
      .special_case_tune = [](ValueMemory& memory, Slot slot) { memory[kLagCoefficient] = 2 * memory.at<float>(slot); },
      .eventLists = {&list, 1},
  };
  // Built from the layout, so it must be declared after `tables`.
  ValueMemory values{tables.layout};

  // What the turbine application does not have.
  std::array<uint8_t, 3> structure{1, 2, 3};
  std::array<float, 3> curve{10, 20, 30};
  const service::StructureRow structureRow{structure, 0, 1};
  const service::CurveArray curveRow{0, 1, curve, false, 0, 100};
  const service::FurtherTables further{{&structureRow, 1}, {&curveRow, 1}, kTimeLimits, kAccessCodes};

 private:
  // Keyed by real slot, not by row: 1 is kGain, 2 is kLagTime and 3 is kSetpoint.
  static constexpr std::array<TuneLimits<float>, 3> kRealLimits{{{{1}, -200, 200}, {{2}, 0, 10}, {{3}, 0, 5000}}};
  static constexpr std::array<TuneLimits<int32_t>, 1> kIntegerLimits{{{{0}, -1, 3}}};
  static constexpr std::array<service::TimeLimits, 1> kTimeLimits{{{{0}, 0, 1000}}};
  static constexpr std::array<SampleTune, 1> kSampleTunes{{{{3}, kEntryEnabled}}};
  static constexpr std::array<service::AccessCode, 2> kAccessCodes{{{1, 111}, {2, 222}}};

  std::vector<AnyEventEntry> events_;
  std::vector<Handle<int32_t>> places_;
};

}  // namespace kest::support
