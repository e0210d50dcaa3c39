#include "editor/editor_texts.h"

#include "editor/editor_context.h"

namespace {

constexpr int Id(EditorText text) { return static_cast<int>(text); }

}  // namespace

// The rows stay in the order of the ids (checked below); texts and notes are
// the keys of the localization file and change only with it.
constexpr LocalizedTextRow kEditorTextRows[] = {
    // editor/level_editor/editor_menu.cpp
    {Id(EditorText::kMenuOpenDocumentCaption), "Documentation",
     "Caption of the box that says a document could not be opened"},
    // editor/level_editor/side_windows/round_list_window.cpp
    {Id(EditorText::kRoundListTitle), "Rounds", nullptr},
    {Id(EditorText::kRoundListNumberColumn), "#", "Number sign used for level number or round number"},
    {Id(EditorText::kRoundListCheckPointColumn), "CP", "Check Point"},
    {Id(EditorText::kRoundListNameColumn), "Name", nullptr},
    {Id(EditorText::kRoundListEnvironmentColumn), "Environment", nullptr},
};

static_assert(FirstRowOutOfPlace(kEditorTextRows) == static_cast<std::size_t>(EditorText::kCount),
              "each row of kEditorTextRows names its EditorText, in their order");

const CLocalizedString& GetEditorText(EditorText id) {
  return CEditorContext::Current().m_Texts[static_cast<std::size_t>(id)];
}
