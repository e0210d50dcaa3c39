// The application's frame: the static background behind everything, the
// screen-update frame in front, and the order of one draw.
#include <algorithm>

#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "foundation/system/profiler.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/playfield.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color.h"
#include "graphics/fonts/font.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/screen_message.h"
#include "graphics/proxies/proxy_frame.h"
#include "shell/demo_recorder.h"
#include "shell/game_application/application_shell.h"
#include "shell/game_application/game_application.h"
#include "shell/game_application/start_up/typed_codes.h"
#include "shell/scoreboard/advertisement_channel.h"
#include "shell/scoreboard/scoreboard_drawing.h"
#include "shell/scoreboard/ui_layout.h"
#include "shell/settings/ini_section.h"
#include "shell/shell_context.h"

namespace {

constexpr const char kScoreBoardFrame[] = "Score Board Frame";
constexpr const char kVersionFont[] = "Small Blue";
constexpr int32_t kVersionRightMargin = 6;
constexpr int32_t kVersionBottomLift = 2;

// Only the playing state counts. Draw uses this to show the recorded display in place of the live
// playfield, scoreboard and overlays.
bool IsDemoPlaying() { return CDemoRecorder::GetInstance().GetState() == CDemoRecorder::kPlaying; }

BlitType* BlitTypeOf(int32_t index) { return GetBlitTypeList().GetValue(index); }

// An empty font catalog gives null without asking for an item, so a caller must test the result
// before drawing with it.
CFont* FontOrNull(int32_t index) {
  CFontCatalog& fonts = GetFontList();
  return fonts.GetCount() > 0 ? fonts.GetItem(index) : nullptr;
}

// The font is used unchecked, so the caller has to rule out null first, as DrawScoreBoardFrame
// does. The text drawn is the translated half of the pair.
void DrawLabel(CFrameInterface& frame, CFont* font, const CStringPair& label, const SIntPoint& position) {
  font->DrawText(frame, position.x, position.y, label.translation, kJustifyRight, 0);
}

}  // namespace

// ---- The dirty rectangle ----------------------------------------------------------

void CGameApplication::InvalidateRect(const Rect& rect) { UnionRect(&m_DirtyRect, rect); }

// Nothing is painted here. The whole static background is marked dirty, and the next PresentScreen
// repaints it, so several calls before one draw cost a single repaint.
void CGameApplication::InvalidateScreen() {
  Rect bounds;
  m_StaticBackground.GetBounds(&bounds);
  InvalidateRect(bounds);
}

// Repaints the dirty part of the static background from back to front, then passes the same
// rectangle to the screen-update frame. It has to run before the restore step in Draw, which takes
// its pixels from this background.
void CGameApplication::PresentScreen() {
  // A rectangle without width waits for a later union to widen it.
  if (m_DirtyRect.right == m_DirtyRect.left) return;
  if (!m_ScreenUpdateFrame.GetBackgroundFrame()) m_ScreenUpdateFrame.SetBackgroundFrame(&m_StaticBackground);

  // The clip keeps the painters below inside the dirty rectangle, so they can draw their full
  // picture while pixels outside it stay as they were.
  CClippedProxyFrame background(&m_StaticBackground);
  background.SetClipRect(&m_DirtyRect);
  // FillRect gets a copy, because the clip refers to m_DirtyRect itself and the rectangle is
  // needed once more at the end.
  Rect fill = m_DirtyRect;
  const Color black(0, 0, 0, 255);
  background.FillRect(&fill, &black);
  m_Playfield->DrawStaticBackground(background);
  if (m_Playfield->m_ShowScoreboard) DrawScoreBoardFrame(background);
  if (m_State == kMainMenu) {
    CFont* font = GetFontList().GetItem(GetFontList().FindOrFail(kVersionFont));
    if (font) {
      const CString line = GetVersionLine();
      const int32_t height = m_StaticBackground.GetHeight();
      // With a height of 480 and a point size of 12, the line starts at 480 - 12 + 2 = 470.
      int32_t y = height - font->GetPointSize() + kVersionBottomLift;
      // A face whose glyphs reach further down than its point size would
      // lose its lowest rows at the screen's edge: the line is lifted until
      // its lowest glyph row is the last row of the screen.
      int32_t below = 0;
      for (const char* c = line.GetText(); *c; ++c) {
        // The cast keeps characters above 127 from turning into negative glyph numbers where char
        // is signed. Characters without a glyph do not count towards the depth.
        if (const CFrame* glyph = font->GetGlyphOrNull(static_cast<uint8_t>(*c)))
          below = std::max(below, glyph->GetYOffset() + glyph->GetHeight());
      }
      // Continuing the example, a lowest glyph row of 14 would end at 484, past 480, so y becomes
      // 466.
      if (y + below > height) y = height - below;
      font->DrawText(background, m_StaticBackground.GetWidth() - kVersionRightMargin, y, line, kJustifyRight, 0);
    }
  }

  // The tiles are marked only after the background is repainted. Emptying the rectangle afterwards
  // makes the next call return early until something is invalidated again.
  m_ScreenUpdateFrame.InvalidateRect(&m_DirtyRect);
  m_DirtyRect = Rect{0, 0, 0, 0};
}

