// The playfield's drawing, its overlays and static background, and the
// draw-stream records of its drawing steps.
#include <cmath>

#include "bricks/rounds/round_content.h"
#include "foundation/messages/message_stream.h"
#include "foundation/system/profiler.h"
#include "game/backgrounds/background_definition.h"
#include "game/game_classes.h"
#include "game/gameplay_context.h"
#include "game/playfield/ball_count_down_options.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "graphics/sequences/sequence.h"

namespace {

// The dirty-tracking modes of the screen-update frame used here.
constexpr int32_t kModeDraw = 0;
// Used around the pictures that DrawStaticBackground also paints: the still midground, the
// foreground image and the channel logo.
constexpr int32_t kModeRestoreOnly = 2;
// The largest list code; list codes travel as values in 0..8.
constexpr uint32_t kLastListCode = CPlayfield::kListCount - 1;
// The play area beside the scoreboard, on which "Game Over" is centred.
constexpr int32_t kPlayAreaLeft = 11;
// The area spans x from 11 to 626, so its middle is not the middle of the whole screen.
constexpr int32_t kPlayAreaWidth = 615;

BlitType* Blit(int32_t index) { return GetBlitTypeList().GetValue(index); }

// a / 2 rounded down, also for negative a.
int32_t FloorHalf(int32_t a) { return a >= 0 ? a / 2 : -((1 - a) / 2); }

// The screen-update frame behind a target, or null for any other frame.
CDirtyRectFrame* AsDirtyRectFrame(CFrameInterface& frame) {
  return dynamic_cast<CDirtyRectFrame*>(frame.GetUnderlyingFrame());
}

// A null frame is ignored, so DrawMidLayer can switch modes on a target that does no dirty
// tracking.
void SetMode(CDirtyRectFrame* frame, int32_t mode) {
  if (frame) frame->SetMode(mode);
}

// Declared ahead because of a circle: each handler holds the address of its reader, and each
// reader records through a writer that names the handler.
void ReadDrawSpriteList(CMessageStream& stream);
void ReadAdjustClippingRect(CMessageStream& stream);
void ReadDrawMidLayer(CMessageStream& stream);

// The handler is a function-local static, built on the first call. Reader and writer share this
// one object, so a record is written under the same handler that later reads it.
CStreamHandler& DrawSpriteListHandler() {
  static CFunctionStreamHandler s_Handler("!CPlayfield::DrawSpriteListFromStream", 3, &ReadDrawSpriteList);
  return s_Handler;
}
CStreamHandler& AdjustClippingRectHandler() {
  static CFunctionStreamHandler s_Handler("!CPlayfield::AdjustClippingRectFromStream", 3, &ReadAdjustClippingRect);
  return s_Handler;
}
CStreamHandler& DrawMidLayerHandler() {
  static CFunctionStreamHandler s_Handler("!CPlayfield::DrawMidLayerFromStream", 3, &ReadDrawMidLayer);
  return s_Handler;
}

// The code is read before any test, so the stream has moved past the record even when there is no
// playfield or frame to draw on. During a recording the record is passed on first.
void ReadDrawSpriteList(CMessageStream& stream) {
  const uint32_t code = stream.ReadTruncatedBinary(kLastListCode);
  if (CMessageStream* recording = GetDrawStreamRecording()) CPlayfield::RecordDrawSpriteList(*recording, code);
  CPlayfield* playfield = CPlayfield::GetInstance();
  CFrameInterface* frame = GetDrawStreamPlaybackFrame();
  // Calls DrawAll directly and not DrawListRecorded, since the record was passed on above and
  // would otherwise be written twice.
  if (playfield && frame) playfield->GetList(code)->DrawAll(*frame);
}

void ReadAdjustClippingRect(CMessageStream& stream) {
  const bool on = stream.ReadBool();
  if (CMessageStream* recording = GetDrawStreamRecording()) CPlayfield::RecordAdjustClippingRect(*recording, on);
  CPlayfield* playfield = CPlayfield::GetInstance();
  CFrameInterface* frame = GetDrawStreamPlaybackFrame();
  CDirtyRectFrame* target = frame ? AsDirtyRectFrame(*frame) : nullptr;
  if (!target) return;
  // Switching on without a playfield has no rectangle to offer, so it also ends in null, which
  // takes the override off.
  target->SetBoundsOverride(on && playfield ? &playfield->m_PlayRect : nullptr);
}

// The record has no payload. Which midground frame appears is worked out by DrawMidLayer from the
// clock at the moment of playback, not at the moment of recording.
void ReadDrawMidLayer(CMessageStream&) {
  if (CMessageStream* recording = GetDrawStreamRecording()) CPlayfield::RecordDrawMidLayer(*recording);
  CPlayfield* playfield = CPlayfield::GetInstance();
  CFrameInterface* frame = GetDrawStreamPlaybackFrame();
  if (playfield && frame) playfield->DrawMidLayer(*frame);
}

// The frame "Game Over" of the frames catalog (its index looked up until
// found).
CFrame* GetGameOverFrame() {
  CFrameCatalog& frames = GetFrameList();
  // A reference into the current gameplay context, so an index found once is kept there for later
  // calls.
  int32_t& index = CGameplayContext::Current().m_Playfield.gameOverIndex;
  if (index < 0) index = frames.VirtualArray_Find("Game Over");
  return index >= 0 ? frames.GetItem(index) : nullptr;
}

}  // namespace

