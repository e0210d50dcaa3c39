// CUiContext: the state of the window toolkit.
//
// Model
// - One context holds the toolkit's settings (default font, theme, bevel
//   size, the window catalogs the application names), its drawing
//   resources (window textures, bevel shades, cursors, the scroll track's
//   shade table), the input switches (keyboard navigation, level editor
//   open, insert mode), the window placement file, the current screen
//   window, the classic theme, the typed word list (whose handler leaves
//   the keyboard with it), the skin catalogue with its loaded skins
//   (which leaves the catalog registry when the context is dropped) and
//   the profiler section of a window's update.
// - Made, found and stacked as every layer's context is
//   (platform/layer_context.h).
// - Left outside, as process-wide data: the registered message type of the
//   border painters, the toolkit link the application holds, and the texture
//   filter class records hold.
// - The toolkit's localized texts are one static table of literals, built
//   at static initialisation like every literal, so the localization
//   loader finds and translates them before any context exists.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/system/profiler.h"
#include "foundation/text/localization.h"
#include "foundation/text/string.h"
#include "graphics/colour/palette.h"
#include "platform/layer_context.h"

class CFont;
class CFrame;
class CFrameCatalog;
class CJWindowClassicTheme;
class CScreenWindow;
class CSequence;
class CSkinCatalogue;
class CSkinTheme;
class CTypedWordList;

// ---- Localized texts ----
enum class UiText : int32_t {
  kOk,             // message box
  kClass,          // new object dialog
  kLocation,       // save dialog ...
  kName,
  kExtension,
  kSave,
  kCancel,
  kError,
  kFileExists,
  kNoName,
  kNoFolder,
  kFolderFailed,
  kCreateFolder,   // ... save dialog
  kClose,          // frame window
  kLanguageName,   // names the table's language; nothing reads it
  kCount
};
// The literal of a text (its translation once one is loaded).
CLocalizedString& UiLiteral(UiText text);

class CUiContext : public CLayerContext<CUiContext> {
 public:
  static constexpr char kLayerName[] = "ui";
  CUiContext();
  ~CUiContext();

  // ---- Toolkit settings ----
  static constexpr int kBevelNotComputed = 255;
  struct Settings {
    CFont* defaultFont = nullptr;
    CSkinTheme* defaultTheme = nullptr;
    CFrameCatalog* listIcons = nullptr;
    CFrameCatalog* windowTextures = nullptr;
    int defaultBevelSize = kBevelNotComputed;  // until the first window computes it
    bool drawingResourcesMade = false;
    CString placementFile;  // empty: nothing is read or written
  } m_Settings;

  // ---- Drawing resources ----
  static constexpr int kCursorCount = 24;  // entry 0 is the default cursor
  struct Drawing {
    bool resourcesMade = false;
    CFrame* windowTexture = nullptr;
    CFrame* inactiveWindowTexture = nullptr;
    CFrame* titleTile = nullptr;
    CFrame* inactiveTitleTile = nullptr;
    // The 8-bit bevel shades, built when an 8-bit display needs them.
    Palette shades[4];
    bool shadesMade = false;
    const CSequence* cursors[kCursorCount] = {};
    // The scroll track's remap of the game palette and the colours it was
    // built from.
    Palette trackShade;
    uint8_t trackShadeColours[768] = {};
    bool trackShadeBuilt = false;
  } m_Drawing;

  // ---- Input switches ----
  struct Input {
    bool keyboardNavigation = false;
    bool levelEditorOpen = false;
    bool insertMode = true;  // edit boxes
  } m_Input;

  // ---- Current objects ----
  CScreenWindow* m_ScreenWindow = nullptr;  // the first one made, until it goes
  CJWindowClassicTheme& ClassicTheme();     // made on first use
  CSkinCatalogue& Skins();                  // CSkinCatalogue::GetInstance(); made on first use
  CTypedWordList& TypedWords();             // GetTypedWordList(); made on first use
  // The empty text answered for rows that do not exist.
  const CString m_EmptyText;

  // ---- Profiler section (foundation/system/profiler.h) ----
  ProfileSection m_WindowUpdateSection{"JWindow_Update"};  // a window's update pass

 private:
  std::unique_ptr<CJWindowClassicTheme> m_ClassicTheme;
  std::unique_ptr<CSkinCatalogue> m_Skins;
  std::unique_ptr<CTypedWordList> m_TypedWords;
};
