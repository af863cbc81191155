// What the input registers say of the I/O channels: their functions as report codes, and their signals times 100.
#include <span>

#include "application/communication/report_codes.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

// A row's place in the table is what the function number selects, so the tables must keep the
// order in which functions are numbered. Reordering one changes what masters read without any
// error here.
Real reportCode(const Sheet& sheet, const std::string& name, const Int& function, std::span<const ReportCode> table,
                Where call = Where::caller()) {
  const CalledFrom scope(call);
  Reals codes;
  for (const ReportCode& row : table) codes.push_back(row.code);
  return sheet.A_MUX_N(name, function, codes);
}

void analogInputs(const Sheet& readouts, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto codes = readouts.sheet("MOD_IO_AI");
  // Collects the plain function numbers, not the report codes. They leave through ANIN_CNFIG in
  // channel order, and simulatorImages reads its OUT_1 to OUT_8, so the order of this loop must
  // hold.
  Ints functions;
  for (int k = 1; k <= 8; ++k) {
    auto channel = readouts.sheet(fmt("CNFG_AI.AI_{02}", k));
    // Input 8 alone reports its current; the others report percent.
    readouts.MULTIPLY(fmt("IN{}_100", k), {channel[k == 8 ? "MA.A_NAME" : "PCT.A_NAME"], 100});
    functions.push_back(channel["FUN_NUM.SAMP_ITUNE"]);
    reportCode(codes, fmt("AI_{02}_CNFG", k), functions.back(), kAnalogInputCodes);
  }
  codes.I_TO_AN("ANIN_CNFIG", functions);
}

void analogOutputs(const Sheet& readouts, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto codes = readouts.sheet("MOD_IO_AO");
  Ints functions;
  for (int k = 1; k <= 6; ++k) {
    auto channel = readouts.sheet(fmt("CNFG_AO.AO_{02}", k));
    // Two decimals survive in a whole-number register: a signal of 12.34 is reported as 1234.
    readouts.MULTIPLY(fmt("OUT{}_100", k), {channel["MA_SIGNAL.A_NAME"], 100});
    functions.push_back(channel["FUNCT_INT.I_NAME"]);
    reportCode(codes, fmt("AO_{02}_CNFG", k), functions.back(), kAnalogOutputCodes);
  }
  // simulatorImages reads OUT_1 to OUT_6 of this block, one for each pass of the loop above.
  codes.I_TO_AN("RO_CONFIG", functions);

  for (int k = 1; k <= 2; ++k) readouts.MULTIPLY(fmt("ACT{}_100", k), {fmt("CNFG_ACT.ACT_{02}_SRC.A_NAME", k), 100});
}

void contacts(const Sheet& codes, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (int k = 2; k <= 20; ++k) {
    reportCode(codes, fmt("BI_{02}_CNFG", k), fmt("CNFG_BI.BI_{02}.FUNCT_INT.I_NAME", k), kContactCodes);
  }
}

// A relay that is a level switch reports the signal that it watches.
void relays(const Sheet& codes, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Relay 1 has a code table of its own and no level switch choice, so it stays outside the loop.
  reportCode(codes, "RELAY_01_CNFG", "CNFG_BO.RLY_FUNCTION.SAMP_ITUNE", kTripRelayCodes);
  for (int k = 2; k <= 8; ++k) {
    auto relay = codes.sheet(fmt("CNFG_BO.RELAY_{02}", k));
    auto function = reportCode(codes, fmt("RELAY_{02}_CNFG", k), relay["FUNCT_INT.I_NAME"], kRelayCodes);
    auto signal = reportCode(codes, fmt("RELAY_{02}_LSW_CNFG", k), relay["OUT_LVL_SW_FUNCT.I_NAME"], kLevelSwitchCodes);
    // Both codes are worked out for each relay, and this switch picks one. Masters can thus also
    // read the function code and the level switch code separately.
    codes.A_SW(fmt("RELAY_{02}_SW", k), relay["OUT_USE_LVL_SW.B_NAME"], {.on = signal, .off = function});
  }
}

}  // namespace

void modbusChannelReports(Diagram& diagram) {
  auto readouts = diagram.sheet("MOD_IO").in(R160, 81);
  analogInputs(readouts);
  analogOutputs(readouts);
  contacts(diagram.sheet("MOD_IO_BI").in(R160, 82));
  relays(diagram.sheet("MOD_IO_BO").in(R160, 82));
}

}  // namespace kest::application
