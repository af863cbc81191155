// The lists in docs/modbus.md are made here, from the tables of the diagrams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <utility>

#include "application/communication/command_map.h"
#include "application/communication/discrete_input_map.h"
#include "application/communication/input_register_map.h"
#include "application/communication/report_codes.h"

namespace kest::application {
namespace {

const std::string kDocument = KEST_SOURCE_DIR "/docs/modbus.md";
// Everything before the marker is written by hand and kept; everything after it is replaced. The
// line break belongs to the marker, so it must end its line in the document.
const std::string kMarker = "<!-- What follows is generated. -->\n";

// The type of the rows picks the overload, and with it the columns of the list.
void list(std::ostream& out, const std::string& title, std::span<const Command> rows) {
  out << "\n### " << title << "\n\n| Number | Meaning |\n|--:|---|\n";
  for (const Command& row : rows) out << "| " << row.number << " | " << row.meaning << " |\n";
}

void list(std::ostream& out, const std::string& title, std::span<const Register> rows) {
  out << "\n### " << title << "\n\n| Number | Meaning | Value |\n|--:|---|---|\n";
  for (const Register& row : rows) out << "| " << row.number << " | " << row.meaning << " | `" << row.source << "` |\n";
}

void list(std::ostream& out, const std::string& title, std::span<const ReportCode> rows) {
  // Sorts by code. Functions that share a code are all kept, in the order of the table.
  std::multimap<int, std::string> byCode;
  for (const ReportCode& row : rows) byCode.emplace(row.code, row.function);
  out << "\n### Function codes: " << title << "\n\n";
  // Empty for the first entry and a comma with a line break from then on, so none trails before
  // the full stop.
  const char* separator = "";
  for (const auto& [code, function] : byCode)
    out << std::exchange(separator, ",\n") << "**" << code << "** " << function;
  out << ".\n";
}

// The order of these calls is the order of the sections, so changing it changes the document.
std::string registerLists() {
  std::ostringstream out;
  list(out, "Coils", kCoilMap);
  list(out, "Holding registers", kHoldingRegisterMap);
  list(out, "Discrete inputs", kDiscreteInputMap);
  list(out, "Input registers", kInputRegisterMap);
  list(out, "analog inputs", kAnalogInputCodes);
  list(out, "analog outputs", kAnalogOutputCodes);
  list(out, "contact inputs", kContactCodes);
  list(out, "relay 1", kTripRelayCodes);
  list(out, "relays 2 to 8", kRelayCodes);
  list(out, "relays 2 to 8 as level switches", kLevelSwitchCodes);
  return out.str();
}

TEST(RegisterLists, AreThoseOfTheDiagrams) {
  std::ostringstream contents;
  contents << std::ifstream(kDocument).rdbuf();
  const std::string document = contents.str();
  const size_t marker = document.find(kMarker);
  // A document that cannot be read gives an empty text and stops here too, before anything could
  // be overwritten.
  ASSERT_NE(marker, std::string::npos);

  const std::string current = document.substr(0, marker) + kMarker + registerLists();
  // Being set is enough, whatever the value. The document is then rewritten and not compared.
  if (std::getenv("KEST_UPDATE_DOCS") != nullptr) {
    std::ofstream(kDocument) << current;
  } else {
    // Compared as a bool, so that a failure does not print both documents in full.
    EXPECT_TRUE(document == current) << "docs/modbus.md has drifted: run this test with KEST_UPDATE_DOCS=1";
  }
}

}  // namespace
}  // namespace kest::application
