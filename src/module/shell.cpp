// The module's shell functions.
#include "module/module.h"

namespace kest::module {

std::vector<ShellFunction> Module::shellFunctions() {
  using Arguments = ShellFunction::Arguments;
  persistence::ValueLog& valueLog = field_.logs.conditions.file;
  std::vector<ShellFunction> functions{
      {"_SuspendRateGroups", 0, [this](const Arguments&) { executive_._SuspendRateGroups(); }},

      {"printKestActData", 1, [this](const Arguments& a) { field_.io.outputs.printKestActData(a[0]); }},
      {"get_cal_mb", 1, [this](const Arguments& a) { field_.io.calibration.print(a[0]); }},
      {.name = "put_cal_mb",
       .argumentCount = 3,
       .call =
           [this](const Arguments& a) {
             field_.io.calibration.put_cal_mb(a[0], a.reals[1], a.reals[2]);
             field_.io.calibration.print(a[0]);
           },
       .firstReal = 1},
      {"SetSpdCalDefaults", 0, [this](const Arguments&) { field_.io.calibration.SetSpdCalDefaults(); }},
      {"WriteCalValues", 0, [this](const Arguments&) { field_.io.calibration.WriteCalValues(); }},
      {"ReadKestDBugLED", 1, [this](const Arguments& a) { os_.printf("%d\n", field_.io.panel.ReadKestDBugLED(a[0])); }},
      {"DriveKestDBugLED", 2, [this](const Arguments& a) { field_.io.panel.DriveKestDBugLED(a[0], a[1] == 1); }},
      {"ToggleKestDBugLED", 1, [this](const Arguments& a) { field_.io.panel.ToggleKestDBugLED(a[0]); }},
      {"UseAllTPs", 1, [this](const Arguments& a) { field_.io.panel.UseAllTPs(a[0] == 1); }},

      {"TriggerDataLogRefresh", 0, [this](const Arguments&) { field_.logs.trend.TriggerDataLogRefresh(); }},
      {"NVLogReadBuffer", 0, [&](const Arguments&) { valueLog.NVLogReadBuffer(); }},
      {"NVLogReadBufferElement", 1,
       [&](const Arguments& a) { os_.printf("%f\n", valueLog.NVLogReadBufferElement(a[0])); }},
      {"NVLogReadTable", 0, [&](const Arguments&) { os_.printf("%d\n", valueLog.NVLogReadTable()); }},
      {"GetCountNumWrites", 0, [&](const Arguments&) { os_.printf("%d\n", valueLog.GetCountNumWrites()); }},

      {"CanOpenImageDump", 1, [this](const Arguments& given) { field_.can.CanOpenImageDump(given[0]); }},
  };
  for (const auto& [name, function] : pair_.shellFunctions()) {
    functions.push_back({name, 0, [call = function](const Arguments&) { call(); }});
  }
  return functions;
}

}  // namespace kest::module
