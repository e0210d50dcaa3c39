#include "ui/ui_context.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/localization.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/window/window.h"

// The toolkit's texts keep their English text and notes, and each is in the
// localization table's list of literals, where the loader translates it.
TEST(UiContext, TextsAreRegisteredLiteralsWithTheirEnglishText) {
  const struct {
    UiText id;
    const char* english;
  } kTexts[] = {{UiText::kOk, "OK"},
                {UiText::kClass, "Class:"},
                {UiText::kLocation, "Location:"},
                {UiText::kCancel, "Cancel"},
                {UiText::kNoFolder, "Folder does not exist.  Would you like to create a new folder named"},
                {UiText::kClose, "Close"},
                {UiText::kLanguageName, "English"}};
  CLocalizedStringList& literals = CLocalizationTable::GetLiterals();
  for (const auto& text : kTexts) {
    CLocalizedString& literal = UiLiteral(text.id);
    EXPECT_STREQ(literal.GetEnglishText(), text.english);
    const char* note = nullptr;
    for (uint32_t i = 0; i < literals.GetCount(); ++i)
      if (literals[i].literal == &literal) note = literals[i].note;
    ASSERT_NE(note, nullptr) << text.english << " is not registered";
    if (text.id == UiText::kLanguageName)
      EXPECT_EQ(std::string(note).rfind("In the following line, do not localize the word English.", 0), 0u);
    else
      EXPECT_STREQ(note, "");
  }
}

// A context made over another starts with the toolkit's defaults and gives
// the outer one's settings back when it is dropped.
TEST(UiContext, StackedContextStartsFreshAndGivesTheOuterSettingsBack) {
  CUiContext outer;
  CJWindow::SetKeyboardNavigation(true);
  CJEditBox::SetInsertMode(false);
  {
    CUiContext inner;
    EXPECT_EQ(&CUiContext::Current(), &inner);
    EXPECT_FALSE(CJWindow::GetKeyboardNavigation());
    EXPECT_TRUE(CJEditBox::IsInsertMode());
    EXPECT_EQ(CJWindow::GetDefaultFont(), nullptr);
    CJEditBox::SetInsertMode(true);
  }
  EXPECT_EQ(&CUiContext::Current(), &outer);
  EXPECT_TRUE(CJWindow::GetKeyboardNavigation());
  EXPECT_FALSE(CJEditBox::IsInsertMode());
}
