/*
 * Declares where the scoreboard column puts its parts and which text, fonts and effect it uses,
 * and hands the finished layout objects to the drawing code. Each DeclareProperties ties a data
 * name to a member and gives the default that applies when the data is silent. At run time the
 * three getters go through UILayout(), which finds the one "UI Layout" object in the generic
 * catalog and remembers its index in the shell context. The catalog therefore has to be set up
 * before the first getter call, and ResetUILayoutIndex has to follow whenever its items are
 * enumerated anew. FormatCoinsOnLevel is the one piece that computes something from the data.
 */
#include "shell/scoreboard/ui_layout.h"

#include "graphics/graphics_catalogs.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "shell/scoreboard/scoreboard_drawing.h"
#include "shell/shell_context.h"

namespace {

// Shorthand for an editable point property; x and y are the default coordinates, or the default
// width and height where the point is a size.
void AddPoint(CClassInfo& info, const char* path, int32_t offset, int32_t size, int32_t x, int32_t y) {
  info.AddProperty(new CPointProperty(path, offset, size, EDIT_EDITABLE, x, y));
}

// The cast below is unchecked, so the catalog entry named "UI Layout" has to be of class
// CUILayout.
CUILayout* UILayout() {
  CVirtualArrayOf<CObject>& objects = GetObjectList();
  // The index of "UI Layout" in the generic object catalog is looked up once
  // per shell context.
  int32_t& index = CShellContext::Current().m_Lookups.uiLayout;
  // Any negative index means not looked up yet. The variable is a reference into the shell
  // context, so the assignment is what keeps the result for later calls.
  if (index < 0) index = objects.FindOrFail("UI Layout");
  return static_cast<CUILayout*>(objects.GetItem(index));
}

}  // namespace

// ---------------------------------------------------------------------------
// CScoreBoardLayout

IMPLEMENT_CLASS_INFO(CScoreBoardLayout, CObject, 0.0f)
void CScoreBoardLayout::DeclareProperties(CClassInfo& info) {
  using L = CScoreBoardLayout;
  // The text given here is the default wording; the member is a string pair, and the drawn form is
  // its translation.
  auto label = [&info](const char* path, int32_t offset, int32_t size, const char* text) {
    info.AddProperty(new CLocalizableStringProperty(path, offset, size, EDIT_EDITABLE, text));
  };
  // The default column is anchored at x = 780, with each number 10 pixels below its label (191 and
  // 201 for the time) and the rows 39 or 40 pixels apart. Moving a row means changing both of its
  // points.
  label("Time Label", PROPERTY_FIELD(L, m_TimeLabel), "Time");
  AddPoint(info, "Time Label Position", PROPERTY_FIELD(L, m_TimeLabelPosition), 780, 191);
  AddPoint(info, "Time Position", PROPERTY_FIELD(L, m_TimePosition), 780, 201);
  label("Score Label", PROPERTY_FIELD(L, m_ScoreLabel), "Score");
  AddPoint(info, "Score Label Position", PROPERTY_FIELD(L, m_ScoreLabelPosition), 780, 230);
  AddPoint(info, "Score Position", PROPERTY_FIELD(L, m_ScorePosition), 780, 240);
  label("Speed Label", PROPERTY_FIELD(L, m_SpeedLabel), "Speed");
  AddPoint(info, "Speed Label Position", PROPERTY_FIELD(L, m_SpeedLabelPosition), 780, 270);
  AddPoint(info, "Speed Position", PROPERTY_FIELD(L, m_SpeedPosition), 780, 280);
  label("Balls Label", PROPERTY_FIELD(L, m_BallsLabel), "Riz Izidada");
  AddPoint(info, "Balls Label Position", PROPERTY_FIELD(L, m_BallsLabelPosition), 780, 309);
  AddPoint(info, "Balls Position", PROPERTY_FIELD(L, m_BallsPosition), 780, 319);
  label("Coins Label", PROPERTY_FIELD(L, m_CoinsLabel), "Rings");
  AddPoint(info, "Coins Label Position", PROPERTY_FIELD(L, m_CoinsLabelPosition), 780, 348);
  AddPoint(info, "Coins Position", PROPERTY_FIELD(L, m_CoinsPosition), 780, 358);
  label("Coins On Level Label", PROPERTY_FIELD(L, m_CoinsOnLevelLabel), "");
  // This path is spelled "OnLevel" without the space its neighbours have, and data that sets the
  // point has to use the same spelling. The pair shares its heights, 348 and 358, with the coins
  // row and is anchored 100 pixels to its left.
  AddPoint(info, "Coins OnLevel Label Position", PROPERTY_FIELD(L, m_CoinsOnLevelLabelPosition), 680, 348);
  // The placeholder is not a printf format: FormatCoinsOnLevel searches for the whole text
  // "%d[PickedUpCount]" and replaces it, so the two spellings have to stay in step. The "/5" is
  // plain text and is not computed.
  label("Coins On Level Format", PROPERTY_FIELD(L, m_CoinsOnLevelFormat), "%d[PickedUpCount]/5");
  AddPoint(info, "Coins On Level Position", PROPERTY_FIELD(L, m_CoinsOnLevelPosition), 680, 358);
  // The default print position lies inside the box declared next: 3 pixels from its left edge and
  // 20 below its top.
  AddPoint(info, "Round Name Print Position", PROPERTY_FIELD(L, m_RoundNamePrintPosition), 664, 380);
  AddPoint(info, "Round Name Box Position", PROPERTY_FIELD(L, m_RoundNameBoxPosition), 661, 360);
  // With the box at x = 661, a width of 119 puts its right edge at 780, the anchor of the number
  // column.
  AddPoint(info, "Round Name Box Size", PROPERTY_FIELD(L, m_RoundNameBoxSize), 119, 60);
  // GetFontList is passed uncalled, as the way to reach the catalog that the stored index refers
  // to.
  info.AddProperty(
      new CItemReferenceProperty("Numbers Font", PROPERTY_FIELD(L, m_NumbersFont), GetFontList, EDIT_EDITABLE));
  info.AddProperty(
      new CItemReferenceProperty("Label Font", PROPERTY_FIELD(L, m_LabelFont), GetFontList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Highlighted Numbers Font", PROPERTY_FIELD(L, m_HighlightedNumbersFont),
                                              GetFontList, EDIT_EDITABLE));
  // The data name says "Level Name" while the member says round name; both mean the font of the
  // scrolling name.
  info.AddProperty(
      new CItemReferenceProperty("Level Name Font", PROPERTY_FIELD(L, m_RoundNameFont), GetFontList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Number Changed Effect", PROPERTY_FIELD(L, m_NumberChangedEffect),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Numbers Flash Duration", "Seconds", PROPERTY_FIELD(L, m_NumbersFlashDuration),
                                      EDIT_EDITABLE, 2.5f));
  // An offset rather than a screen position, so negative values are normal: the default is 15
  // pixels left and 8 down.
  AddPoint(info, "Changed Effect Offset", PROPERTY_FIELD(L, m_ChangedEffectOffset), -15, 8);
}

