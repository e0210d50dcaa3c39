// The rows of plain values: texts, numbers with and without named values,
// check boxes of bytes and bits, points and colours; and the clipboard
// commands the row editor shares over the text form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/property_window/value_rows/colour_editor.h"
#include "editor/property_window/value_rows/number_editors.h"
#include "editor/property_window/value_rows/point_editors.h"
#include "editor/property_window/value_rows/text_editors.h"
#include "foundation/system/clipboard.h"
#include "foundation/text/localization.h"
#include "graphics/colour/color.h"
#include "graphics/colour/color_property.h"
#include "objects/properties/texts/text_properties.h"
#include "platform/desktop/clipboard.h"
#include "tests/editor/support/editor_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/colour_picker.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/number_edit.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

using editortest::EditorTest;

class ValueRowsTest : public EditorTest {
 protected:
  CEditTestThing& OpenThing() {
    auto& thing = Make<CEditTestThing>();
    Open(&thing);
    return thing;
  }
};

// ---- Texts ----

TEST_F(ValueRowsTest, TextRowsSizeTheirBoxAndApplyTypedTextWithTheTokenCheckOff) {
  auto& thing = OpenThing();
  CJWindow* page = Current()->GetPageRecord(0).page;
  // A null C text gives an empty box as wide as the sample for room.
  CJEditBox* note = RowAs<CTextPropertyEditor>("Note:")->GetEditBox();
  CJEditBox roomy(page, CTextPropertyEditor::kEmptyWidthSample);
  EXPECT_STREQ(note->GetText(), "");
  EXPECT_EQ(note->GetWidth(), roomy.GetWidth());
  // A text is shown, in a box no wider than the widest sample.
  CJEditBox* title = RowAs<CStringPropertyEditor>("Title:")->GetEditBox();
  EXPECT_STREQ(title->GetText(), "Thing");
  CJEditBox widest(page, CTextPropertyEditor::kWidthSample);
  EXPECT_LE(title->GetWidth(), widest.GetWidth());

  ASSERT_TRUE(CLocalizationTable::IsTokenCheckEnabled());
  Type(note, "Ab");
  EXPECT_STREQ(thing.m_Note, "Ab");
  EXPECT_FALSE(thing.m_TokenCheckAtSetNote) << "the check is off while typed text is applied";
  EXPECT_TRUE(CLocalizationTable::IsTokenCheckEnabled()) << "and on again after";
  Type(title, "Anvil");
  EXPECT_STREQ(thing.m_Title.GetText(), "Anvil");

  thing.m_Title.AssignText("Outside");
  Row("Title:")->Refresh();
  EXPECT_STREQ(title->GetText(), "Outside");
}

// ---- Numbers ----

TEST_F(ValueRowsTest, NumberRowsConvertToDisplayUnitsAndStoreTypedValuesUnbounded) {
  auto& thing = OpenThing();
  thing.m_Angle = 3.14159265f;
  auto* angle = RowAs<CFloatPropertyEditor>("Angle:");
  angle->Refresh();
  EXPECT_NEAR(angle->GetNumberEdit()->GetTextFloat(), 180.0f, 0.01f);
  Type(angle->GetNumberEdit(), "90");
  EXPECT_NEAR(thing.m_Angle, 1.5707963f, 1e-5f);

  // The bounds limit the arrows (in display units); typed values are the
  // kind's display text, which applies none.
  auto* count = RowAs<CIntPropertyEditor>("Count:");
  EXPECT_STREQ(count->GetNumberEdit()->GetText(), "3");
  count->GetNumberEdit()->SetTextFloat(200.0f);
  count->GetNumberEdit()->Step(1.0f);
  EXPECT_EQ(thing.m_Count, 200);
  Type(count->GetNumberEdit(), "250");
  EXPECT_EQ(thing.m_Count, 250);
  // SetRange replaces the limits with unconverted ones and a fine step.
  count->SetRange(0.0f, 10.0f);
  EXPECT_FLOAT_EQ(count->GetNumberEdit()->GetStep(), 0.1f);
  count->GetNumberEdit()->SetTextFloat(10.0f);
  count->GetNumberEdit()->Step(0.1f);
  EXPECT_EQ(thing.m_Count, 10);

  Type(RowAs<CInt64PropertyEditor>("Big:")->GetNumberEdit(), "123");
  EXPECT_EQ(thing.m_Big, 123);
}

