// Emits the page of the documentation that lists the trips, alarms and configuration errors.
#include "generator/emit/emit.h"

namespace kest::generator {

void emitEventLists(const Application& application, Files& files) {
  std::vector<StatedEventList> lists = application.model().eventLists;
  std::ranges::sort(lists, {}, &StatedEventList::number);

  std::string page =
      "# Trips, alarms and configuration errors\n\n"
      "This page is made from the diagrams. `SEL_n` of a list is 1 while its event n is latched, and `FIRST_ALM` is "
      "the\n"
      "number of the event that came first.\n";
  for (const StatedEventList& list : lists) {
    page += fmt("\n## `{}`\n\n| Number | Text |\n|--:|---|\n", list.name);
    for (size_t k = 0; k < list.texts.size(); ++k) {
      if (!list.texts[k].empty()) page += fmt("| {} | {} |\n", k + 1, list.texts[k]);
    }
  }
  files["event-lists.md"] = page;
}

}  // namespace kest::generator
