#include "redundancy/compatibility.h"

#include <algorithm>
#include <utility>

#include "platform/text_bytes.h"

namespace kest::redundancy {
namespace {

constexpr size_t kVerdictDetailWord = 4;
constexpr size_t kBlockCountsWord = 17;
constexpr size_t kRevisionCountWord = 37;
constexpr size_t kAccountManagementWord = 39;

// A revision is its stamp in two words, then its CRC.
constexpr size_t revisionWord(size_t number) { return 46 + 3 * number; }

constexpr bool isRevisionNumber(int32_t number) { return number >= 0 && std::cmp_less(number, kMostRevisions); }

Revision revisionOf(Bytes record, size_t number) {
  const Bytes entry = wordsFrom(record, revisionWord(number));
  return {loadBig<RevisionStamp>(entry), wordAt(entry, 2)};
}

}  // namespace

void Compatibility::LoadCompatableData() {
  const PairData& data = context_.data;
  const ApplicationIdentity& identity = context_.tables.identity;
  const platform::Library& library = context_.platform.library;
  const std::string_view footprintVersion = library.HVGetFootprintVersion();

  setText(kBuildDate, identity._uvGENDATE);
  setText(kOsReleaseDate, identity.OSReleaseDate);
  setText(kOsVersion, identity.OSVersionNumber);
  setText(kFootprintPartNumber, library.HVGetFootprintPartNumber());
  setWord(own(), kFootprintVersion.firstWord,
          footprintVersion.empty() ? 0u : static_cast<uint8_t>(footprintVersion[0]));
  setWord(own(), kAccountManagementWord, uint32_t{library.HVGetAccountManagement()});
  for (size_t k = 0; k < data.BlockRgCount.size(); ++k) setWord(own(), kBlockCountsWord + k, data.BlockRgCount[k]);

  storeBig(wordsFrom(own(), kBaseline.firstWord), data._SysBaselineVal);
  setWord(own(), kRevisionCountWord, data._OnLineRevisionCount);
  for (size_t n = 0; n < kMostRevisions && std::cmp_less_equal(n, data._OnLineRevisionCount); ++n) {
    const auto entry = wordsFrom(own(), revisionWord(n));
    storeBig(entry, data._SysCurRevisionVal[n].stamp);
    setWord(entry, 2, data._SysCurRevisionVal[n].crc);
  }
}

void Compatibility::setText(Field field, std::string_view text) {
  const auto place = wordsFrom(own(), field.firstWord).first(field.words * kWordBytes);
  std::ranges::fill(place, 0);
  std::ranges::copy(platform::bytesOf(text.substr(0, place.size())), place.begin());
}

void Compatibility::InvalidateCompatableData() {
  std::ranges::fill(own(), 0);
  partner_ = {};
}

void Compatibility::receive(Bytes record) {
  if (record.size() != partner_.size()) return;
  std::ranges::copy(record, partner_.begin());
  if (heard(Control::Hello) != Signal::None) partnerRevisions_ = wordAt<int32_t>(partner_, kRevisionCountWord);
}

void Compatibility::sayVerdict(Signal verdict, uint32_t detail) {
  setWord(own(), kVerdictDetailWord, detail);
  say(Control::Verdict, verdict);
}

uint32_t Compatibility::heardVerdictDetail() const { return wordAt(partner_, kVerdictDetailWord); }

bool Compatibility::differs(Field field) const {
  const auto part = [field](Bytes record) {
    return wordsFrom(record, field.firstWord).first(field.words * kWordBytes);
  };
  return !std::ranges::equal(part(own()), part(partner_));
}

uint32_t Compatibility::judgePartner() {
  const uint32_t footprint = judgeFootprint();
  const uint32_t operatingSystem = judgeOperatingSystem();
  return footprint | (operatingSystem != 0 ? operatingSystem : judgeApplication());
}

uint32_t Compatibility::judgeFootprint() {
  if (differs(kFootprintPartNumber)) {
    return mismatch("CPU: SysCon  -  Status: ** Backup footprint mismatch2 **!", kFootprintMismatch,
                    kFootprintPartNumberDiffers);
  }
  if (differs(kFootprintVersion)) {
    return mismatch("CPU: SysCon  -  Status: ** Backup footprint mismatch1 **!", kFootprintMismatch,
                    kFootprintVersionDiffers);
  }
  return 0;
}

uint32_t Compatibility::judgeOperatingSystem() {
  if (differs(kOsReleaseDate)) {
    return mismatch("CPU: SysCon  -  Status: ** Backup OSReleaseDate mismatch **!", kOsMismatch, kOsReleaseDateDiffers);
  }
  if (differs(kOsVersion)) {
    return mismatch("CPU: SysCon  -  Status: ** Backup OSVersion mismatch **!", kOsMismatch, kOsVersionDiffers);
  }
  return 0;
}

uint32_t Compatibility::judgeApplication() {
  context_.CurrentAppsMatch = !differs(kBuildDate);
  if (!context_.CurrentAppsMatch) return CheckOLCCompatible();
  noteRevisions(context_.data._OnLineRevisionCount);
  return 0;
}

// Two applications that differ may run as a pair when one is the other with further online changes.
uint32_t Compatibility::CheckOLCCompatible() {
  const PairData& data = context_.data;
  if (!data._SYS_INFO_HVC_OL_EN) {
    return forbidOnlineChange("CPU: SysCon  -  OLC not allowed, BDX permissive not set", kOnlineChangeNotPermitted,
                              kOnlineChangeForbidden);
  }
  if (data._SysBaselineVal == 0) {
    return forbidOnlineChange("CPU: SysCon  -  OLC not allowed, Baseline not set", kBaselineProblem, kBaselinesDiffer);
  }
  if (differs(kBaseline)) {
    return forbidOnlineChange("CPU: SysCon  -  OLC not allowed, Baselines do not match", kBaselineProblem,
                              kBaselinesDiffer);
  }
  const int32_t common = std::min(data._OnLineRevisionCount, partnerRevisions_);
  const auto n = static_cast<size_t>(common);
  if (!isRevisionNumber(common) || revisionOf(partner_, n) != data._SysCurRevisionVal[n]) {
    return forbidOnlineChange("CPU: SysCon  -  REVISION blocks are not compatible", kRevisionsIncompatible,
                              kRevisionsDiffer);
  }
  noteRevisions(partnerRevisions_);
  return 0;
}

uint32_t Compatibility::mismatch(std::string_view text, SyncAlarm alarm, Refusal refusal) {
  context_.report(text);
  context_.OLC_SyncAlarm |= alarm;
  return refusal;
}

uint32_t Compatibility::forbidOnlineChange(std::string_view line, SyncAlarm alarm, Refusal refusal) {
  context_.HVLogOLCEvent(line, true);
  context_.OLC_SyncAlarm |= alarm;
  return refusal;
}

void Compatibility::noteRevisions(int32_t partnerCount) {
  LeftCpuRevision = context_.data._OnLineRevisionCount;
  RightCpuRevision = partnerCount;
  if (!context_.isPrimary()) std::swap(LeftCpuRevision, RightCpuRevision);
}

bool Compatibility::IsBlockTouchable(RevisionStamp stamp) const {
  const PairData& data = context_.data;
  if (context_.system.VmeMasterController || partnerRevisions_ >= data._OnLineRevisionCount ||
      !isRevisionNumber(partnerRevisions_)) {
    return false;
  }
  const auto n = static_cast<size_t>(partnerRevisions_);
  return stamp > (n == 0 ? data._SysBaselineVal : data._SysCurRevisionVal[n].stamp);
}

}  // namespace kest::redundancy
