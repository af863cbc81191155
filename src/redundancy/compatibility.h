// The record by which two CPUs compare their software, and the SysCon's judgement of the backup's.
#pragma once

#include "redundancy/context.h"

namespace kest::redundancy {

// The control words are patterns, so that a word left from another state is never taken for a valid one.
enum class Signal : uint32_t {
  None = 0,
  SysconHello = 0x13130011,
  SysconAcknowledge = 0x13130012,
  BackupHello = 0x12120091,
  BackupAcknowledge = 0x12120092,
  Running = 0x13130102,
  Compatible = 0x11110044,
  NotCompatible = 0x11110055,
  PickupRequest = 0x11110066,
  PickupReady = 0x11110077,
};

// The words of a record that the handshake writes.
enum class Control : size_t { Hello = 0, Acknowledge = 1, Verdict = 3, Pickup = 9 };

// Why a backup is refused.
enum Refusal : uint32_t {
  kRoleTestFailed = 1 << 0,
  kFootprintVersionDiffers = 1 << 1,
  kFootprintPartNumberDiffers = 1 << 2,
  kApplicationDiffers = 1 << 3,  // only older controllers send it
  kOsVersionDiffers = 1 << 4,
  kOsReleaseDateDiffers = 1 << 5,
  kOnlineChangeForbidden = 1 << 6,
  kBaselinesDiffer = 1 << 7,
  kRevisionsDiffer = 1 << 8,
};

class Compatibility {
 public:
  explicit Compatibility(Context& context) : context_(context) {}

  void LoadCompatableData();
  // Clears both records.
  void InvalidateCompatableData();
  void send() { context_.streams.send(Stream::SystemStatus); }
  // A record that is not whole is ignored.
  void receive(Bytes record);

  void say(Control word, Signal signal) { setWord(own(), static_cast<size_t>(word), signal); }
  Signal heard(Control word) const { return wordAt<Signal>(partner_, static_cast<size_t>(word)); }
  // The detail is the Refusal bits, or for an accepted backup whether the applications are the same.
  void sayVerdict(Signal verdict, uint32_t detail);
  uint32_t heardVerdictDetail() const;

  // On the SysCon: reports how the partner's software differs, and returns the Refusal bits.
  uint32_t judgePartner();

  // On a backup: whether a block of this revision is one that the SysCon does not have yet.
  bool IsBlockTouchable(RevisionStamp stamp) const;

  // The revision counts of the primary and of the secondary; -1 while unknown.
  void noteRevisions(int32_t partnerCount);
  int32_t LeftCpuRevision = -1;
  int32_t RightCpuRevision = -1;

 private:
  struct Field {
    size_t firstWord;
    size_t words;
  };

  std::span<uint8_t> own() const { return context_.streams.payload(Stream::SystemStatus); }
  void setText(Field field, std::string_view text);
  bool differs(Field field) const;
  uint32_t judgeFootprint();
  uint32_t judgeOperatingSystem();
  uint32_t judgeApplication();
  uint32_t CheckOLCCompatible();
  uint32_t mismatch(std::string_view text, SyncAlarm alarm, Refusal refusal);
  uint32_t forbidOnlineChange(std::string_view line, SyncAlarm alarm, Refusal refusal);

  static constexpr Field kBuildDate{10, 6};
  static constexpr Field kOsReleaseDate{25, 4};
  static constexpr Field kOsVersion{30, 4};
  static constexpr Field kBaseline{35, 2};
  static constexpr Field kFootprintVersion{41, 1};
  static constexpr Field kFootprintPartNumber{42, 3};

  Context& context_;
  std::array<uint8_t, kCompatibilityBytes> partner_{};
  int32_t partnerRevisions_ = 0;  // outlasts the record
};

}  // namespace kest::redundancy