TEST_F(ValueRowsTest, UnitsFollowThePlainFieldAndOrderTheToggles) {
  OpenThing();
  // Plain integer with units: the field, then a label with the units.
  auto* count = RowAs<CIntPropertyEditor>("Count:");
  CJWindow* units = count->GetNumberEdit()->GetNextSibling();
  ASSERT_NE(units, nullptr);
  EXPECT_STREQ(units->GetText(), "Pixels");
  EXPECT_GE(units->GetRect().left, count->GetNumberEdit()->GetRect().right);

  // With units: named toggles, the custom toggle (labelled with the units),
  // the field. Without: the custom toggle (no text), the field, the named
  // toggles.
  auto leftOf = [](CJWindow* a, CJWindow* b) { return a->GetRect().right <= b->GetRect().left; };
  auto* limit = RowAs<CNamedIntPropertyEditor>("Limit:");
  EXPECT_STREQ(limit->GetCustomToggle()->GetText(), "Seconds");
  EXPECT_STREQ(limit->GetNamedToggle(0)->GetText(), "Unlimited");
  EXPECT_TRUE(leftOf(limit->GetNamedToggle(0), limit->GetCustomToggle()));
  EXPECT_TRUE(leftOf(limit->GetCustomToggle(), limit->GetNumberEdit()));
  auto* mode = RowAs<CNamedIntPropertyEditor>("Mode:");
  EXPECT_STREQ(mode->GetCustomToggle()->GetText(), "");
  EXPECT_TRUE(leftOf(mode->GetCustomToggle(), mode->GetNumberEdit()));
  EXPECT_TRUE(leftOf(mode->GetNumberEdit(), mode->GetNamedToggle(0)));
  EXPECT_TRUE(leftOf(mode->GetNamedToggle(0), mode->GetNamedToggle(1)));
}

TEST_F(ValueRowsTest, NamedTogglesStoreTheirValuesAndTheCustomToggleNeverLandsOnAName) {
  auto& thing = OpenThing();
  auto* limit = RowAs<CNamedIntPropertyEditor>("Limit:");
  // The default, 0, is the named value "Unlimited".
  EXPECT_EQ(thing.m_Limit, 0);
  EXPECT_TRUE(limit->GetNamedToggle(0)->IsChecked());
  EXPECT_FALSE(limit->GetCustomToggle()->IsChecked());
  EXPECT_STREQ(limit->GetNumberEdit()->GetText(), "");

  // The custom toggle resets to that default and then stores the minimum.
  limit->GetCustomToggle()->Click();
  EXPECT_EQ(thing.m_Limit, 5);
  EXPECT_STREQ(limit->GetNumberEdit()->GetText(), "5");
  EXPECT_TRUE(limit->GetCustomToggle()->IsChecked());
  EXPECT_FALSE(limit->GetNamedToggle(0)->IsChecked());

  limit->GetNamedToggle(0)->Click();
  EXPECT_EQ(thing.m_Limit, 0);
  EXPECT_STREQ(limit->GetNumberEdit()->GetText(), "");
  EXPECT_TRUE(limit->GetNamedToggle(0)->IsChecked());

  // A typed value is a custom one.
  Type(limit->GetNumberEdit(), "20");
  EXPECT_EQ(thing.m_Limit, 20);
  EXPECT_TRUE(limit->GetCustomToggle()->IsChecked());

  // A default that is no name: the custom toggle restores it.
  auto* mode = RowAs<CNamedIntPropertyEditor>("Mode:");
  EXPECT_TRUE(mode->GetCustomToggle()->IsChecked());
  EXPECT_STREQ(mode->GetNumberEdit()->GetText(), "2");
  mode->GetNamedToggle(0)->Click();
  EXPECT_EQ(thing.m_Mode, -1);
  mode->GetCustomToggle()->Click();
  EXPECT_EQ(thing.m_Mode, 2);
  EXPECT_STREQ(mode->GetNumberEdit()->GetText(), "2");
  // A value set elsewhere shows its toggle.
  thing.m_Mode = 7;
  mode->Refresh();
  EXPECT_TRUE(mode->GetNamedToggle(1)->IsChecked());
  EXPECT_FALSE(mode->GetCustomToggle()->IsChecked());
}

