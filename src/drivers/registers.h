// The register map of the I/O board. Registers are 16 bits wide unless marked; channels count from 0.
#pragma once

#include <cstdint>

namespace kest::drivers::reg {

constexpr uint16_t bit(int n) { return static_cast<uint16_t>(1u << n); }

inline constexpr uint32_t kWindow = 0x80800000;
inline constexpr uint32_t kWindowSize = 0x10000;

// Watchdog
inline constexpr uint32_t kWatchdogControl = 0x8080A000;
inline constexpr uint16_t kWatchdogEnabled = bit(0);
inline constexpr uint32_t kWatchdogService1 = 0x80805554;
inline constexpr uint32_t kWatchdogService2 = 0x8080AAAA;
inline constexpr uint16_t kWatchdogLastKey = 0xAAAA;  // written to the second, it ends a service

inline constexpr uint32_t kDebugLeds = 0x8080F00A;  // bits 0 to 14 are LEDs 1 to 15
inline constexpr uint16_t kAllTestPoints = bit(15);

// Free-running timers, two counts per microsecond
inline constexpr uint32_t kFrameTimer = 0x8080F026;
inline constexpr uint32_t kFrameCount = 0x8080F028;

// Interrupt controller. Cause, mask and acknowledge have one bit per cause.
inline constexpr uint32_t kInterruptEnable = 0x8080F030;
inline constexpr uint16_t kInterruptsOn = bit(0);
inline constexpr uint32_t kInterruptCause = 0x8080F032;
inline constexpr uint32_t kInterruptMask = 0x8080F034;
inline constexpr uint32_t kInterruptAcknowledge = 0x8080F036;

inline constexpr uint32_t kBoardControl = 0x8080F040;
constexpr uint16_t actuatorEnabled(int actuator) { return bit(2 * actuator); }
constexpr uint16_t actuatorHighRange(int actuator) { return bit(2 * actuator + 1); }
constexpr uint16_t mpuOptionOff(int probe) { return bit(4 + probe); }
constexpr uint16_t proximityProbe(int probe) { return bit(6 + probe); }
constexpr uint16_t openWireTestOff(int probe) { return bit(8 + probe); }
inline constexpr uint16_t kEstopReset = bit(11);
inline constexpr uint16_t kEstopOutput = bit(12);
inline constexpr uint16_t kOutputsEnabled = bit(15);

inline constexpr uint32_t kBoardStatus = 0x8080F042;
inline constexpr uint16_t kEstopInput = bit(0);
inline constexpr uint16_t kConverterFault1 = bit(2);
inline constexpr uint16_t kConverterFault2 = bit(3);
inline constexpr uint16_t kBacklightFault = bit(4);

// The sequencer that scans the converters of the analog inputs and of the readbacks
inline constexpr uint32_t kSequencer = 0x8080F044;
inline constexpr uint16_t kSequencerStopped = 0;
inline constexpr uint16_t kSequencerRunning = 3;
inline constexpr uint32_t kReadbackSetup = 0x8080F0C2;

// The two interrupt counters
constexpr uint32_t counterCount(int counter) { return 0x8080F052 + 0x10 * counter; }
constexpr uint32_t counterPeriod(int counter) { return counterCount(counter) + 2; }
constexpr uint32_t counterControl(int counter) { return counterCount(counter) + 4; }
inline constexpr uint16_t kCounterStopped = 1;
inline constexpr uint16_t kCounterInterrupting = 3;

// The SPI engine that programs the analog-input converter
inline constexpr uint32_t kSpiControl = 0x8080F080;
inline constexpr uint16_t kSpiDone = bit(4);
inline constexpr uint32_t kSpiSetup1 = 0x8080F082;
inline constexpr uint32_t kSpiSetup2 = 0x8080F084;
inline constexpr uint32_t kSpiSetup3 = 0x8080F086;
inline constexpr uint32_t kSpiCommand = 0x8080F088;
inline constexpr uint32_t kSpiData = 0x8080F08A;

constexpr uint32_t analogInput(int channel) { return 0x8080F100 + 4 * channel; }  // signed
inline constexpr uint32_t kLoopPower = 0x8080F120;                                // one bit per input

// Current outputs: channels 0 to 5 are the analog outputs, 6 and 7 the actuators.
constexpr uint32_t currentOutput(int channel) { return 0x8080F170 + 0x10 * channel; }  // a PWM
constexpr uint32_t sourceReadback(int channel) { return 0x8080F130 + 0x10 * (channel % 2) + 2 * (channel / 2); }
constexpr uint32_t returnReadback(int channel) { return sourceReadback(channel) + 8; }
inline constexpr int kReadbackShift = 4;

// Every PWM is a value register with its period after it.
constexpr uint32_t periodOf(uint32_t pwm) { return pwm + 2; }
inline constexpr uint32_t kBacklight = 0x8080F1F0;
constexpr uint32_t proximityThreshold(int channel) { return 0x8080F200 + 0x10 * (channel % 2); }

inline constexpr uint32_t kRelays = 0x8080F150;  // one bit per relay
inline constexpr uint16_t kRelayUpdate = bit(14);

// Snapshots of the discrete inputs, 0 to 4 ms old. The low word holds inputs 1 to 16; the high word holds inputs 17 to
// 20 in bits 0 to 3 and the relays' readback contacts in bits 8 to 15.
inline constexpr int kSnapshots = 5;
constexpr uint32_t contactsHigh(int ageMs) { return 0x8080F164 - 4 * ageMs; }
constexpr uint32_t contactsLow(int ageMs) { return contactsHigh(ageMs) + 2; }

inline constexpr int kKeypadWords = 3;
constexpr uint32_t keypad(int word) { return 0x8080F2F0 + 2 * word; }

// Pulse periods and the phase are counts of this clock.
inline constexpr double kPulseClockHz = 64e6;
inline constexpr uint32_t kNoPulse = 0xFFFFFFFF;
inline constexpr uint32_t kSpeedPhase = 0x8080F240;  // 32 bits, from a pulse of channel 0 to one of channel 1

// Turbine speed channels
inline constexpr int kPeriodSamples = 50;  // of the last 5 ms
constexpr uint32_t periodSample(int channel, int k) { return 0x8080F300 + 0x100 * channel + 4 * k; }  // 32 bits
constexpr uint32_t pulsesPerPeriod(int channel) { return periodSample(channel, 0) + 0xF0; }           // less one
constexpr uint32_t toothCounter(int channel) { return periodSample(channel, 0) + 0xF4; }
constexpr uint32_t periodCount1(int channel) { return periodSample(channel, 0) + 0xF8; }  // 32 bits
constexpr uint32_t periodCount2(int channel) { return periodSample(channel, 0) + 0xFC; }  // 32 bits

// Engine speed channels
constexpr uint32_t engineControl(int channel) { return 0x8080F260 + 0x10 * channel; }
constexpr uint32_t enginePulseCount(int channel) { return engineControl(channel) + 2; }
constexpr uint32_t engineCaptureHigh(int channel) { return engineControl(channel) + 4; }
constexpr uint32_t engineCaptureLow(int channel) { return engineControl(channel) + 6; }
constexpr uint32_t enginePeriod(int channel) { return engineControl(channel) + 8; }      // 32 bits
constexpr uint32_t engineProbeMonitor(int channel) { return 0x8080F078 + 4 * channel; }  // 32 bits

}  // namespace kest::drivers::reg
