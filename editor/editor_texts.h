// The level editor's user-visible texts: one table per editor context,
// built like the shell's (shell/shell_texts.h): a constant list of English
// texts and translator notes, a CLocalizedString per row owned by the
// editor context (editor/editor_context.h), which the program makes before
// the application loads "Local.txt".
//
// Threads: main thread only.
#pragma once

#include <cstddef>

#include "shell/shell_texts.h"

// The editor's texts by the file that shows them.
enum class EditorText : int {
  // editor/level_editor/editor_menu.cpp
  kMenuOpenDocumentCaption,
  // editor/level_editor/side_windows/round_list_window.cpp
  kRoundListTitle,
  kRoundListNumberColumn,
  kRoundListCheckPointColumn,
  kRoundListNameColumn,
  kRoundListEnvironmentColumn,
  kCount
};

using CEditorTextTable = CLocalizedTextTable<static_cast<std::size_t>(EditorText::kCount)>;

// The constant list the editor's table is built from.
extern const LocalizedTextRow kEditorTextRows[static_cast<std::size_t>(EditorText::kCount)];

// The text of the current editor context: English until a translation is
// loaded into it.
const CLocalizedString& GetEditorText(EditorText id);
