// A small steam turbine wired to the board: it takes the current of actuator 1, and drives the probes and, if asked,
// two analog inputs. The console reaches it through the signals "plant.*".
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "host/board/board_signals.h"

namespace kest::support {

// Steam flow, load and power are all in per cent of the valve's travel.
class TurbineModel {
 public:
  TurbineModel(host::EventQueue& queue, host::IoBoard& board) : queue_(queue), board_(board) { step(); }
  ~TurbineModel() { queue_.cancel(next_); }
  TurbineModel(const TurbineModel&) = delete;
  TurbineModel& operator=(const TurbineModel&) = delete;

  // Where the steam valve is sent, in per cent. Replace it for a valve that actuator 1 does not move.
  std::function<float()> valveDrive = [this] { return opening(board_.actuator(0)); };

  std::vector<host::BoardSignal> signals() {
    return {
        signal("speed", speed_, 0, 10000),
        signal("peak_speed", peakSpeed_, 0, 10000),
        signal("valve", valve_, 0, 100),
        valveSwing(),
        signal("load", load_, -100, 100),
        signal("on_grid", onGrid_, 0, 1),
        signal("grid_speed", gridSpeed_, 0, 10000),
        signal("power", power_, -100, 100),
        signal("power_input", powerInput_, 0, 8),
        signal("pressure", pressure_, -100, 200),
        signal("pressure_offset", pressureOffset_, -100, 200),
        signal("pressure_gain", pressureGain_, -10, 10),
        signal("pressure_input", pressureInput_, 0, 8),
        signal("pressure_output", pressureOutput_, 0, 6),
        signal("probe_lost.1", probeLost_[0], 0, 1),
        signal("probe_lost.2", probeLost_[1], 0, 1),
    };
  }

 private:
  static constexpr std::chrono::milliseconds kStep{5};
  static constexpr float kStepSeconds = 0.005f;
  static constexpr float kRpmPerPercent = 100;  // unloaded, 30 % of steam holds 3000 rpm
  static constexpr float kFullPower = 60;       // 20 mA on the power input
  static constexpr float kValveLag = 0.1f;      // seconds
  static constexpr float kRotorLag = 20;
  static constexpr float kPressureLag = 2;

  static host::BoardSignal signal(const std::string& name, float& value, float minimum, float maximum) {
    return {"plant." + name, ValueType::Real, [&value] { return value; }, [&value](float x) { value = x; },
            minimum,         maximum};
  }

  // The farthest that the valve has been from where it stood when this was last set: the size of a bump.
  host::BoardSignal valveSwing() {
    const auto restart = [this](float swing) {
      valveSwing_ = swing;
      valveMark_ = valve_;
    };
    return {"plant.valve_swing", ValueType::Real, [this] { return valveSwing_; }, restart, 0, 0};
  }

  static void follow(float& value, float target, float lag) { value += (target - value) * kStepSeconds / lag; }

  void drive(float input, float percent) {
    if (input >= 1) board_.setAnalogIn(static_cast<int>(input) - 1, 4 + 0.16f * percent);
  }

  static float opening(float milliamps) { return std::clamp((milliamps - 4) / 0.16f, 0.0f, 100.0f); }

  float pressureValve() const {
    return pressureOutput_ >= 1 ? opening(board_.analogOut(static_cast<int>(pressureOutput_) - 1)) : valve_;
  }

  void step() {
    follow(valve_, valveDrive(), kValveLag);
    valveSwing_ = std::max(valveSwing_, std::abs(valve_ - valveMark_));
    if (onGrid_ != 0) {
      speed_ = gridSpeed_;
      power_ = valve_ - speed_ / kRpmPerPercent;
    } else {
      follow(speed_, (valve_ - load_) * kRpmPerPercent, kRotorLag);
      if (speed_ < 1 && valve_ - load_ < 0.1f) speed_ = 0;  // friction stops it
      power_ = load_;
    }
    peakSpeed_ = std::max(peakSpeed_, speed_);
    follow(pressure_, pressureOffset_ + pressureGain_ * pressureValve(), kPressureLag);

    // With 60 teeth, Hz are rpm.
    for (int k = 0; k < 2; ++k) board_.setProbe(k, probeLost_[k] != 0 ? 0 : speed_);
    drive(powerInput_, power_ * 100 / kFullPower);
    drive(pressureInput_, pressure_);
    next_ = queue_.post(kStep, [this] { step(); });
  }

  host::EventQueue& queue_;
  host::IoBoard& board_;
  host::EventQueue::EventId next_;

  float speed_ = 0;  // rpm
  float peakSpeed_ = 0;
  float valve_ = 0;
  float valveMark_ = 0;
  float valveSwing_ = 0;
  float load_ = 0;    // of the driven machine, or of an island's consumers
  float onGrid_ = 0;  // 1: the grid holds the speed, and takes whatever power there is
  float gridSpeed_ = 3000;
  float power_ = 0;
  float pressure_ = 0;  // per cent of its transmitter's range: offset + gain * valve, lagged
  float pressureOffset_ = 0;
  float pressureGain_ = 1;
  float powerInput_ = 0;  // the number of the analog input that it drives; 0 for none
  float pressureInput_ = 0;
  float pressureOutput_ = 0;  // the analog output whose valve makes the pressure; 0 for the turbine's valve
  std::array<float, 2> probeLost_{};
};

}  // namespace kest::support