// The order is the layering: the advertisement goes down first, the board is blitted over it
// through its transparent mask, and the labels come last.
void CGameApplication::DrawScoreBoardFrame(CFrameInterface& frame) {
  CScoreBoardLayout* layout = GetScoreBoardLayout();
  if (m_AdvertisementChannel) m_AdvertisementChannel->Draw(frame);
  CFrameCatalog& frames = GetFrameList();
  if (CFrame* board = frames.GetItem(frames.FindOrFail(kScoreBoardFrame)))
    frame.BlitAt(*board, 0, 0, BlitTypeOf(kBlitTypeTransparentMask));
  // Without a layout or a label font the board and the advertisement are still drawn, and only the
  // labels are left out.
  if (!layout) return;
  CFont* font = FontOrNull(layout->m_LabelFont);
  if (!font) return;
  DrawLabel(frame, font, layout->m_TimeLabel, layout->m_TimeLabelPosition);
  DrawLabel(frame, font, layout->m_ScoreLabel, layout->m_ScoreLabelPosition);
  DrawLabel(frame, font, layout->m_SpeedLabel, layout->m_SpeedLabelPosition);
  DrawLabel(frame, font, layout->m_BallsLabel, layout->m_BallsLabelPosition);
  DrawLabel(frame, font, layout->m_CoinsLabel, layout->m_CoinsLabelPosition);
  DrawLabel(frame, font, layout->m_CoinsOnLevelLabel, layout->m_CoinsOnLevelLabelPosition);
}

// ---- Draw -------------------------------------------------------------------------

bool CGameApplication::Draw() {
  // Nothing is drawn into frames resource loading has not made yet.
  if (!m_FramesCreated) return CGameBase::Draw();

  // Each step below builds on the one before: background repaired, old tiles restored, new picture
  // drawn, changes copied to the screen, buffer advanced.
  CScreenFrame& screen = *GetScreenFrame();
  // While a fade runs, every frame is redrawn in full. The flag adds one more full redraw after
  // the level is back at 1.0, so no faded pixels stay behind.
  if (screen.GetFadeLevel() != 1.0f) {
    m_FadeWasRunning = true;
    RunDrawStep(DrawStep::kInvalidateForFade);
  } else if (m_FadeWasRunning) {
    m_FadeWasRunning = false;
    RunDrawStep(DrawStep::kInvalidateForFade);
  }
  // The count is the back buffers plus the visible one, so two back buffers give 3. A change means
  // the recorded per-buffer state no longer fits.
  if (screen.GetBackBufferCount() + 1 != m_LastBufferCount) RunDrawStep(DrawStep::kInvalidateForBuffers);
  RunDrawStep(DrawStep::kPresentScreen);
  RunDrawStep(DrawStep::kRestoreTiles);
  RunDrawStep(DrawStep::kCursorVisibility);
  RunDrawStep(DrawStep::kBeginTiming);
  RunDrawStep(DrawStep::kPlayDemoFrame);
  if (IsDemoPlaying()) {
    RunDrawStep(DrawStep::kPlaybackDisplay);
  } else {
    RunDrawStep(DrawStep::kPlayfield);
    if (m_Playfield->m_ShowScoreboard) RunDrawStep(DrawStep::kScoreboard);
    RunDrawStep(DrawStep::kPlayfieldOverlays);
  }
  RunDrawStep(DrawStep::kScreenMessage);
  RunDrawStep(DrawStep::kEndDemoFrame);
  RunDrawStep(DrawStep::kWindows);
  RunDrawStep(DrawStep::kCursor);
  RunDrawStep(DrawStep::kCopyToScreen);
  const bool shown = RunDrawStep(DrawStep::kBaseDraw);
  // The buffer advances only when the base really showed the frame; otherwise the next draw goes
  // on with the same buffer.
  if (shown) RunDrawStep(DrawStep::kNextBuffer);
  return shown;
}

