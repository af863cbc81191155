// The codes under which the input registers report what each I/O channel is configured for. They are fixed for the
// sake of plant systems, and so differ from the function numbers of the channel configuration.
#pragma once

namespace kest::application {

// Row k of a table is function k.
struct ReportCode {
  // The number a plant system reads for a function. It is unique inside its own table only: 21 is
  // Not Used among the analog output codes and the trip relay codes, but Summary Shutdown among
  // the relay codes and Customer Defined Monitor Input #5 among the level switch codes. A code
  // therefore means nothing until it is known which table it came from. Changing a code here
  // changes what a plant system already set up for the old number will understand.
  int code;
  // Wording of the function, held as a pointer to a string literal, which lives as long as the
  // program. The position in the array, and not this text, ties a row to its function. The same
  // function can also carry different codes in different tables: Remote Speed Setpoint is 1 as an
  // analog input and 3 as an analog output. Looking up a code by its text therefore needs the
  // right table too.
  const char* function;
};

// Functions count from 1 and array elements from 0, so function k is element k - 1: function 12,
// Inlet Pressure Input, is element 11 and reports 9. There is no row for function 0. The 35 rows
// use the codes 1 to 35 once each. From function 17 on, code and function number agree, but below
// that they do not, so the function number cannot be reported in place of the code. Function 1,
// for instance, reports 13.
inline constexpr ReportCode kAnalogInputCodes[] = {
    {13, "Not Used"},                     // 1
    {1, "Remote Speed Setpoint"},         // 2
    {2, "Synchronizing Input"},           // 3
    {3, "Sync / Load Share"},             // 4
    {4, "Generator Load Input"},          // 5
    {5, "Cascade Input"},                 // 6
    {6, "Remote Cascade Setpoint"},       // 7
    {7, "Auxiliary Input"},               // 8
    {8, "Remote Auxiliary Setpoint"},     // 9
    {14, "Auxiliary 2 Input"},            // 10
    {15, "Remote Auxiliary 2 Setpoint"},  // 11
    {9, "Inlet Pressure Input"},          // 12
    {10, "I/H Actuator 1 Feedback"},      // 13
    {16, "I/H Actuator 2 Feedback"},      // 14
    {11, "Speed Feed-Forward"},           // 15
    {12, "Remote Droop"},                 // 16
    {17, "Remote Load Setpoint"},         // 17
    {18, "Exhaust Pressure Input"},       // 18
    {19, "Spare 19"},                     // 19
    {20, "HP Valve Feedback Position"},   // 20
    {21, "HP2 Valve Feedback Position"},  // 21
    {22, "Isolated PID PV"},              // 22
    {23, "Remote SP for Isolated PV"},    // 23
    {24, "Signal Monitoring #1"},         // 24
    {25, "Signal Monitoring #2"},         // 25
    {26, "Signal Monitoring #3"},         // 26
    {27, "Start Temperature 1"},          // 27
    {28, "Start Temperature 2"},          // 28
    {29, "Signal Monitoring #4"},         // 29
    {30, "Signal Monitoring #5"},         // 30
    {31, "Signal Monitoring #6"},         // 31
    {32, "Signal Monitoring #7"},         // 32
    {33, "Signal Monitoring #8"},         // 33
    {34, "Spare 34"},                     // 34
    {35, "Spare 35"},                     // 35
};

// The codes follow the functions only in stretches. Functions 2 to 13 report one less than their
// number, 14 to 16 report 22 to 24, and from 23 on the code is two more, so that function 42
// reports 44. The 42 rows leave out codes 15 and 16, which makes the highest code larger than the
// number of rows: an array or a loop sized by the row count does not cover every code. A row
// inserted in the middle would renumber all the functions after it.
inline constexpr ReportCode kAnalogOutputCodes[] = {
    {21, "Not Used"},                         // 1
    {1, "Actual Shaft Speed"},                // 2
    {2, "Speed Reference Setpoint"},          // 3
    {3, "Remote Speed Setpoint"},             // 4
    {4, "Load Share Input"},                  // 5
    {5, "Synchronizing Input"},               // 6
    {6, "Generator Load"},                    // 7
    {7, "Cascade Input Signal"},              // 8
    {8, "Cascade Setpoint"},                  // 9
    {9, "Remote Cascade Setpoint"},           // 10
    {10, "Auxiliary Input Signal"},           // 11
    {11, "Auxiliary Setpoint"},               // 12
    {12, "Remote Auxiliary Setpoint"},        // 13
    {22, "Auxiliary 2 Input Signal"},         // 14
    {23, "Auxiliary 2 Setpoint"},             // 15
    {24, "Remote Auxiliary 2 Setpoint"},      // 16
    {13, "Valve Limiter Setpoint"},           // 17
    {14, "LSS Value"},                        // 18
    {17, "HP Valve Demand"},                  // 19
    {18, "HP2 Valve Demand"},                 // 20
    {19, "Inlet Pressure Input"},             // 21
    {20, "I/H Actuator 1 Feedback Readout"},  // 22
    {25, "I/H Actuator 2 Feedback Readout"},  // 23
    {26, "Isolated PID Dmd Output"},          // 24
    {27, "Isolated PID PV Input Signal"},     // 25
    {28, "Isolated PID Setpoint"},            // 26
    {29, "Remote Isolated PID Setpoint"},     // 27
    {30, "Remote Load Setpoint"},             // 28
    {31, "Exhaust Pressure Input"},           // 29
    {32, "HP Valve Feedback Position"},       // 30
    {33, "HP2 Valve Feedback Position"},      // 31
    {34, "Signal Monitoring #1"},             // 32
    {35, "Signal Monitoring #2"},             // 33
    {36, "Signal Monitoring #3"},             // 34
    {37, "Start Temperature 1"},              // 35
    {38, "Start Temperature 2"},              // 36
    {39, "Signal Monitoring #4"},             // 37
    {40, "Signal Monitoring #5"},             // 38
    {41, "Signal Monitoring #6"},             // 39
    {42, "Signal Monitoring #7"},             // 40
    {43, "Signal Monitoring #8"},             // 41
    {44, "Spare 42"},                         // 42
};

// The least regular of the tables, so a code has to be looked up and not calculated. External Trip
// 6 reports 48, while its neighbours trip 5 and trip 7 report 28 and 30, and the 29 between them
// belongs to Controlled Shutdown. The first four functions report 52 to 55, and function 5 starts
// again at 1. Codes 13, 43, 44 and 47 belong to no row, so 66 rows reach up to code 70. A search
// by code must allow for finding nothing.
inline constexpr ReportCode kContactCodes[] = {
    {52, "Not Used"},                        // 1
    {53, "Reset Command"},                   // 2
    {54, "Speed Raise Command"},             // 3
    {55, "Speed Lower Command"},             // 4
    {1, "Generator Breaker"},                // 5
    {2, "Utility Tie Breaker"},              // 6
    {3, "Overspeed Test"},                   // 7
    {4, "External Run"},                     // 8
    {5, "Start Permissive 1"},               // 9
    {6, "Idle / Rated Command"},             // 10
    {7, "Halt/Continue Auto Start"},         // 11
    {8, "Override MPU Fault"},               // 12
    {9, "Select On-Line Dynamics"},          // 13
    {10, "Local / Remote"},                  // 14
    {11, "Rmt Spd Setpt Enable"},            // 15
    {12, "Sync Enable"},                     // 16
    {14, "Freq Control Arm/Disarm"},         // 17
    {15, "Casc Setpt Raise"},                // 18
    {16, "Casc Setpt Lower"},                // 19
    {17, "Casc Control Enable"},             // 20
    {18, "Rmt Casc Setpt Enable"},           // 21
    {19, "Aux Setpt Raise"},                 // 22
    {20, "Aux Setpt Lower"},                 // 23
    {21, "Aux Control Enable"},              // 24
    {22, "Rmt Aux Setpt Enable"},            // 25
    {56, "Auxiliary 2 Setpoint Raise"},      // 26
    {57, "Auxiliary 2 Setpoint Lower"},      // 27
    {58, "Spare 28"},                        // 28
    {59, "Remote Auxiliary 2 Enable"},       // 29
    {23, "Valve Limiter Open"},              // 30
    {24, "Valve Limiter Close"},             // 31
    {29, "Controlled Shutdown(STOP)"},       // 32
    {25, "External Trip 2"},                 // 33
    {26, "External Trip 3"},                 // 34
    {27, "External Trip 4"},                 // 35
    {28, "External Trip 5"},                 // 36
    {48, "External Trip 6"},                 // 37
    {30, "External Trip 7"},                 // 38
    {31, "External Trip 8"},                 // 39
    {32, "External Trip 9"},                 // 40
    {33, "External Trip 10"},                // 41
    {34, "External Alarm 1"},                // 42
    {35, "External Alarm 2"},                // 43
    {36, "External Alarm 3"},                // 44
    {37, "External Alarm 4"},                // 45
    {38, "External Alarm 5"},                // 46
    {39, "External Alarm 6"},                // 47
    {40, "External Alarm 7"},                // 48
    {41, "External Alarm 8"},                // 49
    {42, "External Alarm 9"},                // 50
    {60, "Spare 51"},                        // 51
    {45, "I/H Actuator 1 Fault"},            // 52
    {46, "I/H Actuator 2 Fault"},            // 53
    {49, "Speed Forward Enable"},            // 54
    {50, "Instant Min Gov/Load Speed"},      // 55
    {51, "Select Hot Start"},                // 56
    {61, "Remote KW Setpoint Enable"},       // 57
    {62, "Clock SYNC Pulse Contact"},        // 58
    {63, "Enable Rem SP for Isolated PID"},  // 59
    {64, "Isolated Controller Raise"},       // 60
    {65, "Isolated Controller Lower"},       // 61
    {66, "Spare 62"},                        // 62
    {67, "Spare 63"},                        // 63
    {68, "Spare 64"},                        // 64
    {69, "Spare 65"},                        // 65
    {70, "Spare 66"},                        // 66
};

// Kept apart from the relay codes below because the same numbers mean other things there. Here 21
// is Not Used and 22 is Summary Shutdown; in the relay table 21 is Summary Shutdown, and Not Used
// is 52. Reading a trip relay's code with the other table would thus show an unused relay as one
// that signals a shutdown. Only functions 1 and 2 have a row, so a larger function number would
// index past the end.
inline constexpr ReportCode kTripRelayCodes[] = {
    {21, "Not Used"},          // 1
    {22, "Summary Shutdown"},  // 2
};

// The lowest code here is 21, and 49, 50 and 54 to 57 belong to no row. Some functions stand
// beside relatives whose codes are far away: function 29, Remote Auxiliary Setpoint Active,
// reports 47, while function 30, Auxiliary 2 Control Enabled, reports 63. Functions 37 and 38 even
// run backwards, with 60 and then 59. The order of the rows must therefore stay as it is, even
// where sorting by code would look tidier, because sorting would give the functions new numbers.
inline constexpr ReportCode kRelayCodes[] = {
    {52, "Not Used"},                              // 1
    {21, "Summary Shutdown"},                      // 2
    {22, "Summary Shutdown (Trip Relay)"},         // 3
    {23, "Summary Alarm"},                         // 4
    {53, "All Alarms Clear"},                      // 5
    {24, "Control Status OK"},                     // 6
    {25, "Overspeed Trip"},                        // 7
    {26, "Overspeed Test Enabled"},                // 8
    {27, "Speed PID in Control"},                  // 9
    {28, "Remote Speed Setpoint Enabled"},         // 10
    {29, "Remote Speed Setpoint Active"},          // 11
    {30, "Underspeed Switch"},                     // 12
    {31, "Auto Start Sequence Halted"},            // 13
    {32, "On-Line Speed PID Dynamics Mode"},       // 14
    {33, "Local Interface Mode Selected"},         // 15
    {34, "Frequency Control Armed"},               // 16
    {35, "Frequency Control"},                     // 17
    {36, "Sync Input Enabled"},                    // 18
    {37, "Sync / Loadshare Input Enabled"},        // 19
    {38, "Loadshare Mode Active"},                 // 20
    {39, "Cascade Control Enabled"},               // 21
    {40, "Cascade Control Active"},                // 22
    {41, "Remote Cascade Setpoint Enabled"},       // 23
    {42, "Remote Cascade Setpoint Active"},        // 24
    {43, "Auxiliary Control Enabled"},             // 25
    {44, "Auxiliary Control Active"},              // 26
    {45, "Auxiliary PID in Control"},              // 27
    {46, "Remote Auxiliary Setpoint Enabled"},     // 28
    {47, "Remote Auxiliary Setpoint Active"},      // 29
    {63, "Auxiliary 2 Control Enabled"},           // 30
    {64, "Auxiliary 2 Control Active"},            // 31
    {65, "Auxiliary 2 PID in Control"},            // 32
    {66, "Remote Auxiliary 2 Setpoint Enabled"},   // 33
    {67, "Remote Auxiliary 2 Setpoint Active"},    // 34
    {48, "HP Valve Limiter in Control"},           // 35
    {51, "Command from Modbus BW addresses"},      // 36
    {60, "Reset Pulse (2 sec)"},                   // 37
    {59, "Open GEN Breaker Cmd"},                  // 38
    {61, "Feed-Forward Enabled"},                  // 39
    {62, "Feed-Forward Active"},                   // 40
    {68, "Cascade PID in Control"},                // 41
    {69, "Ready to Start"},                        // 42
    {70, "Unit Started (Off once Idle Reached)"},  // 43
    {71, "Turbine Started/Running"},               // 44
    {58, "Unit OK (No SD)"},                       // 45
    {72, "Remote KW SP Enabled"},                  // 46
    {73, "Remote KW Setpoint Active"},             // 47
    {74, "Manual Relay Control"},                  // 48
    {75, "Isolated Controller in Auto"},           // 49
    {76, "Zero Speed Detected"},                   // 50
};

// Uses the codes 1 to 24 and, for Not Used, 52, the same number as in the relay table. Codes 21 to
// 24 occur in both tables with different meanings: 23 is Customer Defined Monitor Input #7 here
// and Summary Alarm there. Functions 10 to 16 are out of step with their codes, for example
// function 13, LSS Value, with 9. From function 17 on, the code is one less than the function,
// ending with function 25 and code 24.
inline constexpr ReportCode kLevelSwitchCodes[] = {
    {52, "Not Used"},                           // 1
    {1, "Actual Speed"},                        // 2
    {2, "Speed Setpoint"},                      // 3
    {3, "KW Input"},                            // 4
    {4, "Sync/Load Share Input"},               // 5
    {5, "Cascade Input"},                       // 6
    {6, "Cascade Setpoint"},                    // 7
    {7, "Auxiliary Input"},                     // 8
    {8, "Auxiliary Setpoint"},                  // 9
    {14, "Auxiliary 2 Input"},                  // 10
    {15, "Auxiliary 2 Setpoint"},               // 11
    {12, "HP Valve Limiter"},                   // 12
    {9, "LSS Value"},                           // 13
    {10, "HP Valve Demand Output"},             // 14
    {11, "HP2 Valve Demand Output"},            // 15
    {13, "Inlet Pressure"},                     // 16
    {16, "Exhaust Pressure"},                   // 17
    {17, "Customer Defined Monitor Input #1"},  // 18
    {18, "Customer Defined Monitor Input #2"},  // 19
    {19, "Customer Defined Monitor Input #3"},  // 20
    {20, "Customer Defined Monitor Input #4"},  // 21
    {21, "Customer Defined Monitor Input #5"},  // 22
    {22, "Customer Defined Monitor Input #6"},  // 23
    {23, "Customer Defined Monitor Input #7"},  // 24
    {24, "Customer Defined Monitor Input #8"},  // 25
};

}  // namespace kest::application