// Calling each accessor builds its static handler now. Without this, a handler would first exist
// when something is recorded, and a session that only plays back would lack it.
void RegisterPlayfieldStreamHandlers() {
  DrawSpriteListHandler();
  AdjustClippingRectHandler();
  DrawMidLayerHandler();
}

// ---------------------------------------------------------------------------
// Record writers

void CPlayfield::RecordDrawSpriteList(CMessageStream& stream, uint32_t listCode) {
  // When the message cannot begin, no payload may follow. The limit given for the code must equal
  // the one in ReadDrawSpriteList, or the two sides would disagree on the field.
  if (!stream.BeginMessage(&DrawSpriteListHandler(), 2)) return;
  stream.WriteTruncatedBinary(listCode, kLastListCode);
}

void CPlayfield::RecordAdjustClippingRect(CMessageStream& stream, bool on) {
  if (!stream.BeginMessage(&AdjustClippingRectHandler(), 2)) return;
  stream.WriteBool(on);
}

void CPlayfield::RecordDrawMidLayer(CMessageStream& stream) { stream.BeginMessage(&DrawMidLayerHandler(), 2); }

// ---------------------------------------------------------------------------
// Drawing

void CPlayfield::DrawListRecorded(CDirtyRectFrame& frame, uint32_t code) {
  if (CMessageStream* recording = GetDrawStreamRecording()) RecordDrawSpriteList(*recording, code);
  GetList(code)->DrawAll(frame);
}

// Null for no sequence or an empty one, which also keeps the count out of the modulo as a zero. A
// single frame is returned without asking the clock.
CFrame* CPlayfield::GetMidgroundFrame() const {
  if (!m_MidgroundSequence) return nullptr;
  const uint32_t count = m_MidgroundSequence->GetFrameCount();
  if (count == 0) return nullptr;
  if (count == 1) return m_MidgroundSequence->GetFrame(0);
  // The frame for the clock: round(milliseconds x rate / 1000) modulo the
  // frame count.
  const double milliseconds = GetGameShell().GetClockMilliseconds();
  // At 1234 ms and a rate of 10 this gives 12.34, rounded to 12; with 5 frames the modulo then
  // selects frame 2.
  const double rounded = std::nearbyint(milliseconds * m_MidgroundSequence->GetFrameRate() * 0.001);
  const double index = std::fmod(rounded, static_cast<double>(count));
  // std::fmod keeps the sign of its first operand, and converting a negative double to unsigned is
  // undefined, so a negative index becomes frame 0.
  return m_MidgroundSequence->GetFrame(index >= 0.0 ? static_cast<uint32_t>(index) : 0);
}

