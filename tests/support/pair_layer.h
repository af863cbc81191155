// The pair layer of one CPU on a small value memory, with no executive and no partner.
#pragma once

#include "redundancy/pair.h"
#include "support/rig.h"

namespace kest::support {

// A frame as the consumer gets it from a secondary.
inline std::vector<uint8_t> pairFrame(redundancy::Stream stream, redundancy::Bytes payload) {
  std::vector<uint8_t> frame(46 + payload.size());
  storeBig<uint32_t>(std::span(frame).subspan(18), 1000);
  storeBig<uint32_t>(std::span(frame).subspan(22), 110 + static_cast<uint32_t>(stream));
  std::ranges::copy(payload, frame.begin() + 46);
  return frame;
}

struct PairLayer {
  static constexpr uint32_t kSlots = 600;  // of each type
  static constexpr uint32_t kModbusKey = 7;

  PairLayer() {
    redundancy::PairData& data = pair.context.data;
    data.RedModTables = modbusTables;
    data.ModbusLooper = loopers;
    data.ArrayValuesHMI0 = curveArrays;
    data.act_corr_tabs = curves;
    data.LatchAeRedundantTable = eventLists;
  }
  ~PairLayer() { rig.stopTasks(); }

  // Each has an allocation of its own, so that a sanitizer sees any overrun.
  std::vector<uint16_t> registers = std::vector<uint16_t>(4);
  std::vector<int32_t> coils = std::vector<int32_t>(4);
  std::vector<int32_t> errorValues = std::vector<int32_t>(4);
  std::vector<uint32_t> loopers = std::vector<uint32_t>(2);
  std::vector<float> curveArray = std::vector<float>(3);
  std::vector<std::array<float, 3>> points = std::vector<std::array<float, 3>>(2);
  std::vector<uint8_t> eventList = std::vector<uint8_t>(8);
  int32_t pointCount = 0;
  std::array<redundancy::RedModTable, 1> modbusTables{{{kModbusKey, registers, coils, errorValues}}};
  std::array<std::span<float>, 1> curveArrays{curveArray};
  std::array<redundancy::AdjustableCurve, 1> curves{{{points, &pointCount}}};
  std::array<std::span<uint8_t>, 1> eventLists{eventList};

  std::array<HmiDataVal, 2> rows{{{.name = "FIRST"}, {.name = "SECOND"}}};
  // The tuning hook leaves its mark in the last integer.
  ApplicationTables tables{
      .identity = {"app", "Sat Dec 26 12:00:00 2026", "2026-12-26 12.00.00", "", "", "date", "1.0"},
      .layout = {{{kSlots, 1}, {kSlots, 1}, {kSlots, 1}, {kSlots, 1}, {kSlots, 1}}},
      .HmiDataVals = rows,
      .special_case_tune = [](ValueMemory& memory, Slot slot) {
        memory.mr_i().back() = 1000 * static_cast<int32_t>(slot.type) + int32_t(slot.index);
      }};
  ValueMemory values{tables.layout};

  Rig rig;
  executive::SystemState system;
  drivers::Interrupts interrupts{rig.platform()};
  persistence::TuneLog tuneLog{rig.platform().os, [] { return true; }};
  redundancy::Pair pair{{rig.platform(), system, interrupts, tables, values, tuneLog, [] {}, [] {}}};
};

}  // namespace kest::support
