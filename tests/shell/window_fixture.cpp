/*
 * Builds the surroundings in which window tests run without a real display, and drives the
 * application the way a player would. A test first resets the global state, then writes its data,
 * then opens the window system over a 16-bit frame and a font whose glyphs are filled blocks.
 * After that the input helpers put events into the shared mouse and keyboard and advance the
 * application by fixed steps, since the events are handled in its update. The devices, screen and
 * toolkit globals are shared by the whole process, so they are reset both before and after a test.
 */
#include "tests/shell/window_fixture.h"

#include <cstring>

#include "app/application/window_toolkit.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/sound_list.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/fonts/font_files.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_context.h"
#include "graphics/images/tga_file_io.h"
#include "platform/null/null_backend.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "tests/app/app_state.h"
#include "tests/shell/shell_engine.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/toolkit_link.h"

namespace testsupport {

// ---- The block font ----

CBlockFont::CBlockFont(int32_t cellWidth) : m_CellWidth(cellWidth) {
  SetHeightWithoutDescenders(kBlockFontHeight);
  SetBlitTypeIndex(kBlitTypeTransparentMask);
  m_PointSize = static_cast<float>(kBlockFontHeight);
}

CFrame* CBlockFont::GetGlyph(uint32_t code) {
  if (code > 0xFF) return nullptr;
  if (CFrame* cached = GetCachedGlyph(code)) return cached;
  auto* glyph = new CFrame;
  // The cell is 8 rows high and row 0 stays clear, which gives the 7-pixel block. With a cell
  // width of 6, each filled row gets (6 - 1) * 4 = 20 bytes of 0xFF, leaving the last column clear
  // as the gap between letters.
  glyph->Create(m_CellWidth, 8, 32);
  glyph->FillBytes(0);
  if (code != ' ') {
    for (int32_t y = 1; y < 8; ++y)
      std::memset(glyph->GetPixels() + glyph->GetRowOffsets()[y] * 4, 0xFF, (m_CellWidth - 1) * 4);
  }
  // Filtering comes before the glyph is entered, so later calls get the filtered frame from the
  // cache and the filters run once per glyph.
  ApplyGlyphFilters(*glyph);
  SetGlyphEntry(code, glyph);
  return glyph;
}

void WritePicture(const std::string& path, int32_t width, int32_t height, uint8_t blue, uint8_t green, uint8_t red) {
  CFrame frame;
  frame.Create(width, height, 32);
  for (int32_t i = 0; i < width * height; ++i) {
    uint8_t* pixel = frame.GetPixels() + 4 * i;
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
    pixel[3] = 255;
  }
  // A failed assertion returns from this function only; the calling set-up carries on.
  ASSERT_TRUE(WriteTGAFile(frame, path.c_str(), 0x20 | 3)) << path;
}

const char kBlueFaceSkin[] =
    "CJWindowAlphaTheme\r\n{\r\n"
    "\tOptions=CAlphaSkinData\r\n\t{\r\n"
    "\t\tSpace Between Controls=4\r\n"
    "\t\tMargin=6\r\n"
    "\t\tWindow Border=CClassicSkinBorder\r\n\t\t{\r\n"
    "\t\t\tBackground Color=16,32,96,255\r\n"
    "\t\t\tTop Outer Color=200,200,255,255\r\n"
    "\t\t\tTop Inner Color=200,200,255,255\r\n"
    "\t\t\tBottom Inner Color=0,0,32,255\r\n"
    "\t\t\tBottom Outer Color=0,0,32,255\r\n"
    "\t\t}\r\n"
    "\t}\r\n}\r\n";

void UnlinkWindowToolkit() { SetWindowToolkitLink(nullptr); }

// ---- Set-up and tear-down ----

void ShellWindowTestBase::StartFresh() {
  SetUpShellEngine();
  apptest::FreshAppEntry();
  apptest::FreshAppScreen();
  platform::ResetNullScreen();
  platform::ClearNullEvents();
  apptest::FreshAppShutdown();
  // The next listing reads this case's folder, whatever an earlier case listed.
  CGraphicsContext::Current().m_Registries.fontFilesListed = false;
  CJWindow::ResetGlobals();
  ResetInputDevices();
  SetFrameCompression(false);
}

void ShellWindowTestBase::OpenWindowSystem(const std::function<CGameBase*()>& make) {
  // With the toolkit's link the application builds a real root window.
  InstallWindowToolkit();
  // The callback must also store the application where Application() finds it, because the helpers
  // below reach it that way.
  CGameBase* application = make();
  SetScreenBitDepth(16);
  m_Font = std::make_unique<CBlockFont>(m_Layout.glyphWidth);
  m_Screen.Create(m_Layout.width, m_Layout.height, 16);
  m_Screen.FillBytes(0);
  application->InitWindowSystem(&m_Screen, &GetFrameList(), nullptr, m_Font.get(), nullptr);
  ASSERT_NE(application->GetScreenWindow(), nullptr);
}

void ShellWindowTestBase::EndFresh() {
  apptest::FreshAppEntry();
  apptest::FreshAppScreen();
  platform::ResetNullScreen();
  CJWindow::ResetGlobals();
  ResetInputDevices();
  SetFrameCompression(true);
}

void ShellWindowTestBase::ResetInputDevices() const {
  CMouse& mouse = GetMouse();
  mouse.ReleaseButtons(0xFF);
  // The results of this call and the next are dropped: they are made to use up clicks and wheel
  // turns left waiting by an earlier test.
  mouse.WasDoubleClicked(0xFF);
  mouse.TakeWheelClicks();
  mouse.UpdatePosition(m_Layout.restX, m_Layout.restY);
  mouse.SetCursorSequence(nullptr, true, false);
  mouse.LeaveSystemCursorMode();
  mouse.SetCursorVisible(true);
  GetKeyboard().Reset();
  // The keyboard's reset does not release Shift, and a Shift left down would change later tests.
  // Both releases come before the input step is ended, so they belong to the step being closed.
  for (int code : {kLeftShiftKey, kRightShiftKey}) GetKeyboard().OnKeyUp(code);
  GetKeyboard().EndInputStep();
}

// ---- The running application ----

void ShellWindowTestBase::Step(int count) {
  for (int i = 0; i < count; ++i) Application()->Update(kWindowTestStep);
}

void ShellWindowTestBase::Draw() { Application()->DrawJWindows(); }

// Gives "" both when the front window is no message box and when the box has no text.
std::string ShellWindowTestBase::FrontMessageText() const {
  CJMessageBox* box = Front<CJMessageBox>();
  if (!box) return std::string();
  std::string text = box->GetLabel()->GetText();
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Counts the root's direct children only; controls inside a window are not included.
int ShellWindowTestBase::OpenWindows() const {
  int count = 0;
  for (CJWindow* child = Root()->GetFirstChild(); child; child = child->GetNextSibling()) ++count;
  return count;
}

void ShellWindowTestBase::CloseWindows() {
  // The loop below takes the first child afresh each time, so it relies on Close removing the
  // window from the root.
  if (!Application() || !Root()) return;
  while (CJWindow* child = Root()->GetFirstChild()) child->Close();
}

void ShellWindowTestBase::Click(CJWindow* window, int button) {
  ASSERT_NE(window, nullptr);
  const Rect& visible = window->GetVisibleRect();
  ASSERT_FALSE(visible.IsEmpty()) << "the window cannot be seen: " << window->GetText();
  // The visible part is used, so a partly covered or clipped window is still hit. Edges 100 and
  // 201 give x = 150.
  ClickAt((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2, button);
}

void ShellWindowTestBase::ClickAt(int32_t x, int32_t y, int button) {
  CMouse& mouse = GetMouse();
  mouse.UpdatePosition(x, y);
  // Button 1 becomes mask 2. The step between press and release lets the application see the
  // button down before it goes up.
  mouse.PressButtons(1 << button);
  Step();
  mouse.ReleaseButtons(1 << button);
  Step();
}

void ShellWindowTestBase::Type(int character) {
  GetKeyboard().PutCharacter(character);
  Step();
}

uint32_t ShellWindowTestBase::Plays(const char* name) {
  const int32_t index = GetSoundList().SoundReFinding(name);
  // An unknown name counts as 0 plays, so a misspelled name passes a check for silence.
  return index < 0 ? 0 : GetSoundList().GetItemUsage(static_cast<uint32_t>(index)).m_TotalUses;
}

}  // namespace testsupport
