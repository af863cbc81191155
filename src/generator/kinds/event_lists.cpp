// The latched event list. Its rule works through a table of its slots, which emit/tables.cpp writes.
#include "generator/model.h"

namespace kest::generator {
namespace {

// The slots, under the names by which the table's emitter finds them.
Bool declareFields(Block& block, size_t rows) {
  // This handle is what the caller returns, and through it the other fields are reached by name,
  // as LATCH_AE does with STATE_CNT.
  const Bool anyLatched = block.reserve<bool>("LATCH_AE");
  block.reserve<bool>("LOGICAL_OR");
  block.reserve<bool>("HORN");
  block.reserve<int32_t>("FIRST_ALM");
  block.reserve<int32_t>("STATE_CNT");
  // Rows count from 1, like the events. Two events give SEL_1, ALM_NO_1, EV_TM_1 and nIndex_1,
  // then the same four with 2.
  for (size_t row = 1; row <= rows; ++row) {
    block.reserve<bool>(fmt("SEL_{}", row));
    block.reserve<int32_t>(fmt("ALM_NO_{}", row));
    block.reserve<HVTime>(fmt("EV_TM_{}", row));
    block.reserveState<int32_t>(fmt("nIndex_{}", row));
  }
  // The time fields come from the table of occurrences, so a new occurrence gets its slot without
  // a change here.
  for (const auto& occurrence : kOccurrences) block.reserveState<HVTime>(occurrence.timeField);
  block.reserveState<int32_t>("count");
  for (const char* flag : {"firstOutHeld", "lastReset", "lastAcknowledge"}) block.reserveState<bool>(flag);
  return anyLatched;
}

// The flag of a change in this pass and the count of new events, up to 2, which readers outside the program know by
// names of their own. The directory lists them beside the saved identifiers.
void nameOutsideValues(Model& model, StatedEventList& list, Where where) {
  // These names lie on a sheet of their own, not under the sheet that states the list.
  const Sheet outside(model, "_APP_VARS");
  std::string prefix = list.name;
  // A list's full name has dots, which an identifier cannot hold. PUMP.EVENTS becomes PUMP_EVENTS,
  // and its count is then named PUMP_EVENTSNewRedFlag.
  std::ranges::replace(prefix, '.', '_');

  // The name is built from the list's number: list 7 gives bEventStatusChanged7. It is unique only
  // because LATCH_AE refuses a number that is already in use. The place passed along is that of
  // the sheet's own statement.
  Block changed = outside.block({fmt("bEventStatusChanged{}", list.number), where.file, where.line, where.function});
  changed.external<int32_t>("");
  list.changedFlag = changed.fullName();
  Block newEvents = outside.block({prefix + "NewRedFlag", where.file, where.line, where.function});
  newEvents.external<int32_t>("");
  list.newEvents = newEvents.fullName();
}

Expr causesOf(Block& block, const std::vector<Event>& events, const Time& clock) {
  std::vector<Expr> causes;
  for (const Event& event : events) {
    // The number must be the event's place in the list, as the array built below carries no
    // numbers. With two causes gathered, the next event must be number 3; a skipped, repeated or
    // swapped number is refused.
    if (event.number != std::ssize(causes) + 1) block.refuse(fmt("has its event {} out of order", event.number));
    const Bool cause = block.take(fmt("IN_{}", event.number), event.cause);
    // An event without a time of its own is stamped from the list's clock.
    causes.push_back(code("\n      {$, $}", {cause.expr(), event.time.value_or(clock).expr()}));
  }
  // The outer pair of braces is for std::array and the inner one for the elements within it, as
  // each element is itself in braces. The braces are added after fmt, which would otherwise read
  // them as its own.
  return joined(fmt("std::array<blocks::EventCause, {}>", causes.size()) + "{{", causes, ",", "}}");
}

}  // namespace

Bool Sheet::LATCH_AE(Name name, const EventList& list, const std::vector<Event>& events) const {
  Block block = this->block(name);
  if (events.empty()) block.refuse("has no events");
  // This check must come before the list joins the model, or the list would find its own number
  // and refuse itself.
  for (const StatedEventList& other : model_->eventLists) {
    if (other.number == list.number) block.refuse(fmt("has the number {}, as {} has", list.number, other.name));
  }
  // The entry is filled in through this reference, here and in nameOutsideValues. Nothing else may
  // be added to the lists meanwhile, as growth could move the entry.
  StatedEventList& stated = model_->eventLists.emplace_back(StatedEventList{block.fullName(), list.number});
  for (const Event& event : events) stated.texts.push_back(event.text);

  const Bool anyLatched = declareFields(block, events.size());
  nameOutsideValues(*model_, stated, name.where);
  // STATE_CNT is marked writable, with the sheet's statement as its place.
  model_->attributes.push_back({anyLatched["STATE_CNT"], {.writable = true}, name.where});

  // The fields are named in the generated initializer, and C++ requires them in the order in which
  // the struct declares them. The braced list also fixes the order of the takes: the causes first,
  // then RST, ACK, FA_RST and OVRD.
  const Expr inputs =
      code("{.causes = $, .clock = $, .reset = $, .acknowledge = $, .firstOutReset = $, .overridden = $}",
           {causesOf(block, events, list.clock), list.clock.expr(), block.take("RST", list.reset).expr(),
            block.take("ACK", list.acknowledge).expr(), block.take("FA_RST", list.firstOutReset).expr(),
            block.take("OVRD", list.overridden).expr()});
  // The generated call finds its table by the list's number, so this must be the same number that
  // was put into the model above. A list that is not logged passes a null log. The $ is left alone
  // by fmt and filled in by code.
  block.does(code(fmt("blocks::eventList(frame.values, *blocks::findEventList(tables().eventLists, {}), $, {});",
                      list.number, list.logged ? "&frame.field->eventLog" : "nullptr"),
                  {inputs}));

  // The statement is written out with does, which is given no header, so the headers are added by
  // hand. The field's header is needed only when the call reaches into frame.field for the log.
  std::vector<std::string>& headers = block.statement().headers;
  headers.insert(headers.end(), {"blocks/event_list.h", "generated/application.h"});
  if (list.logged) headers.push_back("field/field.h");
  return anyLatched;
}

}  // namespace kest::generator