// ---- Check boxes ----

TEST_F(ValueRowsTest, CheckBoxesStoreABytesStateOrOnlyTheirOwnBits) {
  auto& thing = OpenThing();
  auto* visible = RowAs<CBytePropertyEditor>("Visible:");
  EXPECT_FALSE(visible->GetCheckBox()->IsChecked());
  visible->GetCheckBox()->Click();
  EXPECT_EQ(thing.m_Visible, 1);
  visible->GetCheckBox()->Click();
  EXPECT_EQ(thing.m_Visible, 0);

  thing.m_Bits = 0x70 | 4;
  auto* red = RowAs<CBitFlagPropertyEditor>("Red:");
  auto* blue = RowAs<CBitFlagPropertyEditor>("Blue:");
  red->Refresh();
  blue->Refresh();
  EXPECT_FALSE(red->GetCheckBox()->IsChecked());
  EXPECT_TRUE(blue->GetCheckBox()->IsChecked());
  red->GetCheckBox()->Click();
  EXPECT_EQ(thing.m_Bits, 0x70 | 4 | 1);
  blue->GetCheckBox()->Click();
  EXPECT_EQ(thing.m_Bits, 0x70 | 1);
}

TEST_F(ValueRowsTest, ACheckBoxWhoseSetterRefusesReopensTheWindow) {
  auto& thing = OpenThing();
  CPropertyWindow* before = Current();
  auto* locked = RowAs<CBytePropertyEditor>("Locked:");
  locked->GetCheckBox()->Click();
  EXPECT_EQ(thing.m_Locked, 0);
  // The new window shows the value the object kept.
  ASSERT_NE(Current(), before);
  EXPECT_FALSE(RowAs<CBytePropertyEditor>("Locked:")->GetCheckBox()->IsChecked());
  Step();
}

// ---- Points ----

TEST_F(ValueRowsTest, EditingEitherCoordinateStoresBoth) {
  auto& thing = OpenThing();
  auto* where = RowAs<CPointPropertyEditor>("Where:");
  EXPECT_STREQ(where->GetXEdit()->GetText(), "3");
  EXPECT_STREQ(where->GetYEdit()->GetText(), "-7");
  // The field holds what the boxes show, both taken at once.
  thing.m_Where = SIntPoint{100, 100};
  Type(where->GetYEdit(), "5");
  EXPECT_EQ(thing.m_Where.x, 3);
  EXPECT_EQ(thing.m_Where.y, 5);

  auto* aim = RowAs<CFloatPointPropertyEditor>("Aim:");
  EXPECT_STREQ(aim->GetXEdit()->GetText(), "0.5");
  Type(aim->GetXEdit(), "1.25");
  EXPECT_FLOAT_EQ(thing.m_Aim.x, 1.25f);
  EXPECT_FLOAT_EQ(thing.m_Aim.y, 0.0f);
  // The labels come first.
  EXPECT_STREQ(Row("Where:")->GetLabel()->GetText(), "Where:");
}

// ---- Colours ----

TEST_F(ValueRowsTest, ColourBoxesShowTheChannelsAndRefuseValuesPast255) {
  auto& thing = OpenThing();
  auto* tint = RowAs<CColorEditor>("Tint:");
  EXPECT_STREQ(tint->GetRedBox()->GetText(), "10");
  EXPECT_STREQ(tint->GetGreenBox()->GetText(), "20");
  EXPECT_STREQ(tint->GetBlueBox()->GetText(), "30");
  ASSERT_NE(tint->GetAlphaBox(), nullptr);
  EXPECT_STREQ(tint->GetAlphaBox()->GetText(), "255");

  Type(tint->GetRedBox(), "25");
  EXPECT_EQ(thing.m_Tint.red, 25);
  sounds.sounds.clear();
  // One more digit would make 256: refused, the box and the colour keep 25.
  tint->GetRedBox()->GetEditBox()->OnKey('6');
  EXPECT_STREQ(tint->GetRedBox()->GetText(), "25");
  EXPECT_EQ(thing.m_Tint.red, 25);
  EXPECT_EQ(sounds.sounds, std::vector<std::string>{"Player Error.wav"});
  // The arrows stop at 255 as well.
  Type(tint->GetBlueBox(), "255");
  tint->GetBlueBox()->Step(1.0f);
  EXPECT_EQ(thing.m_Tint.blue, 255);
  // Every channel is written with the colour's own rule: the 24-bit copy
  // and the true-colour mark in step.
  Type(tint->GetAlphaBox(), "128");
  EXPECT_EQ(thing.m_Tint.alpha, 128);
  EXPECT_EQ(thing.m_Tint.red24, 25);
  EXPECT_NE(thing.m_Tint.flags & kColorTrueColor, 0u);
}

