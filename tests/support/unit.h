// A whole controller on the virtual clock, not yet started, with what it reports. Link kest_host_controller.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/controller/controller.h"
#include "support/temporary_folder.h"

namespace kest::support {

struct Unit {
  explicit Unit(host::ControllerOptions options = {}) : controller(queue, observed(std::move(options))) {}

  // The events and states since the last call, as lines without their ends.
  std::vector<std::string> takeReports() { return std::exchange(reports, {}); }

  TemporaryFolder folder;
  std::string console;
  std::vector<std::string> reports;
  // Called in the task that reports, with each line as it is taken.
  std::function<void(const std::string&)> onReport;
  host::EventQueue queue;
  host::Controller controller;

 private:
  host::ControllerOptions observed(host::ControllerOptions options) {
    options.stateFolder = folder.path();
    options.library.console = [this](std::string_view text) { console += text; };
    options.library.onReport = [this](const platform::AppEventSlot& report) {
      reports.push_back(host::describe(report));
      reports.back().pop_back();
      if (onReport) onReport(reports.back());
    };
    return options;
  }
};

}  // namespace kest::support
