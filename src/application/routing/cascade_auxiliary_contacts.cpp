// Names for the contact functions of the cascade and auxiliary loops, and of the controlled shutdown.
#include "generator/diagram.h"

namespace kest::application {

void cascadeAuxiliaryContacts(Diagram& diagram) {
  constexpr std::pair<const char*, int> kFunctions[] = {
      {"CASC_RAISE_CONT", 18}, {"CASC_LWR_CONT", 19}, {"CASC_ENBL_CONT", 20},  {"AUX_RAISE_CONT", 22},
      {"AUX_LWR_CONT", 23},    {"AUX_ENBL_CONT", 24}, {"AUX2_RAISE_CONT", 26}, {"AUX2_LWR_CONT", 27},
      {"AUX2_ENBL_CONT", 28},  {"CONTL_SD_CONT", 32}, {"BI_FUNC_51", 51}};

  auto contacts = diagram.sheet("BI_MUX").in(R10, 13);
  for (const auto& [name, function] : kFunctions) contacts.B_NAME(name, contacts[fmt("CONT_MUX.OUT_{}", function)]);
}

}  // namespace kest::application