TEST_F(ValueRowsTest, TheSwatchFollowsTheFieldAndOpensThePickerOnlyOnAnEnabledRow) {
  auto& thing = OpenThing();
  auto* tint = RowAs<CColorEditor>("Tint:");
  CColorSpot* spot = tint->GetSpot();
  EXPECT_STREQ(spot->GetText(), "Color Spot");
  EXPECT_EQ(spot->GetWidth(), CColorSpot::kSize);
  EXPECT_EQ(spot->GetHeight(), CColorSpot::kSize);
  const Rect& r = spot->GetAbsoluteRect();
  const SPoint centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  auto drawnAtCentre = [&] {
    root->DrawAll();
    return frame.GetPixelValue(centre.x, centre.y);
  };
  EXPECT_EQ(drawnAtCentre(), Color(10, 20, 30, 255).packed);
  // A change made anywhere shows at the next draw.
  thing.m_Tint.SetRGBA(200, 100, 0, 255);
  EXPECT_EQ(drawnAtCentre(), Color(200, 100, 0, 255).packed);

  // A left click opens the picker over the field, modal and centred over
  // the property window's parent.
  CPropertyWindow* window = Current();
  EXPECT_FALSE(spot->OnMouseDown(1, centre)) << "not the right button";
  ASSERT_TRUE(spot->OnMouseDown(0, centre));
  auto* picker = dynamic_cast<ColorPickerWindow*>(root->GetFirstChild());
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->IsModal());
  EXPECT_EQ(picker->GetParent(), window->GetParent());
  EXPECT_EQ(picker->GetRect().left, (root->GetWidth() - picker->GetWidth()) / 2);
  EXPECT_EQ(picker->GetSwatch()->GetColour().red, 200) << "bound to the field";
  delete picker;

  // A row made disabled has no action: its swatch ignores the click.
  auto* kind = static_cast<CColorProperty*>(thing.GetClassInfo()->FindProperty("Tint"));
  auto* disabled = new CColorEditor(*kind, kind, window, &thing);
  window->AddProperty(disabled, "Tint again");
  disabled->CreateControls(false);
  EXPECT_FALSE(disabled->GetSpot()->HasCallback());
  EXPECT_FALSE(disabled->GetSpot()->OnMouseDown(0, centre));
  EXPECT_EQ(dynamic_cast<ColorPickerWindow*>(root->GetFirstChild()), nullptr);
  EXPECT_FALSE(disabled->GetRedBox()->IsEnabled());
}

// ---- The clipboard commands over the text form ----

// A row of the "Title" string that takes part in the clipboard commands
// when told to, and counts its refreshes.
class CTextClipboardRow : public CPropertyEditor {
 public:
  CTextClipboardRow(CProperty& descriptor, void* record, bool editable)
      : CPropertyEditor(&descriptor, &descriptor, nullptr, record), m_Editable(editable) {}
  void CreateControls(bool) override {}
  bool OnEvent(CJWindow*, int) override { return false; }
  bool IsEditable() override { return m_Editable; }
  void SetEnabled(bool) override {}
  void Refresh() override { ++refreshes; }
  int refreshes = 0;

 private:
  bool m_Editable;
};