void CPlayfield::DrawMidLayer(CFrameInterface& frame) {
  // Drawn at detail level 2 only. At level 1 a still midground appears through
  // DrawStaticBackground alone, and a moving one not at all.
  if (GetGameShell().GetBackgroundDetailLevel() != 2 || !m_MidgroundSequence) return;
  CDirtyRectFrame* screen = AsDirtyRectFrame(frame);
  // A still midground belongs to the static background: here it only
  // restores what sprites drew over it.
  if (m_MidgroundSequence->GetFrameCount() < 2) SetMode(screen, kModeRestoreOnly);
  if (CFrame* image = GetMidgroundFrame()) frame.BlitAt(*image, 0, 0, Blit(kBlitTypeNormal));
  // Reset even when no image was blitted, because the sprite lists drawn next need the normal
  // mode.
  SetMode(screen, kModeDraw);
}

// Paints back to front inside the play rectangle: background list, midground, shadows, effects,
// sprites, then the restoring foreground. The clipping records come as a pair, on here and off
// near the end, so playback brackets the same draws.
void CPlayfield::Draw(CDirtyRectFrame& frame) {
  CGameplayContext::Profiler& sections = CGameplayContext::Current().m_Profiler;
  ProfileScope whole(sections.playfieldDraw);
  CGameShell& shell = GetGameShell();
  const uint32_t detail = shell.GetBackgroundDetailLevel();

  if (CMessageStream* recording = GetDrawStreamRecording()) RecordAdjustClippingRect(*recording, true);
  frame.SetBoundsOverride(&m_PlayRect);

  // The editor shows the background's creatures as still previews, since no
  // generated sprites live while a layout is edited: the back layer here,
  // under everything of the round, the front layer after the foreground list.
  const bool editing = IsLevelEditorActive();
  {
    ProfileScope background(sections.drawBackground);
    DrawListRecorded(frame, kBackgroundSpriteList);
    if (editing && m_Background)
      m_Background->RunSpriteGenerators(frame, CBackgroundSpriteGenerator::kBackgroundSprites);
    // DrawMidLayer writes no record of its own, because ReadDrawMidLayer calls it too, after
    // passing the record on. Each caller therefore records first.
    if (CMessageStream* recording = GetDrawStreamRecording()) RecordDrawMidLayer(*recording);
    DrawMidLayer(frame);
  }

  // All shadows are painted before the effects and before any sprite of these six lists, so a
  // shadow never covers one of them. The offset must be set first, as the lists draw with it.
  if (m_Background && m_Background->m_DrawShadows && detail == 2) {
    ProfileScope shadows(sections.drawShadows);
    SetShadowOffset(m_Background->m_ShadowOffset);
    m_ShipList.DrawShadows(frame);
    m_BrickList.DrawShadows(frame);
    m_BallList.DrawShadows(frame);
    m_FreeBallList.DrawShadows(frame);
    m_PowerUpList.DrawShadows(frame);
    m_ShotList.DrawShadows(frame);
  }

  // The effects first (the particles among them), then the round's sprites.
  {
    ProfileScope particles(sections.drawParticles);
    DrawListRecorded(frame, kEffectList);
  }
  {
    ProfileScope sprites(sections.drawSprites);
    // Order is depth: a later list covers an earlier one, so shots pass over balls and the
    // foreground list lies on top. The background and effect lists are absent because they are
    // already drawn.
    static constexpr uint32_t kOrder[] = {kShipList,    kBrickList, kBallList,      kFreeBallList,
                                          kPowerUpList, kShotList,  kForegroundList};
    for (uint32_t code : kOrder) DrawListRecorded(frame, code);
  }

  if (editing) {
    if (m_Background) m_Background->RunSpriteGenerators(frame, CBackgroundSpriteGenerator::kForegroundSprites);
    m_BrickList.DrawOverlays(frame);
  }

  // The foreground image and logo are already in the static background, so they are only restored
  // where sprites passed over them. Position, blit type and the logo's condition must match
  // DrawStaticBackground.
  frame.SetMode(kModeRestoreOnly);
  if (m_ForegroundImage) frame.BlitAt(*m_ForegroundImage, 0, 0, Blit(kBlitTypeNormal));
  if (m_Background && !m_Background->m_ShowScoreboard) shell.DrawChannelLogo(frame);
  frame.SetMode(kModeDraw);

  if (CMessageStream* recording = GetDrawStreamRecording()) RecordAdjustClippingRect(*recording, false);
  frame.SetBoundsOverride(nullptr);

  // Comes after the override is lifted, so the picture is not cut to the play rectangle.
  if (m_GameOver) {
    if (CFrame* gameOver = GetGameOverFrame()) {
      // A picture 300 wide leaves 315, halved to 157, so x is 168. One 616 wide leaves -1, which
      // rounds down to -1 and gives x = 10.
      const int32_t x = kPlayAreaLeft + FloorHalf(kPlayAreaWidth - gameOver->GetWidth());
      const int32_t y = FloorHalf(frame.GetHeight() - gameOver->GetHeight());
      frame.BlitAt(*gameOver, x, y, Blit(kBlitTypeTransparentMask));
    }
  }
}

