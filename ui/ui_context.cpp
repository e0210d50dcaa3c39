#include "ui/ui_context.h"

#include <cstddef>
#include <iterator>

#include "foundation/text/localized_text_table.h"
#include "ui/skin_catalog.h"
#include "ui/typed_words.h"
#include "ui/window/appearance/classic_theme.h"

namespace {

constexpr int Id(UiText text) { return static_cast<int>(text); }

// The rows stay in the order of the ids (checked below); texts and notes are
// the keys of the translation file and change only with it.
constexpr LocalizedTextRow kRows[] = {
    {Id(UiText::kOk), "OK", nullptr},
    {Id(UiText::kClass), "Class:", nullptr},
    {Id(UiText::kLocation), "Location:", nullptr},
    {Id(UiText::kName), "Name:", nullptr},
    {Id(UiText::kExtension), "Extension:", nullptr},
    {Id(UiText::kSave), "Save", nullptr},
    {Id(UiText::kCancel), "Cancel", nullptr},
    {Id(UiText::kError), "Error", nullptr},
    {Id(UiText::kFileExists), "Can not create file.  File with same name already exists.", nullptr},
    {Id(UiText::kNoName), "You must specify a file name.", nullptr},
    {Id(UiText::kNoFolder), "Folder does not exist.  Would you like to create a new folder named", nullptr},
    {Id(UiText::kFolderFailed), "Could not create folder", nullptr},
    {Id(UiText::kCreateFolder), "Create Folder", nullptr},
    {Id(UiText::kClose), "Close", nullptr},
    {Id(UiText::kLanguageName), "English",
     "In the following line, do not localize the word English. Instead, replace English "
     "with the name of the local language."},
};

static_assert(FirstRowOutOfPlace(kRows) == static_cast<size_t>(UiText::kCount),
              "each row of the toolkit's texts names its UiText, in their order");

// Registered with the localization table at static initialisation, as
// every literal is.
CLocalizedTextTable<std::size(kRows)> g_Texts(kRows);

}  // namespace

CLocalizedString& UiLiteral(UiText text) { return g_Texts[static_cast<size_t>(text)]; }

CUiContext::CUiContext() = default;

CUiContext::~CUiContext() {
  // The skins first: a window they made may still lean on the classic theme.
  m_Skins.reset();
  m_ClassicTheme.reset();
  m_TypedWords.reset();
}

CSkinCatalogue& CUiContext::Skins() {
  if (!m_Skins) m_Skins.reset(new CSkinCatalogue);
  return *m_Skins;
}

CTypedWordList& CUiContext::TypedWords() {
  if (!m_TypedWords) m_TypedWords = std::make_unique<CTypedWordList>();
  return *m_TypedWords;
}

CJWindowClassicTheme& CUiContext::ClassicTheme() {
  if (!m_ClassicTheme) m_ClassicTheme = std::make_unique<CJWindowClassicTheme>();
  return *m_ClassicTheme;
}
