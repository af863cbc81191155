/*
 * Moves the calibration pairs between flash and RAM and guards them with a checksum. load() reads
 * the image, decodes it and validates it, and falls back to defaults if a step fails. Edits change
 * the copy in RAM and set WriteFlash; the flash changes only when WriteCalValues() is called.
 */
#include "drivers/calibration.h"

#include "drivers/register_bits.h"
#include "values/byte_order.h"

namespace kest::drivers {
namespace {

constexpr size_t kWordBytes = 4;

}  // namespace

CalBlock CalBlock::decode(const Image& image) {
  CalBlock block;
  std::span<const uint8_t> rest = image;
  for (CalPair& pair : block.pairs) {
    pair = {loadBig<float>(rest), loadBig<float>(rest.subspan(kWordBytes))};
    // Each pair takes 8 bytes, so after 44 pairs 352 bytes are used and the last 4 are the
    // checksum.
    rest = rest.subspan(2 * kWordBytes);
  }
  block.checksum = loadBig<uint32_t>(rest);
  return block;
}

CalBlock::Image CalBlock::encode() const {
  // The array starts uninitialised, but the pairs and the checksum fill all 356 bytes.
  Image image;
  std::span<uint8_t> rest = image;
  for (const CalPair& pair : pairs) {
    storeBig(rest, pair.gain);
    storeBig(rest.subspan(kWordBytes), pair.offset);
    rest = rest.subspan(2 * kWordBytes);
  }
  storeBig(rest, checksum);
  return image;
}

uint32_t CalBlock::sumOfPairs() const {
  uint32_t sum = 0;
  // The bit patterns are added, not the values, and the sum wraps at 32 bits. With 44 pairs of
  // gain 1 and offset 0 it is 0xEA000000, and the checksum 0x16000000 brings it to 0.
  for (const CalPair& pair : pairs) sum += std::bit_cast<uint32_t>(pair.gain) + std::bit_cast<uint32_t>(pair.offset);
  return sum;
}

bool Calibration::load() {
  // A failed read skips the validation, which would only judge the block already in RAM.
  if (ReadCalValues() && ValidateCalChecksum() == 0) return true;

  constexpr const char* kFault = "Kest Calibration Fault - Applying default calibration values.";
  SetCalDefaults();
  platform_.os.printf("%s\n", kFault);
  platform_.events.SendAppEvent(platform::AppEventCode::Information, kFault);
  return false;
}

bool Calibration::ReadCalValues() {
  CalBlock::Image image{};
  const bool done = platform_.board.HVReadCalibrationData(image);
  if (done) {
    KestCalData = CalBlock::decode(image);
  } else {
    platform_.os.print("Reading calibration values from Flash to RAM has failed!\n");
  }
  return done;
}

// A flash that was never written would pass the sum, so a checksum of 0 is refused.
int32_t Calibration::ValidateCalChecksum() const {
  if (KestCalData.checksum == 0) {
    platform_.os.print("\nCAL Values are all zeros.\n");
    return -1;
  }
  return static_cast<int32_t>(KestCalData.sumOfPairs() + KestCalData.checksum);
}

bool Calibration::WriteCalValues() {
  const bool done = platform_.board.HVWriteCalibrationData(KestCalData.encode());
  if (!done) platform_.os.print("Writing calibration values from RAM to Flash has failed!\n");
  return done;
}

// A default pair has gain 1 and offset 0, so apply() returns the raw value.
void Calibration::SetCalDefaults() { KestCalData.pairs.fill({}); }

void Calibration::SetSpdCalDefaults() {
  constexpr CalPair kDefault;
  // Covers pairs 38 to 43, the ones that belong to the probes. Going through put_cal_mb() keeps
  // the checksum right and sets WriteFlash.
  for (int pair = cal::probeSupply(0); pair < cal::kPairs; ++pair) put_cal_mb(pair, kDefault.gain, kDefault.offset);
}

bool Calibration::put_cal_mb(int pair, float gain, float offset) {
  if (!isBelow(pair, cal::kPairs)) return false;
  KestCalData.pairs[pair] = {gain, offset};
  // The checksum follows each edit at once, so the block can be written to flash at any time
  // afterwards.
  KestCalData.updateChecksum();
  WriteFlash = true;
  return true;
}

std::optional<CalPair> Calibration::get_cal_mb(int pair) const {
  if (!isBelow(pair, cal::kPairs)) return std::nullopt;
  return KestCalData.pairs[pair];
}

void Calibration::print(int pair) const {
  if (const auto found = get_cal_mb(pair)) {
    platform_.os.printf("Pair %d: gain %f, offset %f\n", pair, found->gain, found->offset);
  } else {
    platform_.os.printf("There is no pair %d: they run from 0 to %d.\n", pair, cal::kPairs - 1);
  }
}

}  // namespace kest::drivers
