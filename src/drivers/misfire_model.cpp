#include "drivers/misfire_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "values/convert.h"

namespace kest::drivers {
namespace {

constexpr float kFractionScale = 256.0f;
constexpr float kTwoTo32 = 4294967296.0f;
constexpr float kSecondsPerMinute = 60.0f;
constexpr float kTurnsPerCycle = 2.0f;
constexpr float kStandstillSpeed = 0.0002423655f;
constexpr float kBandWidth = 0.1f;
constexpr float kFirstSectionLimit = 100.0f;

// tan(pi / cylinders) for 2, 4, ... 20 cylinders: centres the band on one period per cycle.
constexpr std::array TanTbl{1.633e16f, 1.0f,      0.57735f,  0.414214f, 0.32492f,
                            0.267949f, 0.228243f, 0.198912f, 0.176327f, 0.158384f};

template <class T, size_t size>
void pushFront(std::array<T, size>& history, T newest) {
  std::shift_right(history.begin(), history.end(), 1);
  history.front() = newest;
}

}  // namespace

MisfireModel::MisfireModel(int teeth, int cylinders, float clock) {
  const auto cylinderCount = static_cast<float>(cylinders);
  constants_.nCyl = cylinders;
  constants_.OneDivnCyl = 1.0f / cylinderCount;
  constants_.nCylDivnCam = static_cast<uint32_t>((static_cast<uint64_t>(cylinders) << 32) / teeth);
  constants_.nCylDiv60Div2 = cylinderCount / kSecondsPerMinute / kTurnsPerCycle;
  constants_.SixtyDivnTeeth = kSecondsPerMinute / (static_cast<float>(teeth) / kTurnsPerCycle);
  constants_.MpuClkPeriod = kFractionScale / clock;
  std::fill_n(constants_.SpeedFilterCoefs.begin(), cylinders, 1.0f);
  designBandPass();
  divideIntoBuckets(teeth);
  speeds_.fill(kStandstillSpeed);
}

void MisfireModel::designBandPass() {
  const float t = 1.0f / TanTbl[std::max(constants_.nCyl / 2 - 1, 1)];
  const float d0 = kBandWidth * t + t * t + 1.0f;
  constants_.n0Divd0 = kBandWidth * t / d0;
  constants_.n2Divd0 = -constants_.n0Divd0;
  constants_.d1Divd0 = -2.0f * (t * t - 1.0f) / d0;
  constants_.d2Divd0 = (-kBandWidth * t + t * t + 1.0f) / d0;
}

void MisfireModel::divideIntoBuckets(int teeth) {
  const float teethPerCylinder = static_cast<float>(teeth) / static_cast<float>(constants_.nCyl);
  const auto boundary = [&](int bucket) { return saturate(static_cast<float>(bucket) * teethPerCylinder + 0.5f); };
  constants_.BucketSizeArray[0] = static_cast<uint16_t>(boundary(constants_.nCyl + 1) % teeth);
  for (int k = 1; k < kMaxCylinders; ++k) {
    constants_.BucketSizeArray[k] = static_cast<uint16_t>(boundary(k) - boundary(k - 1));
  }
}

uint16_t MisfireModel::teethIn(uint8_t bucket) const {
  return constants_.BucketSizeArray[std::min<int>(bucket, kMaxCylinders - 1)];
}

void MisfireModel::MisfireMlISR(int32_t MPUCntIn) {
  const int64_t sum = int64_t{bucketTime_} + mul_s32_s32_u32_sr32_zero(MPUCntIn, constants_.nCylDivnCam);
  bucketTime_ = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  outputs_.DataNewOut = ++teethSeen_ >= teethIn(bucket_);
  if (!outputs_.DataNewOut) return;

  pushFront(store_.BucketTmrFIFO, static_cast<uint32_t>(bucketTime_));
  pushFront(store_.BucketNumFIFO, bucket_);
  ++store_.CapCnt;
  bucketTime_ = 0;
  teethSeen_ = 0;
  bucket_ = static_cast<uint8_t>(bucket_ % constants_.nCyl + 1);
}

void MisfireModel::MisfireMlRG(const Buckets& read, bool Ml_CalculateMisfire) {
  const int fresh = std::min<int>(static_cast<uint8_t>(read.CapCnt - bucketsSeen_), Buckets::kDepth);
  bucketsSeen_ = read.CapCnt;
  for (int age = fresh - 1; age >= 0; --age) {
    const float speed = speedOf(read.BucketTmrFIFO[age], read.BucketNumFIFO[age]);
    average(speed);
    if (Ml_CalculateMisfire) followRipple(speed);
  }
}

void MisfireModel::MisfireMl_step(Triggers MisfireMl_U, int32_t MPUCntIn, bool Ml_CalculateMisfire) {
  if (MisfireMl_U.taskStage && !lastTriggers_.taskStage) MisfireMlRG(store_, Ml_CalculateMisfire);
  if (MisfireMl_U.interruptStage && !lastTriggers_.interruptStage) MisfireMlISR(MPUCntIn);
  lastTriggers_ = MisfireMl_U;
}

float MisfireModel::speedOf(uint32_t bucketTime, uint8_t bucket) const {
  const float perTooth = static_cast<float>(bucketTime) / kFractionScale / std::max<float>(teethIn(bucket), 1.0f);
  return constants_.SixtyDivnTeeth / (std::clamp(perTooth, 1.0f, kTwoTo32) * constants_.MpuClkPeriod);
}

void MisfireModel::average(float speed) {
  pushFront(speeds_, speed);
  const float sum = std::inner_product(speeds_.begin(), speeds_.end(), constants_.SpeedFilterCoefs.begin(), 0.0f);
  const float averaged = sum * constants_.OneDivnCyl;
  outputs_.SpdDeltaOut = (averaged - outputs_.SpeedOut) * averaged * constants_.nCylDiv60Div2;
  outputs_.SpeedOut = averaged;
}

void MisfireModel::followRipple(float speed) {
  const Constants& c = constants_;
  float signal = speed;
  for (Section& section : sections_) {
    float y = c.n0Divd0 * signal + c.n2Divd0 * section.x2 - c.d1Divd0 * section.y1 - c.d2Divd0 * section.y2;
    if (&section == &sections_.front()) y = std::clamp(y, -kFirstSectionLimit, kFirstSectionLimit);
    section = {.x1 = signal, .x2 = section.x1, .y1 = y, .y2 = section.y1};
    signal = y;
  }

  peak_ = std::max(peak_, std::fabs(signal));
  if (++bucketsInCycle_ < c.nCyl) return;
  outputs_.MisfireOut = peak_;
  peak_ = 0.0f;
  bucketsInCycle_ = 0;
}

}  // namespace kest::drivers