void CPlayfield::DrawOverlays(CFrameInterface& frame) {
  if (!m_ShowScoreboard) return;
  ProfileScope scope(CGameplayContext::Current().m_Profiler.drawOverlays);
  if (m_Rounds) m_Rounds->DrawBrickLayer(frame);
  // Taken after the brick layer is drawn and before the countdown, so this call's digits are not
  // in the picture. The request is cleared even without round content, so it does not linger.
  if (m_ThumbnailRequest) {
    if (m_Rounds) m_Rounds->CaptureThumbnail(*this, frame);
    m_ThumbnailRequest = 0;
  }
  if (m_ResumeHold <= 0.0f) return;

  CBallCountDownDisplayOptions* options = GetBallCountDownDisplayOptions();
  if (!options) return;
  // Rounds up to whole seconds: 2.5 becomes 3.499 and shows 3, while exactly 3.0 still shows 3. A
  // remainder of 0.0005 truncates to 0, which the next line lifts to 1.
  int32_t seconds = static_cast<int32_t>(m_ResumeHold + 0.999f);
  if (seconds < 1) seconds = 1;
  CString text;
  text.Format("%d", seconds);
  CFrame* image = options->m_Frame >= 0 ? GetFrameList().GetItem(options->m_Frame) : nullptr;
  CFont* font = options->m_Font >= 0 ? GetFontList().GetItem(options->m_Font) : nullptr;
  // Every ball in play gets the same number, placed by the options' offsets from its position.
  // Picture and text are independent: a negative index leaves that one out.
  for (CSprite* ball = m_BallList.GetHead(); ball; ball = ball->m_Next) {
    const auto x = static_cast<int32_t>(ball->m_Position.x);
    const auto y = static_cast<int32_t>(ball->m_Position.y);
    if (image) frame.BlitAt(*image, x + options->m_FrameX, y + options->m_FrameY, Blit(kBlitTypeNormal));
    if (font) font->DrawText(frame, x + options->m_FontX, y + options->m_FontY, text, 1, 0);
  }
}

// Detail level 0 leaves only the foreground image and the logo. A midground of two or more frames
// is left out here, since DrawMidLayer paints it anew with each frame.
void CPlayfield::DrawStaticBackground(CFrameInterface& frame) {
  CGameShell& shell = GetGameShell();
  if (shell.GetBackgroundDetailLevel() > 0) {
    if (m_BackgroundImage) frame.BlitAt(*m_BackgroundImage, 0, 0, Blit(kBlitTypeTransparentMask));
    if (m_MidgroundSequence && m_MidgroundSequence->GetFrameCount() < 2) {
      if (CFrame* still = m_MidgroundSequence->GetFrame(0)) frame.BlitAt(*still, 0, 0, Blit(kBlitTypeNormal));
    }
  }
  if (m_ForegroundImage) frame.BlitAt(*m_ForegroundImage, 0, 0, Blit(kBlitTypeNormal));
  if (m_Background && !m_Background->m_ShowScoreboard) shell.DrawChannelLogo(frame);
}