TEST_F(ValueRowsTest, TheSharedClipboardCommandsWorkOnTheTextFormOfEditableRowsOnly) {
  enum Command { kCut, kCopy, kPaste, kDelete };
  struct Case {
    const char* what;
    bool editable;
    const char* value;
    const char* clipboard;  // null: no text
    Command command;
    bool testOnly;
    bool result;
    const char* valueAfter;
    const char* clipboardAfter;  // null: no text
  };
  const Case cases[] = {
      {"copy", true, "Anvil", nullptr, kCopy, false, true, "Anvil", "Anvil"},
      {"copy asked only", true, "Anvil", nullptr, kCopy, true, true, "Anvil", nullptr},
      {"copy of an empty text", true, "", "old", kCopy, false, false, "", "old"},
      {"paste", true, "Anvil", "Bell", kPaste, false, true, "Bell", "Bell"},
      {"paste asked only", true, "Anvil", "Bell", kPaste, true, true, "Anvil", "Bell"},
      {"paste without text", true, "Anvil", nullptr, kPaste, false, false, "Anvil", nullptr},
      {"delete", true, "Anvil", nullptr, kDelete, false, true, "", nullptr},
      {"delete of an empty text", true, "", nullptr, kDelete, false, false, "", nullptr},
      {"cut", true, "Anvil", nullptr, kCut, false, true, "", "Anvil"},
      {"cut asked only", true, "Anvil", nullptr, kCut, true, true, "Anvil", nullptr},
      {"cut of an empty text", true, "", "old", kCut, false, false, "", "old"},
      {"not editable: copy", false, "Anvil", nullptr, kCopy, false, false, "Anvil", nullptr},
      {"not editable: copy asked", false, "Anvil", nullptr, kCopy, true, false, "Anvil", nullptr},
      {"not editable: paste", false, "Anvil", "Bell", kPaste, false, false, "Anvil", "Bell"},
      {"not editable: paste asked", false, "Anvil", "Bell", kPaste, true, false, "Anvil", "Bell"},
      {"not editable: delete", false, "Anvil", nullptr, kDelete, false, false, "Anvil", nullptr},
      {"not editable: cut", false, "Anvil", nullptr, kCut, false, false, "Anvil", nullptr},
      {"not editable: cut asked", false, "Anvil", nullptr, kCut, true, false, "Anvil", nullptr},
  };
  auto& thing = Make<CEditTestThing>();
  CProperty* title = thing.GetClassInfo()->FindProperty("Title");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    thing.m_Title.AssignText(c.value);
    ClearClipboard();
    if (c.clipboard) GetClipboard().SetText(CString(c.clipboard));
    CTextClipboardRow row(*title, &thing, c.editable);
    bool result = false;
    switch (c.command) {
      case kCut:
        result = row.Cut(c.testOnly);
        break;
      case kCopy:
        result = row.Copy(c.testOnly);
        break;
      case kPaste:
        result = row.Paste(c.testOnly);
        break;
      case kDelete:
        result = row.Delete(c.testOnly);
        break;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(thing.m_Title.GetText(), c.valueAfter);
    CString text;
    const bool hasText = GetClipboard().GetText(text);
    EXPECT_EQ(hasText, c.clipboardAfter != nullptr);
    if (hasText && c.clipboardAfter) {
      EXPECT_STREQ(text.GetText(), c.clipboardAfter);
    }
    // A row that changed its value shows it again.
    EXPECT_EQ(row.refreshes > 0, std::string(c.valueAfter) != c.value);
  }
}

TEST_F(ValueRowsTest, TheColourRowTakesClipboardTextThroughItsTextForm) {
  auto& thing = OpenThing();
  auto* tint = RowAs<CColorEditor>("Tint:");
  GetClipboard().SetText(CString("1,2,3,4"));
  ASSERT_TRUE(tint->Paste(false));
  EXPECT_EQ(thing.m_Tint.red, 1);
  EXPECT_EQ(thing.m_Tint.alpha, 4);
  EXPECT_STREQ(tint->GetBlueBox()->GetText(), "3");
  ASSERT_TRUE(tint->Copy(false));
  CString text;
  ASSERT_TRUE(GetClipboard().GetText(text));
  EXPECT_STREQ(text.GetText(), "1,2,3,4");
}

}  // namespace
