#include "ui/ui_context.h"

#include "ui/skin_catalog.h"
#include "ui/typed_words.h"
#include "ui/window/appearance/classic_theme.h"

namespace {

// In the order of the UiText ids; registered with the localization table
// at static initialisation, as every literal is.
CLocalizedString g_Texts[static_cast<int32_t>(UiText::kCount)] = {
    {"OK", nullptr},
    {"Class:", nullptr},
    {"Location:", nullptr},
    {"Name:", nullptr},
    {"Extension:", nullptr},
    {"Save", nullptr},
    {"Cancel", nullptr},
    {"Error", nullptr},
    {"Can not create file.  File with same name already exists.", nullptr},
    {"You must specify a file name.", nullptr},
    {"Folder does not exist.  Would you like to create a new folder named", nullptr},
    {"Could not create folder", nullptr},
    {"Create Folder", nullptr},
    {"Close", nullptr},
    {"English",
     "In the following line, do not localize the word English. Instead, replace English "
     "with the name of the local language."},
};

}  // namespace

CLocalizedString& UiLiteral(UiText text) { return g_Texts[static_cast<int32_t>(text)]; }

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
