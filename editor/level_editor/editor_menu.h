// The level editor's menu bar: "File", "Edit", "Select", "Align" and
// "Help", built by the brick tool palette at its top.
//
// Model
// - Each entry holds a command with the enabling test of its command (the
//   editor's HasSelection, HasEditableSelection, HasEditableMultiple,
//   CanPastePlugIn) or none (always enabled); a disabled entry is shown
//   dimmed and does nothing. The target of the commands is the editor,
//   except the four clipboard entries, which are the palette's (they send
//   the root window's clipboard command to the focused window).
// - Shortcut keys work with Alt held, also while the menus are closed; a
//   key whose character is not in the label is appended to it: "Edit
//   Brick Properties (Enter)", "Edit Level Properties (M)", "Align Left
//   (4)".
// - "Asset Dependency Browser" and "List Browser" open their windows as
//   children of the editor; "Image Browser" opens the object browser
//   "Image Browser" (with the catalog chooser) over the sequences on top of
//   the editor.
// - "Select/Create Round Set" saves the round and opens the "Select Round
//   Set" window; choosing another set opens the editor on that set's first
//   round at the editor's next update.
// - "Editor Documentation" is listed only when the channel setting "Level
//   Editor Documentation URL" (its default included) is not empty, read
//   once when the bar is built. By default it is the game's own page
//   "editor.htm" in the game folder, opened like the manual. Another
//   address comes from an editable file: only "http:", "https:" and
//   "file:" addresses go to the desktop's opener (as one argument, never
//   through a shell); any other is refused with "Player Error.wav", as is
//   an opener that fails.
// - The bar cannot be closed.
//
// Threads: main thread only.
#pragma once

class CBrickToolPalette;
class CJMenuBar;
class CLevelEditor;

// The bar with its five menus, a child of the palette (the caller adds
// it).
CJMenuBar* CreateEditorMenuBar(CBrickToolPalette* palette, CLevelEditor* editor);

// Whether the documentation address may go to the desktop's opener (see
// the model).
bool IsOpenableDocumentationAddress(const char* address);
