/*
 * Unpacks the interface definition held in the generated tables and scans its XML as plain text,
 * checking how the numbers of float and integer items are written.
 */
#include <gtest/gtest.h>

#include <regex>

#include "generated/application.h"
#include "support/interface_definition.h"

namespace kest {
namespace {

// What a tool that reads them as XML-schema decimals takes: no exponent.
TEST(InterfaceDefinition, GivesEveryDefaultAndLimitAsADecimal) {
  const std::string xml = support::unpackedDefinition(generated::tables().SidZipBuffer);
  const std::regex decimal("-?[0-9]+(\\.[0-9]+)?");
  const std::regex number("<(InitialValue|Constant)>([^<]*)<");
  size_t numbers = 0;
  for (size_t begin = xml.find("<DataItem "); begin != std::string::npos; begin = xml.find("<DataItem ", begin + 1)) {
    // The item stops short of its closing tag, so no match below can run into the next item.
    const std::string item = xml.substr(begin, xml.find("</DataItem>", begin) - begin);
    if (item.find("<Float ") == std::string::npos && item.find("<Integer ") == std::string::npos) continue;
    for (auto found = std::sregex_iterator(item.begin(), item.end(), number); found != std::sregex_iterator();
         ++found) {
      // The whole text between the tags has to match: 5e-04 fails at the "e", and an empty value
      // fails too.
      EXPECT_TRUE(std::regex_match((*found)[2].str(), decimal)) << (*found)[0] << " in " << item;
      ++numbers;
    }
  }
  // Without this floor, a search that found no items would pass with nothing checked.
  EXPECT_GT(numbers, 5000u);
  // Shortest-form output would give 9e+20 and 5e-04 for these two.
  for (const char* large : {"<Constant>900000000000000000000</Constant>", "<InitialValue>0.0005</InitialValue>"}) {
    EXPECT_NE(xml.find(large), std::string::npos) << large;
  }
}

}  // namespace
}  // namespace kest
