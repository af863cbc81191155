/*
 * Gives the block the gathered emergency stop and the backlight's state, passes on a changed
 * brightness, and stretches key presses with a hold timer.
 */
#include "field/keypad.h"

#include <utility>

namespace kest::field {
namespace {

void holdKey(bool pressed, float delayMs, bool& output, float& heldMs) {
  output = output || pressed;
  if (!output) return;
  // With a delay of 200 ms the timer goes 80, 160, 240, so a tap drops out in the fourth pass. A
  // key still down then keeps its output on.
  if (heldMs <= delayMs) {
    heldMs += periodMs(RateGroup::R80);
  } else if (!pressed) {
    heldMs = 0.0f;
    output = false;
  }
}

}  // namespace

void Keypad::pass(const KeypadBlock& b) {
  drivers::FrontPanel& panel = drivers_.panel;
  b.ESTOP = estop_;
  if (std::exchange(b.brightnessSent, b.brightness) != b.brightness) panel.SetKestDisplayBrightness(b.brightness);
  b.BRIGHTNESS_OUT = board_.QZReadBacklightPercent();
  b.DISP_BKLT_FLT = panel.GetBacklightFault();

  const drivers::KeyStates pressed = panel.ReadKeypad();
  drivers_.control.ResetKestEstop(true);
  for (size_t k = 0; k < pressed.size(); ++k) holdKey(pressed[k], b.DELAY_TIME, *b.kestKeypad1[k], b.heldMs[k]);
}

}  // namespace kest::field
