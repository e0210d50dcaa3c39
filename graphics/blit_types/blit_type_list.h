// The registry of named blit types.
//
// Model
// - BlitTypeList is a name/value list of (display name, blit type) pairs;
//   an entry's position is the blit type's index, the number every saved
//   "Blit Type" property holds (sequences, fonts, stand-alone frames).
//   Owners turn an index back into a blit type with GetValue, which answers
//   null past the end and for a registered type not built in this program.
// - The blit layer's set-up call (SetUpBlitTypes) enters the registered
//   types once, in the fixed order below, so the indexes never depend on
//   link or initialisation order. Other blit types (stretching, screen
//   fades, wrap and tile, private effects) are never registered.
// - The list is built on first use and destroyed at exit; it does not own
//   the blit types.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/lists/name_value_list.h"
#include "foundation/lists/rows_by_id.h"

class BlitType;

class BlitTypeList : public CNameValueListOf<BlitType*> {};

BlitTypeList& GetBlitTypeList();

// The registered blit types: index and display name.
enum RegisteredBlitType : int32_t {
  kBlitTypeNormal = 0,
  kBlitTypeTransparentMask = 1,
  kBlitTypeBlendBlackBias = 2,
  kBlitTypeBlendTestLight = 3,
  kBlitTypeBlitAsShadow = 4,
  kBlitTypeNormalScale = 5,
  kBlitTypeBlendAmplifyLight = 6,
  kRegisteredBlitTypeCount = 7
};

// One row per registered blit type, in the order of their indexes (checked
// below): the name data files give it ("Blit Type=...").
struct RegisteredBlitTypeRow {
  RegisteredBlitType id;
  const char* name;
};
inline constexpr RegisteredBlitTypeRow kRegisteredBlitTypes[] = {
    {kBlitTypeNormal, "Normal"},
    {kBlitTypeTransparentMask, "Transparent Mask"},
    {kBlitTypeBlendBlackBias, "Blend Black Bias"},
    {kBlitTypeBlendTestLight, "Blend Test Light"},
    {kBlitTypeBlitAsShadow, "Blit As Shadow"},
    {kBlitTypeNormalScale, "Normal Scale"},
    {kBlitTypeBlendAmplifyLight, "Blend Amplify Light"},
};
static_assert(FirstRowOutOfPlace(kRegisteredBlitTypes) == kRegisteredBlitTypeCount,
              "each row of kRegisteredBlitTypes names its RegisteredBlitType, in their order");

// The names alone, by index.
inline constexpr std::array<const char*, kRegisteredBlitTypeCount> kRegisteredBlitTypeNames = [] {
  std::array<const char*, kRegisteredBlitTypeCount> names{};
  for (const RegisteredBlitTypeRow& row : kRegisteredBlitTypes) names[static_cast<size_t>(row.id)] = row.name;
  return names;
}();
