#include "blocks/curve_coefficients.h"

namespace kest::blocks {
namespace {

constexpr float kLeastSpacing = 0.001f;

float slope(CurvePoint from, CurvePoint to) { return (to.y - from.y) / (to.x - from.x); }

void keepBetween(CurvePoint left, CurvePoint& point, CurvePoint right) {
  crv_less_than_edit(point.x, right.x);
  crv_gtr_than_edit(point.x, left.x);
}

}  // namespace

Line cal_slope_intercept(CurvePoint from, CurvePoint to) {
  const float rise = slope(from, to);
  return {rise, from.y - rise * from.x};
}

void crv_less_than_edit(float& x, float limit) {
  if (x >= limit) x = limit - kLeastSpacing;
}

void crv_gtr_than_edit(float& x, float limit) {
  if (x <= limit) x = limit + kLeastSpacing;
}

Line tune_crv_lxy(CurvePoint left, CurvePoint& point, bool ioLocked) {
  if (!ioLocked) crv_gtr_than_edit(point.x, left.x);
  return cal_slope_intercept(left, point);
}

AdjacentLines tune_crv_mxy(CurvePoint left, CurvePoint& point, CurvePoint right, bool ioLocked) {
  if (!ioLocked) keepBetween(left, point, right);
  return {cal_slope_intercept(left, point), cal_slope_intercept(point, right)};
}

Line tune_crv_fxy(CurvePoint& point, CurvePoint right, bool ioLocked) {
  if (!ioLocked) crv_less_than_edit(point.x, right.x);
  return cal_slope_intercept(point, right);
}

CubicSegment tune_spline_g(CurvePoint from, float fromSlope, CurvePoint to, float toSlope) {
  const float width = to.x - from.x;
  const float rise = to.y - from.y;
  return {fromSlope * width, 3.0f * rise - (2.0f * fromSlope + toSlope) * width,
          -2.0f * rise + (fromSlope + toSlope) * width};
}

float tune_spline_im(CurvePoint& point, CurvePoint left, CurvePoint right, float weight, bool ioLocked) {
  if (!ioLocked) keepBetween(left, point, right);
  const float before = slope(left, point);
  const float after = slope(point, right);
  const float position = (point.x - left.x) / (right.x - left.x);
  return (2.0f * weight - 1.0f) * position * (after - before) + (1.0f - weight) * after + weight * before;
}

float tune_spline_lm(CurvePoint& point, CurvePoint left, CurvePoint beyond, float weight, bool ioLocked) {
  if (!ioLocked) crv_gtr_than_edit(point.x, left.x);
  return (slope(beyond, point) - slope(beyond, left)) * weight + slope(left, point);
}

float tune_spline_fm(CurvePoint& point, CurvePoint right, CurvePoint beyond, float weight, bool ioLocked) {
  if (!ioLocked) crv_less_than_edit(point.x, right.x);
  return (slope(point, beyond) - slope(right, beyond)) * weight + slope(point, right);
}

}  // namespace kest::blocks
