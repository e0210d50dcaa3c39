// The layout of the scoreboard column: where its labels, numbers, scrolling
// round name, advertisement channel and message display go, and which fonts
// and change effect they use. All of it is data, read from the generic
// object "UI Layout".
//
// Model
// - CUILayout (class version 0) owns one CScoreBoardLayout ("ScoreBoard
//   Layout"), one CScoreBoardAdvertisementLayout ("Advertisement Layout")
//   and one CGlimmerboxLayout ("Glimmerbox"); each is a new default object
//   when the file does not name it.
// - Positions and sizes are screen pixels. Label and number positions are
//   right-aligned anchors: the text ends at x.
// - Fonts are indexes into the font catalog, the change effect an index into
//   the sequence catalog.
// - GetScoreBoardLayout, GetAdvertisementLayout and GetGlimmerboxLayout find
//   "UI Layout" in the generic object catalog on the first call of any of
//   them (find-or-fail: a missing object ends the program with the
//   catalog's not-found report), keep its index for the whole run and then
//   return the member of the item at that index (loaded on first use).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "objects/classes/object.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/texts/text_properties.h"

class CScoreBoardLayout : public CObject {
  DECLARE_CLASS_INFO(CScoreBoardLayout)
 public:
  CStringPair m_TimeLabel;                  // "Time Label"
  SIntPoint m_TimeLabelPosition{};          // "Time Label Position"
  SIntPoint m_TimePosition{};               // "Time Position"
  CStringPair m_ScoreLabel;                 // "Score Label"
  SIntPoint m_ScoreLabelPosition{};         // "Score Label Position"
  SIntPoint m_ScorePosition{};              // "Score Position"
  CStringPair m_BallsLabel;                 // "Balls Label"
  SIntPoint m_BallsLabelPosition{};         // "Balls Label Position"
  SIntPoint m_BallsPosition{};              // "Balls Position"
  CStringPair m_SpeedLabel;                 // "Speed Label"
  SIntPoint m_SpeedLabelPosition{};         // "Speed Label Position"
  SIntPoint m_SpeedPosition{};              // "Speed Position"
  CStringPair m_CoinsLabel;                 // "Coins Label"
  SIntPoint m_CoinsLabelPosition{};         // "Coins Label Position"
  SIntPoint m_CoinsPosition{};              // "Coins Position"
  CStringPair m_CoinsOnLevelLabel;          // "Coins On Level Label"
  SIntPoint m_CoinsOnLevelLabelPosition{};  // "Coins OnLevel Label Position"
  CStringPair m_CoinsOnLevelFormat;         // "Coins On Level Format"
  SIntPoint m_CoinsOnLevelPosition{};       // "Coins On Level Position"
  SIntPoint m_RoundNamePrintPosition{};     // "Round Name Print Position"
  SIntPoint m_RoundNameBoxPosition{};       // "Round Name Box Position"
  SIntPoint m_RoundNameBoxSize{};           // "Round Name Box Size"
  int32_t m_LabelFont = 0;                  // "Label Font"
  int32_t m_NumbersFont = 0;                // "Numbers Font"
  int32_t m_HighlightedNumbersFont = 0;     // "Highlighted Numbers Font"
  int32_t m_RoundNameFont = 0;              // "Level Name Font"
  float m_NumbersFlashDuration = 0.0f;      // "Numbers Flash Duration", seconds
  SIntPoint m_ChangedEffectOffset{};        // "Changed Effect Offset"
  int32_t m_NumberChangedEffect = 0;        // "Number Changed Effect"

  // The rings-of-round text: the format's translation with every
  // "%d[PickedUpCount]" replaced by the count, thousands separated by ",".
  CString FormatCoinsOnLevel(uint32_t count) const;
};

class CScoreBoardAdvertisementLayout : public CObject {
  DECLARE_CLASS_INFO(CScoreBoardAdvertisementLayout)
 public:
  SIntPoint m_Position{};  // "Position", default 649, 16
  SIntPoint m_Size{};      // "Size", default 144, 146
};

class CGlimmerboxLayout : public CObject {
  DECLARE_CLASS_INFO(CGlimmerboxLayout)
 public:
  SIntPoint m_Position{};  // "Position", default 648, 418
  SIntPoint m_Size{};      // "Size", default 143, 166
};

class CUILayout : public CObject {
  DECLARE_CLASS_INFO(CUILayout)
 public:
  COwnedObject<CScoreBoardLayout> m_ScoreBoard{new CScoreBoardLayout()};  // "ScoreBoard Layout"
  COwnedObject<CScoreBoardAdvertisementLayout> m_Advertisement{
      new CScoreBoardAdvertisementLayout()};                              // "Advertisement Layout"
  COwnedObject<CGlimmerboxLayout> m_Glimmerbox{new CGlimmerboxLayout()};  // "Glimmerbox"
};

CScoreBoardLayout* GetScoreBoardLayout();
CScoreBoardAdvertisementLayout* GetAdvertisementLayout();
CGlimmerboxLayout* GetGlimmerboxLayout();
// Forgets the kept index of "UI Layout", for a catalog enumerated anew.
void ResetUILayoutIndex();

void RegisterScoreboardClasses();
