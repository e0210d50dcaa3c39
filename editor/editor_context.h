// The level editor's state: one object that owns what the editor keeps
// between calls, made and dropped as a unit.
//
// Model
// - A CEditorContext owns the editor's texts, the open level editor and the
//   polygon tool's maker installed on it, the property windows' current
//   window, history, scroll guard and band shade, the image browser's
//   dependency opener and the object clipboard.
// - The program makes one in `main` after the shell's context, before the
//   application starts; a test fixture makes a fresh one and drops it at its
//   end.
// - Made, found and stacked as every layer's context is
//   (platform/layer_context.h). The editor's accessors
//   (CLevelEditor::GetInstance, CPropertyWindow::GetHistory,
//   CObjectClipboard::GetInstance, GetEditorText ...) answer from the
//   current one.
// - Windows are owned by the window tree; the context only points at them.
//   Dropping it drops the history and the clipboard's object.
// - The level editor's view flag (set around every rebuild of the
//   playfield) and its overlay's animation counter are here too.
// - Outside stay the editor's own objects that lower layers reach for the
//   whole process: the maker of property rows the objects layer calls and
//   the list of live property windows that deletions at exit still ask.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "editor/browsers/image_browser.h"
#include "editor/editor_texts.h"
#include "editor/level_editor/level_editor.h"
#include "platform/layer_context.h"

class CObject;
class CObjectClipboard;
class Palette;
class PropertyWindowHistory;
class CPropertyWindow;

class CEditorContext : public CLayerContext<CEditorContext> {
 public:
  static constexpr char kLayerName[] = "editor";
  CEditorContext();
  ~CEditorContext();

  // ---- Texts ----
  CEditorTextTable m_Texts;

  // ---- The level editor ----
  struct LevelEditor {
    CLevelEditor* instance = nullptr;  // the open editor window
    CLevelEditor::PolygonToolMaker polygonToolMaker = nullptr;
    // Set to 1 around every rebuild of the playfield by the editor.
    uint8_t viewFlag = 0;
    int32_t tick = 0;  // the overlay's animation counter, one more every update
  } m_LevelEditor;

  // ---- Property windows ----
  struct PropertyWindows {
    CPropertyWindow* current = nullptr;
    std::unique_ptr<PropertyWindowHistory> history;  // built on first use
    bool followingScroll = false;                    // a page's bar is being re-laid
    // The band shade's remap table for the game palette's colours.
    std::unique_ptr<Palette> bandShade;
    uint8_t bandShadeColours[768] = {};
    // The owners the level editor opened on, by owner: their file's name
    // and the hash of their text as last known to be in that file
    // (CPropertyWindow::NoteOwnerOnDisk).
    struct OwnerOnDisk {
      std::string file;
      size_t text = 0;
    };
    std::unordered_map<const CObject*, OwnerOnDisk> ownersOnDisk;
  } m_PropertyWindows;

  // ---- Browsers and the clipboard ----
  CImageBrowser::DependencyBrowserOpener m_DependencyOpener = nullptr;
  std::unique_ptr<CObjectClipboard> m_Clipboard;  // built on first use
};
