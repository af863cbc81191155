// The arithmetic of misfire detection. The interrupt stage sums tooth periods into one bucket per cylinder; the task
// stage turns buckets into speed and looks for a ripple that comes once per engine cycle.
#pragma once

#include <array>
#include <cstdint>

namespace kest::drivers {

// The 64-bit product of a signed and an unsigned word.
constexpr int64_t mul_wide_su32(int32_t a, uint32_t b) { return int64_t{a} * int64_t{b}; }

// Its high word, rounded toward zero: a × b for a fraction b in units of 2^-32.
constexpr int32_t mul_s32_s32_u32_sr32_zero(int32_t a, uint32_t b) {
  return static_cast<int32_t>(mul_wide_su32(a, b) / (int64_t{1} << 32));
}

class MisfireModel {
 public:
  static constexpr int kMaxCylinders = 20;

  // What the interrupt stage hands to the task stage: the last buckets, newest first.
  struct Buckets {
    static constexpr int kDepth = 4;

    std::array<uint32_t, kDepth> BucketTmrFIFO{UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};
    std::array<uint8_t, kDepth> BucketNumFIFO{};
    uint8_t CapCnt = 0;  // buckets completed; wraps
  };

  struct Constants {
    int nCyl = 0;
    float OneDivnCyl = 0.0f;
    uint32_t nCylDivnCam = 0;  // cylinders per tooth, in units of 2^-32
    float nCylDiv60Div2 = 0.0f;
    float SixtyDivnTeeth = 0.0f;
    float MpuClkPeriod = 0.0f;
    float n0Divd0 = 0.0f, n2Divd0 = 0.0f, d1Divd0 = 0.0f, d2Divd0 = 0.0f;  // one band-pass section
    std::array<float, kMaxCylinders> SpeedFilterCoefs{};
    std::array<uint16_t, kMaxCylinders> BucketSizeArray{};  // teeth; bucket 0 is the first after a start
  };

  struct Outputs {
    float SpeedOut = 0.0f;     // averaged over one cycle
    float SpdDeltaOut = 0.0f;  // its change per second
    float MisfireOut = 0.0f;   // the peak of the ripple in the last complete cycle
    bool DataNewOut = false;   // the last tooth completed a bucket
  };

  struct Triggers {
    bool taskStage = false;
    bool interruptStage = false;
  };

  // `teeth` are those of a whole cycle of two turns, more than the 1 to 20 cylinders. A bucket's time counts
  // 256 × cylinders / teeth for each count of the capture clock; speeds are in rpm when `clock` is that rate in Hz.
  MisfireModel(int teeth, int cylinders, float clock);

  // The interrupt stage. `MPUCntIn` is a tooth's period with 8 bits of fraction.
  void MisfireMlISR(int32_t MPUCntIn);
  // The task stage, on a copy of buckets(). The ripple is followed only while `Ml_CalculateMisfire` is set.
  void MisfireMlRG(const Buckets& read, bool Ml_CalculateMisfire);
  // Both stages in one call, each on the rising edge of its trigger.
  void MisfireMl_step(Triggers MisfireMl_U, int32_t MPUCntIn, bool Ml_CalculateMisfire);

  bool hasNewBuckets() const { return store_.CapCnt != bucketsSeen_; }
  const Buckets& buckets() const { return store_; }
  const Constants& constants() const { return constants_; }
  const Outputs& outputs() const { return outputs_; }

 private:
  struct Section {
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
  };

  void designBandPass();
  void divideIntoBuckets(int teeth);
  uint16_t teethIn(uint8_t bucket) const;
  float speedOf(uint32_t bucketTime, uint8_t bucket) const;
  void average(float speed);
  void followRipple(float speed);

  Constants constants_;
  Outputs outputs_;
  Triggers lastTriggers_;

  uint8_t bucket_ = 0;
  uint16_t teethSeen_ = 0;
  int32_t bucketTime_ = 0;
  Buckets store_;

  uint8_t bucketsSeen_ = 0;
  std::array<float, kMaxCylinders> speeds_;  // newest first
  std::array<Section, 4> sections_{};
  float peak_ = 0.0f;
  int bucketsInCycle_ = 0;
};

}  // namespace kest::drivers
