// Segment coefficients of curves and splines, for use when a point has been tuned.
//
// The functions that take a point by reference move it, if need be, so that the points stay in rising order. They do
// not while the I/O lock is on: a whole set of points is then being loaded, and is out of order only on the way.
#pragma once

namespace kest::blocks {

struct CurvePoint {
  float x;
  float y;
};

struct Line {
  float slope;
  float intercept;
};

struct AdjacentLines {
  Line left;
  Line right;
};

// y0 + c1 s + c2 s^2 + c3 s^3, for s from 0 to 1
struct CubicSegment {
  float c1;
  float c2;
  float c3;
};

// The two x must differ.
Line cal_slope_intercept(CurvePoint from, CurvePoint to);

// Move `x` just below, or just above, a limit that it has reached.
void crv_less_than_edit(float& x, float limit);
void crv_gtr_than_edit(float& x, float limit);

// The segments beside a point that has a neighbour on its left, on both sides, on its right.
Line tune_crv_lxy(CurvePoint left, CurvePoint& point, bool ioLocked);
AdjacentLines tune_crv_mxy(CurvePoint left, CurvePoint& point, CurvePoint right, bool ioLocked);
Line tune_crv_fxy(CurvePoint& point, CurvePoint right, bool ioLocked);

CubicSegment tune_spline_g(CurvePoint from, float fromSlope, CurvePoint to, float toSlope);

// A linear segment's coefficients are given outright.
inline CubicSegment tune_spline_gl(float c1, float c2, float c3) { return {c1, c2, c3}; }

// A spline's slope at an inner point, and at the end points, where `beyond` is the next but one.
float tune_spline_im(CurvePoint& point, CurvePoint left, CurvePoint right, float weight, bool ioLocked);
float tune_spline_lm(CurvePoint& point, CurvePoint left, CurvePoint beyond, float weight, bool ioLocked);
float tune_spline_fm(CurvePoint& point, CurvePoint right, CurvePoint beyond, float weight, bool ioLocked);

}  // namespace kest::blocks
