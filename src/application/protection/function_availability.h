// The option that each channel function needs. A function with no row is always available.
#pragma once

#include "generator/diagram.h"

namespace kest::application::availability {

struct Need {
  int function;
  const char* option;
};

struct Table {
  int functions;
  std::vector<Need> needs;
};

inline constexpr const char* kGenerator = "CNFG_CHECK.USE_GEN.B_NAME";
inline constexpr const char* kIdleRated = "CNFG_CHECK.USE_IDLRAT.B_NAME";
inline constexpr const char* kAutoStart = "CNFG_CHECK.USE_AUTOST.B_NAME";
inline constexpr const char* kAnyIdleStart = "CONF_CHECK.OTHR_STRT.OR";
inline constexpr const char* kLocalRemote = "CNFG_CHECK.USE_LOCRMT.B_NAME";
inline constexpr const char* kRemoteSpeed = "CNFG_CHECK.USE_RMTSPD.B_NAME";
inline constexpr const char* kRemoteLoad = "CNFG_CHECK.RMT_KW_GEN_CONFIG.B_NAME";
inline constexpr const char* kSyncOrSharing = "CNFG_CHECK.USE_DRPISO.B_NAME";
inline constexpr const char* kLoadSharing = "CNFG_CHECK.USE_LDSHAR.B_NAME";
inline constexpr const char* kFrequencyArming = "CNFG_CHECK.USE_ARMDIS.B_NAME";
inline constexpr const char* kCascade = "CNFG_CHECK.USE_CASCAD.B_NAME";
inline constexpr const char* kRemoteCascade = "CNFG_CHECK.RMT_CASC_CONF.AND";
inline constexpr const char* kAux = "CNFG_CHECK.USE_AUX.B_NAME";
inline constexpr const char* kAuxEnable = "CNFG_CHECK.USE_AUXEN.B_NAME";
inline constexpr const char* kRemoteAux = "CNFG_CHECK.RMT_AUX_CONF.AND";
inline constexpr const char* kAux2 = "CNFG_CHECK.USE_AUX2.B_NAME";
inline constexpr const char* kAux2Enable = "CNFG_CHECK.USE_AUX2EN.B_NAME";
inline constexpr const char* kRemoteAux2 = "CNFG_CHECK.RMT_AUX2_CONF.AND";
inline constexpr const char* kActuator1 = "CNFG_CHECK.ACT_01_ANLG_ACT.OR";
inline constexpr const char* kActuator2 = "CNFG_CHECK.ACT_02_ANLG_ACT.OR";
inline constexpr const char* kSecondValve = "CNFG_CHECK.USE_DRVR2.B_NAME";
inline constexpr const char* kFeedForward = "CNFG_CHECK.USE_FW.B_NAME";
inline constexpr const char* kIsolated = "CNFG_CHECK.USE_ISO_PID.B_NAME";
inline constexpr const char* kRemoteIsolated = "CNFG_CHECK.RMT_ISO_CONF.AND";

inline Table contactInputs() {
  return {66,
          {
              {5, kGenerator},         // Generator Breaker
              {6, kGenerator},         // Utility Tie Breaker
              {10, kIdleRated},        // Idle / Rated Command
              {11, kAutoStart},        // Halt/Continue Auto Start
              {14, kLocalRemote},      // Local / Remote
              {15, kRemoteSpeed},      // Rmt Spd Setpt Enable
              {16, kSyncOrSharing},    // Sync Enable
              {17, kFrequencyArming},  // Freq Control Arm/Disarm
              {18, kCascade},          // Casc Setpt Raise
              {19, kCascade},          // Casc Setpt Lower
              {20, kCascade},          // Casc Control Enable
              {21, kRemoteCascade},    // Rmt Casc Setpt Enable
              {22, kAux},              // Aux Setpt Raise
              {23, kAux},              // Aux Setpt Lower
              {24, kAuxEnable},        // Aux Control Enable
              {25, kRemoteAux},        // Rmt Aux Setpt Enable
              {26, kAux2},             // Auxiliary 2 Setpoint Raise
              {27, kAux2},             // Auxiliary 2 Setpoint Lower
              {28, kAux2Enable},       // Spare 28
              {29, kRemoteAux2},       // Remote Auxiliary 2 Enable
              {52, kActuator1},        // I/H Actuator 1 Fault
              {53, kActuator2},        // I/H Actuator 2 Fault
              {54, kFeedForward},      // Speed Forward Enable
              {56, kAnyIdleStart},     // Select Hot Start
              {57, kRemoteLoad},       // Remote KW Setpoint Enable
              {59, kRemoteIsolated},   // Enable Rem SP for Isolated PID
              {60, kIsolated},         // Isolated Controller Raise
              {61, kIsolated},         // Isolated Controller Lower
          }};
}

inline Table analogInputs() {
  return {35,
          {
              {2, kRemoteSpeed},                    // Remote Speed Setpoint
              {3, kGenerator},                      // Synchronizing Input
              {4, kGenerator},                      // Sync / Load Share
              {5, kGenerator},                      // Generator Load Input
              {6, kCascade},                        // Cascade Input
              {7, kRemoteCascade},                  // Remote Cascade Setpoint
              {8, kAux},                            // Auxiliary Input
              {9, kRemoteAux},                      // Remote Auxiliary Setpoint
              {10, kAux2},                          // Auxiliary 2 Input
              {11, kRemoteAux2},                    // Remote Auxiliary 2 Setpoint
              {13, kActuator1},                     // I/H Actuator 1 Feedback
              {14, kActuator2},                     // I/H Actuator 2 Feedback
              {15, kFeedForward},                   // Speed Feed-Forward
              {16, kGenerator},                     // Remote Droop
              {17, kRemoteLoad},                    // Remote Load Setpoint
              {19, kAutoStart},                     // Spare 19
              {21, "CNFG_DRIVER.HP2_USED.B_NAME"},  // HP2 Valve Feedback Position
              {22, kIsolated},                      // Isolated PID PV
              {23, kRemoteIsolated},                // Remote SP for Isolated PV
          }};
}

inline Table relayStates() {
  return {50,
          {
              {10, kRemoteSpeed},    // Remote Speed Setpoint Enabled
              {11, kRemoteSpeed},    // Remote Speed Setpoint Active
              {13, kAutoStart},      // Auto Start Sequence Halted
              {15, kLocalRemote},    // Local Interface Mode Selected
              {16, kGenerator},      // Frequency Control Armed
              {17, kGenerator},      // Frequency Control
              {18, kSyncOrSharing},  // Sync Input Enabled
              {19, kSyncOrSharing},  // Sync / Loadshare Input Enabled
              {20, kLoadSharing},    // Loadshare Mode Active
              {21, kCascade},        // Cascade Control Enabled
              {22, kCascade},        // Cascade Control Active
              {23, kRemoteCascade},  // Remote Cascade Setpoint Enabled
              {24, kRemoteCascade},  // Remote Cascade Setpoint Active
              {25, kAux},            // Auxiliary Control Enabled
              {26, kAux},            // Auxiliary Control Active
              {28, kRemoteAux},      // Remote Auxiliary Setpoint Enabled
              {29, kRemoteAux},      // Remote Auxiliary Setpoint Active
              {30, kAux2},           // Auxiliary 2 Control Enabled
              {31, kAux2},           // Auxiliary 2 Control Active
              {33, kRemoteAux2},     // Remote Auxiliary 2 Setpoint Enabled
              {34, kRemoteAux2},     // Remote Auxiliary 2 Setpoint Active
              {38, kGenerator},      // Open GEN Breaker Cmd
              {39, kFeedForward},    // Feed-Forward Enabled
              {40, kFeedForward},    // Feed-Forward Active
              {46, kRemoteLoad},     // Remote KW SP Enabled
              {47, kRemoteLoad},     // Remote KW Setpoint Active
              {49, kIsolated},       // Isolated Controller in Auto
          }};
}

inline Table relayLevels() {
  return {25,
          {
              {4, "AI_MUX.KW_LOAD_USED.B_NAME"},       // KW Input
              {5, kLoadSharing},                       // Sync/Load Share Input
              {6, kCascade},                           // Cascade Input
              {7, kCascade},                           // Cascade Setpoint
              {8, kAux},                               // Auxiliary Input
              {9, kAux},                               // Auxiliary Setpoint
              {10, kAux2},                             // Auxiliary 2 Input
              {11, kAux2},                             // Auxiliary 2 Setpoint
              {15, kSecondValve},                      // HP2 Valve Demand Output
              {16, "AI_MUX.INLET_PRESS_USED.B_NAME"},  // Inlet Pressure
              {17, "AI_MUX.EXH_PRESS_USED.B_NAME"},    // Exhaust Pressure
              {18, "AI_MUX.SIG_MON_1_USED.B_NAME"},    // Customer Defined Monitor Input #1
              {19, "AI_MUX.SIG_MON_2_USED.B_NAME"},    // Customer Defined Monitor Input #2
              {20, "AI_MUX.SIG_MON_3_USED.B_NAME"},    // Customer Defined Monitor Input #3
          }};
}

// The rows that analog outputs and actuators share.
inline Table readouts() {
  return {42,
          {
              {4, kRemoteSpeed},                       // Remote Speed Setpoint
              {5, kLoadSharing},                       // Load Share Input
              {6, kSyncOrSharing},                     // Synchronizing Input
              {7, "AI_MUX.KW_LOAD_USED.B_NAME"},       // Generator Load
              {8, kCascade},                           // Cascade Input Signal
              {9, kCascade},                           // Cascade Setpoint
              {10, kRemoteCascade},                    // Remote Cascade Setpoint
              {11, kAux},                              // Auxiliary Input Signal
              {12, kAux},                              // Auxiliary Setpoint
              {13, kRemoteAux},                        // Remote Auxiliary Setpoint
              {14, kAux2},                             // Auxiliary 2 Input Signal
              {15, kAux2},                             // Auxiliary 2 Setpoint
              {16, kRemoteAux2},                       // Remote Auxiliary 2 Setpoint
              {20, kSecondValve},                      // HP2 Valve Demand
              {21, "AI_MUX.INLET_PRESS_USED.B_NAME"},  // Inlet Pressure Input
              {24, kIsolated},                         // Isolated PID Dmd Output
              {25, kIsolated},                         // Isolated PID PV Input Signal
              {26, kIsolated},                         // Isolated PID Setpoint
              {27, kRemoteIsolated},                   // Remote Isolated PID Setpoint
              {28, "AI_MUX.RMT_KW_USED.B_NAME"},       // Remote Load Setpoint
          }};
}

inline Table analogOutputs() {
  Table table = readouts();
  table.needs.push_back({22, "AI_MUX.IH_ACT1_USED.B_NAME"});  // I/H Actuator 1 Feedback Readout
  table.needs.push_back({23, "AI_MUX.IH_ACT2_USED.B_NAME"});  // I/H Actuator 2 Feedback Readout
  return table;
}

inline Table actuatorReadouts() {
  Table table = readouts();
  table.needs.push_back({23, kSecondValve});  // I/H Actuator 2 Feedback Readout
  return table;
}

}  // namespace kest::application::availability