// Works on a copy of the translated format, so the layout object stays unchanged. With the default
// format and a count of 3 the result is "3/5"; a format without the placeholder comes back as it
// is.
CString CScoreBoardLayout::FormatCoinsOnLevel(uint32_t count) const {
  static const char kPlaceholder[] = "%d[PickedUpCount]";
  const CString number = FormatScoreBoardCount(count);
  CString text = m_CoinsOnLevelFormat.translation;
  // The placeholder is matched without regard to letter case.
  for (int at = text.FindNoCaseText(kPlaceholder); at >= 0;
       at = text.FindNoCaseText(kPlaceholder, at + number.GetLength())) {
    // sizeof counts the terminator, so 17 of its 18 bytes are replaced. The next search starts
    // behind the inserted number: after "1,234" at position 0 it resumes at 5, which keeps
    // inserted text from being searched again.
    text.ReplaceRange(at, static_cast<int>(sizeof kPlaceholder - 1), number);
  }
  return text;
}

// ---------------------------------------------------------------------------
// CScoreBoardAdvertisementLayout, CGlimmerboxLayout

IMPLEMENT_CLASS_INFO(CScoreBoardAdvertisementLayout, CObject, 0.0f)
void CScoreBoardAdvertisementLayout::DeclareProperties(CClassInfo& info) {
  // The default area spans x 649 to 793 and y 16 to 162, which ends above the time label at 191.
  AddPoint(info, "Position", PROPERTY_FIELD(CScoreBoardAdvertisementLayout, m_Position), 649, 16);
  AddPoint(info, "Size", PROPERTY_FIELD(CScoreBoardAdvertisementLayout, m_Size), 144, 146);
}

IMPLEMENT_CLASS_INFO(CGlimmerboxLayout, CObject, 0.0f)
void CGlimmerboxLayout::DeclareProperties(CClassInfo& info) {
  AddPoint(info, "Position", PROPERTY_FIELD(CGlimmerboxLayout, m_Position), 648, 418);
  AddPoint(info, "Size", PROPERTY_FIELD(CGlimmerboxLayout, m_Size), 143, 166);
}

// ---------------------------------------------------------------------------
// CUILayout

IMPLEMENT_CLASS_INFO(CUILayout, CObject, 0.0f)
void CUILayout::DeclareProperties(CClassInfo& info) {
  // Each of the three parts is an owned object of its own class, and its fields are declared by
  // that class's DeclareProperties above.
  info.AddProperty(new CObjectPointerProperty("ScoreBoard Layout", PROPERTY_FIELD(CUILayout, m_ScoreBoard),
                                              CScoreBoardLayout::SGetClassInfo(), EDIT_EDITABLE,
                                              CScoreBoardLayout::SGetClassInfo()));
  info.AddProperty(new CObjectPointerProperty("Advertisement Layout", PROPERTY_FIELD(CUILayout, m_Advertisement),
                                              CScoreBoardAdvertisementLayout::SGetClassInfo(), EDIT_EDITABLE,
                                              CScoreBoardAdvertisementLayout::SGetClassInfo()));
  info.AddProperty(new CObjectPointerProperty("Glimmerbox", PROPERTY_FIELD(CUILayout, m_Glimmerbox),
                                              CGlimmerboxLayout::SGetClassInfo(), EDIT_EDITABLE,
                                              CGlimmerboxLayout::SGetClassInfo()));
}

// The three getters return pointers that the CUILayout still owns, so callers must not delete
// them.
CScoreBoardLayout* GetScoreBoardLayout() { return UILayout()->m_ScoreBoard.Get(); }
CScoreBoardAdvertisementLayout* GetAdvertisementLayout() { return UILayout()->m_Advertisement.Get(); }
CGlimmerboxLayout* GetGlimmerboxLayout() { return UILayout()->m_Glimmerbox.Get(); }
// Only the index is dropped; the next getter call searches the catalog by name again.
void ResetUILayoutIndex() { CShellContext::Current().m_Lookups.uiLayout = -1; }

void RegisterScoreboardClasses() {
  RegisterClassInfo(&CScoreBoardLayout::SGetClassInfo);
  RegisterClassInfo(&CScoreBoardAdvertisementLayout::SGetClassInfo);
  RegisterClassInfo(&CGlimmerboxLayout::SGetClassInfo);
  RegisterClassInfo(&CUILayout::SGetClassInfo);
}
