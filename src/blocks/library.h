// The rules of the ordinary block kinds: what every generated task function includes.
#pragma once

#include "blocks/arithmetic.h"
#include "blocks/dynamics.h"
#include "blocks/logic.h"
#include "blocks/timers.h"
#include "values/program.h"

namespace kest::blocks {

template <size_t kSize>
struct TextLiteral {
  constexpr TextLiteral(const char (&text)[kSize]) { std::copy_n(text, kSize, characters); }
  char characters[kSize]{};
};

template <TextLiteral kText>
inline constexpr TextSlot kConstantText{kText.characters};

// A constant text as a whole slot, made when compiling, so that copying it costs no more than copying a value.
template <TextLiteral kText>
constexpr const TextSlot& operator""_text() {
  return kConstantText<kText>;
}

}  // namespace kest::blocks