// Only the base draw step returns a meaningful result. The other steps end in false, which Draw
// ignores.
bool CGameApplication::RunDrawStep(DrawStep step) {
  switch (step) {
    case DrawStep::kInvalidateForFade:
      m_ScreenUpdateFrame.InvalidateAll();
      break;
    case DrawStep::kInvalidateForBuffers:
      // Storing the new count first keeps Draw from asking for this step again on the next frame.
      m_LastBufferCount = GetScreenFrame()->GetBackBufferCount() + 1;
      m_ScreenUpdateFrame.SetBufferCount(m_LastBufferCount);
      m_ScreenUpdateFrame.InvalidateAll();
      break;
    case DrawStep::kPresentScreen:
      PresentScreen();
      break;
    case DrawStep::kRestoreTiles: {
      // Restoring the dirty tiles also takes away the cursor drawn in the
      // frame before.
      ProfileScope scope(CShellContext::Current().m_ErasingMouseSection);
      m_ScreenUpdateFrame.Clear();
      break;
    }
    case DrawStep::kCursorVisibility:
      GetMouse().SetCursorVisible(IsWindowOpen(0));
      break;
    case DrawStep::kBeginTiming:
      BeginDrawTiming();
      break;
    case DrawStep::kPlayDemoFrame:
      CDemoRecorder::GetInstance().PlayFrame();
      break;
    case DrawStep::kPlaybackDisplay:
      if (m_Display) m_Display->Draw(m_ScreenUpdateFrame);
      break;
    case DrawStep::kPlayfield:
      m_Playfield->Draw(m_ScreenUpdateFrame);
      break;
    case DrawStep::kScoreboard: {
      ProfileScope scope(CShellContext::Current().m_DrawSections.scoreBoard);
      CScoreBoardLayout* layout = GetScoreBoardLayout();
      if (!layout) break;
      // The readings are gathered anew for each draw. The title and its offset come from
      // UpdateRoundTitle and ScrollRoundTitle, while the points and game values are read from the
      // playfield and the current game.
      ScoreBoardReadings readings;
      readings.roundTitle = m_RoundTitle;
      readings.roundTitleOffset = m_RoundTitleOffset;
      readings.pointsDisplayMultiplier = GetPointsDisplayMultiplier();
      ReadScoreBoardValues(*m_Playfield, m_Shell->GetCurrentGame(), readings);
      DrawScoreBoard(m_ScreenUpdateFrame, ScoreBoardLook::FromLayout(*layout), readings, m_Flashes, m_Display.get());
      break;
    }
    case DrawStep::kPlayfieldOverlays:
      m_Playfield->DrawOverlays(m_ScreenUpdateFrame);
      break;
    case DrawStep::kScreenMessage: {
      ProfileScope scope(CShellContext::Current().m_DrawSections.screenMessage);
      GetScreenMessage().Draw(m_ScreenUpdateFrame);
      break;
    }
    case DrawStep::kEndDemoFrame:
      // The demo frame ends before the windows and the cursor are drawn, so those two steps fall
      // outside it.
      CDemoRecorder::GetInstance().EndFrame();
      break;
    case DrawStep::kWindows:
      DrawJWindows();
      break;
    case DrawStep::kCursor:
      GetMouse().DrawCursor(m_ScreenUpdateFrame);
      break;
    case DrawStep::kCopyToScreen: {
      ProfileScope scope(CShellContext::Current().m_DrawSections.copyToScreen);
      CScreenFrame& screen = *GetScreenFrame();
      // The screen stays locked only for the copy, and has to be unlocked before the base draw
      // step that follows.
      screen.Lock();
      m_ScreenUpdateFrame.CopyChangesTo(screen, BlitTypeOf(kBlitTypeNormal));
      screen.Unlock();
      break;
    }
    case DrawStep::kBaseDraw:
      return CGameBase::Draw();
    case DrawStep::kNextBuffer:
      m_ScreenUpdateFrame.AdvanceBuffer();
      break;
  }
  return false;
}
