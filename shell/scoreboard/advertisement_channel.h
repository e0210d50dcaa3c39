// CAdvertisementChannel: the 144 x 146 picture area of the scoreboard that
// shows a rotating set of advertisement pictures, moving on every 10
// seconds with a 1.5-second wipe.
//
// Model
// - The pictures, in this order: "ChannelB.jpg" of the game folder; the
//   files the channel settings name under "Additional Advertisement 1", 2,
//   3 ... up to the first empty key or file that does not read; then every
//   item of "Frames" whose name holds "Advertisement" (letter case ignored),
//   in catalog order, unless its file-name part (after the last "/" or "\")
//   equals one of the settings "Name Of Advertisement To Skip 1" to 4
//   (letter case ignored; an empty name skips nothing). JPEG files are read
//   from the disk only, never from the archives. A file or frame that does
//   not load is skipped without a word.
// - Each picture is a frame of its own, 144 x 146 in the bit depth given
//   at construction, black where the image does not reach: the image is
//   blitted ("Normal") centred, x = (144 - width) / 2 - left, y = (146 -
//   height) / 2 - top (quotients toward zero); a larger image is cut.
// - The area lies at the position given at construction (the advertisement
//   layout's "Position"); it is always 144 x 146, whatever the layout's
//   "Size" says.
// - Timing: the countdown starts at 10 s. When it runs out, or at
//   ShowNext, the rotation moves on by one (back to 0 at the picture
//   count), the previous picture is remembered and the wipe starts at
//   transition 1, falling to 0 over 1.5 s. The area is invalidated at the
//   change, then only when the wipe's visible levels (trunc(t x 24),
//   round(t x 255)) change, and once more when it ends.
// - The wipe, at progress p = 1 - transition: six strips of 24 pixels;
//   strip i keeps w = 1 - clamp(2 (p - i / 12), 0, 1) of its width for the
//   previous picture, squeezed ("Normal Scale") into the left part and
//   darkened by black at opacity 1 - w, and gives the rest to the current
//   picture, squeezed into the right part and darkened at opacity w. So
//   each strip turns like a slat, left to right, done at p = 11/12.
// - With no picture at all the channel stands still: every index stays 0,
//   nothing is invalidated and nothing is drawn (the scoreboard frame shows
//   through).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/text/string.h"
#include "graphics/frame/rect.h"
#include "objects/properties/point_properties.h"

class CFrame;
class CFrameInterface;

class CAdvertisementChannel {
 public:
  static constexpr int32_t kWidth = 144;
  static constexpr int32_t kHeight = 146;
  static constexpr int32_t kStripCount = 6;
  static constexpr int32_t kStripWidth = 24;
  static constexpr float kSecondsPerPicture = 10.0f;
  static constexpr float kWipeSeconds = 1.5f;

  // Receives a screen rectangle whose background must be drawn again.
  using InvalidateFunction = std::function<void(const Rect&)>;

  // Transition 0, countdown 10 s, the pictures loaded (Load), every index
  // 0. `bitDepth` is the pictures' depth (the screen's).
  CAdvertisementChannel(SIntPoint position, int32_t bitDepth, InvalidateFunction invalidate);
  ~CAdvertisementChannel();
  CAdvertisementChannel(const CAdvertisementChannel&) = delete;
  CAdvertisementChannel& operator=(const CAdvertisementChannel&) = delete;

  // ---- Pictures ----
  // Drops the pictures held and builds the list anew (see the model).
  void Load();
  // The picture made of an image: centred on a black 144 x 146 frame of the
  // channel's depth.
  std::unique_ptr<CFrame> MakePicture(CFrameInterface& image) const;
  uint32_t GetPictureCount() const { return static_cast<uint32_t>(m_Pictures.size()); }
  // Null past the end.
  CFrame* GetPicture(uint32_t index) const;

  // ---- Per tick ----
  // One game update of `elapsed` seconds.
  void Update(float elapsed);
  // The next picture at once (the skip command).
  void ShowNext();
  // The area into the target: the current picture, or the wipe.
  void Draw(CFrameInterface& target);

  // ---- State ----
  float GetTransition() const { return m_Transition; }
  float GetCountdown() const { return m_Countdown; }
  uint32_t GetCurrent() const { return m_Current; }
  uint32_t GetPrevious() const { return m_Previous; }
  uint32_t GetRotation() const { return m_Rotation; }
  // The screen rectangle of the area.
  Rect GetRect() const { return Rect{m_Position.x, m_Position.y, m_Position.x + kWidth, m_Position.y + kHeight}; }

  // The share of strip `strip` still showing the previous picture at wipe
  // progress p (0..1).
  static float OldShare(float progress, int32_t strip);

 private:
  // Adds the picture of the JPEG file on disk; false when it does not read.
  bool AddJPEG(const CString& fileName);
  // The rotation moves on and the wipe starts.
  void ChangePicture();
  void Invalidate() const;

  float m_Transition = 0.0f;
  float m_Countdown = kSecondsPerPicture;
  uint32_t m_Current = 0;
  uint32_t m_Previous = 0;
  std::vector<std::unique_ptr<CFrame>> m_Pictures;
  uint32_t m_Rotation = 0;
  SIntPoint m_Position;
  int32_t m_BitDepth;
  InvalidateFunction m_Invalidate;
};
