// A controller with a turbine on its board, worked through console commands.
#pragma once

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "host/console/console.h"
#include "support/turbine_model.h"
#include "support/unit.h"

namespace kest {

class Turbine : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(unit.controller.start()); }

  // Console commands, with semicolons between them.
  void play(const std::string& commands) {
    std::istringstream lines(commands);
    for (std::string line; std::getline(lines, line, ';');) console.execute(line);
  }

  void include(const std::string& script) { console.runScript(KEST_SCENARIOS "/" + script); }

  void commission(const std::string& settings) {
    include("../../examples/mechanical_drive.kest");
    play("set board.contact.1 1;" + settings);
    include("include/restart.kest");
  }

  // A commissioned unit, reset and ready to start.
  void commissionReady() {
    commission("");
    include("include/reset.kest");
    play("run 5");
  }

  // The lines of the event log that hold `part`, without their times.
  std::vector<std::string> logged(const std::string& part) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(unit.folder.path())) {
      if (entry.path().filename() != "ae_eventlog.csv") continue;
      std::ifstream file(entry.path());
      for (std::string line; std::getline(file, line);) {
        if (line.find(part) != std::string::npos) found.push_back(line.substr(line.find(',') + 1));
      }
    }
    return found;
  }

  support::Unit unit;
  support::TurbineModel turbine{unit.queue, unit.controller.board};
  std::ostringstream printed;
  host::Console console{unit.controller, printed, [] { return false; }, turbine.signals()};
};

}  // namespace kest
