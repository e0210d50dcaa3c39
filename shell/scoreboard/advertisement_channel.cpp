/*
 * Gathers pictures from disk files and the frame catalog, turns each into a frame of one fixed
 * size, and shows them in rotation with a slatted wipe. Load builds the list, and three indexes
 * into it (rotation, current, previous) say what is on view. Update and ShowNext move the indexes,
 * countdown and transition and ask for a redraw through the callback. Draw only reads that state,
 * so it can run any number of times between updates.
 */
#include "shell/scoreboard/advertisement_channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "foundation/files/file_flags.h"
#include "foundation/math/fast_math.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/frame_image_io.h"
#include "shell/settings/ini_section.h"

namespace {

constexpr int32_t kSkipNameCount = 4;

BlitType* BlitTypeOf(RegisteredBlitType index) { return GetBlitTypeList().GetValue(index); }

// The part of a catalog name after its last "/" or "\".
const char* FileNamePart(const char* name) {
  const char* part = name;
  for (const char* c = name; *c; ++c)
    if (*c == '/' || *c == '\\') part = c + 1;
  return part;
}

// The levels the wipe shows for a transition; the area is drawn again only
// when one of them changes.
struct WipeLevels {
  // At transition 0.75 the levels are strip 18 and darkness 191; at 0.74 they are 17 and 189, so
  // the area is redrawn.
  int32_t strip;
  int32_t darkness;
  bool operator==(const WipeLevels&) const = default;
};
WipeLevels LevelsOf(float transition) { return {SaturateToInt(transition * 24.0f), RoundToInt(transition * 255.0f)}; }

// The clamp comes before the narrowing cast, so a share slightly outside 0..1 cannot wrap round in
// eight bits. A share of 0.25 gives 64.
uint8_t Opacity(float share) { return static_cast<uint8_t>(std::clamp(RoundToInt(share * 255.0f), 0, 255)); }

}  // namespace

CAdvertisementChannel::CAdvertisementChannel(SIntPoint position, int32_t bitDepth, InvalidateFunction invalidate)
    : m_Position(position), m_BitDepth(bitDepth), m_Invalidate(std::move(invalidate)) {
  Load();
  m_Rotation = m_Current = m_Previous = 0;
}

CAdvertisementChannel::~CAdvertisementChannel() {
  while (!m_Pictures.empty()) m_Pictures.pop_back();
}

// ---- Pictures ----

std::unique_ptr<CFrame> CAdvertisementChannel::MakePicture(CFrameInterface& image) const {
  auto picture = std::make_unique<CFrame>();
  picture->Create(kWidth, kHeight, m_BitDepth);
  // An image 101 wide with no offset gets 43 / 2 = 21 columns of black on the left and 22 on the
  // right; one 200 wide starts at -28 and loses 28 on either side.
  const int32_t x = (kWidth - image.GetWidth()) / 2 - image.GetXOffset();
  const int32_t y = (kHeight - image.GetHeight()) / 2 - image.GetYOffset();
  picture->BlitAt(image, x, y, BlitTypeOf(kBlitTypeNormal));
  return picture;
}

// The decoded image lives only for this call; the list keeps the centred copy. On failure the list
// is unchanged, which Load uses to end its numbered search.
bool CAdvertisementChannel::AddJPEG(const CString& fileName) {
  CFrame image;
  if (!image.LoadJPEG(fileName.GetText(), FILE_DISK_ONLY)) return false;
  m_Pictures.push_back(MakePicture(image));
  return true;
}

void CAdvertisementChannel::Load() {
  while (!m_Pictures.empty()) m_Pictures.pop_back();
  // An advertisement that does not load is left out of the rotation.
  CPictureMayBeMissing mayBeMissing;

  AddJPEG(CString("ChannelB.jpg"));

  CIniSection& settings = GetChannelSettings();
  // The break is the only way out, so the keys must be numbered without a gap: if 2 is empty, 3 is
  // not looked at.
  for (int n = 1;; ++n) {
    CString fileName;
    settings.GetString(GetAdditionalAdvertisementKey(n).GetText(), fileName);
    if (fileName.IsEmpty() || !AddJPEG(fileName)) break;
  }

  CString skip[kSkipNameCount];
  for (int n = 0; n < kSkipNameCount; ++n) settings.GetString(GetAdvertisementToSkipKey(n + 1).GetText(), skip[n]);

  auto& frames = GetFrameList();
  const uint32_t count = frames.GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    CString name;
    frames.GetItemNameString(name, i);
    // The search covers the whole catalog name, folders included, while the skip names below are
    // compared with the last part alone. The item itself is asked for only after both tests.
    if (name.FindNoCaseText("Advertisement") < 0) continue;
    const char* part = FileNamePart(name.GetText());
    const bool skipped = std::any_of(std::begin(skip), std::end(skip), [part](const CString& s) {
      return !s.IsEmpty() && s.CompareNoCaseText(part) == 0;
    });
    if (skipped) continue;
    if (CFrame* image = frames.GetItem(static_cast<int32_t>(i))) m_Pictures.push_back(MakePicture(*image));
  }
}

CFrame* CAdvertisementChannel::GetPicture(uint32_t index) const {
  return index < m_Pictures.size() ? m_Pictures[index].get() : nullptr;
}

// ---- Per tick ----

void CAdvertisementChannel::Invalidate() const {
  if (m_Invalidate) m_Invalidate(GetRect());
}

// Callers make sure there is a picture. The old index is saved before the current one is replaced.
// A change during a wipe drops that wipe and starts a new one from the picture that was coming in.
// With a single picture, it wipes to itself.
void CAdvertisementChannel::ChangePicture() {
  m_Previous = m_Current;
  m_Countdown = kSecondsPerPicture;
  m_Transition = 1.0f;
  if (++m_Rotation >= m_Pictures.size()) m_Rotation = 0;
  m_Current = m_Rotation;
  Invalidate();
}

void CAdvertisementChannel::Update(float elapsed) {
  // Nothing to rotate through: the indexes must stay valid.
  if (m_Pictures.empty()) return;
  m_Countdown -= elapsed;
  // One call moves on by one picture at most, however long the elapsed time, and the overshoot is
  // not carried into the next countdown. The new wipe already advances in this same call: with
  // 0.15 s elapsed it goes from 1 to 0.9.
  if (m_Countdown <= 0.0f) ChangePicture();
  if (m_Transition > 0.0f) {
    const WipeLevels before = LevelsOf(m_Transition);
    m_Transition = std::clamp(m_Transition - elapsed / kWipeSeconds, 0.0f, 1.0f);
    // The second test matters when the last steps are too small to change a level: the redraw at 0
    // is what replaces the wipe with the plain picture.
    if (!(LevelsOf(m_Transition) == before && m_Transition > 0.0f)) Invalidate();
  }
}

void CAdvertisementChannel::ShowNext() {
  if (!m_Pictures.empty()) ChangePicture();
}

float CAdvertisementChannel::OldShare(float progress, int32_t strip) {
  // Each strip turns during half of the progress and starts 1/12 after its left neighbour. Strip 3
  // at progress 0.5 gives 2 x (0.5 - 0.25) = 0.5, half turned.
  const float turned = std::clamp(2.0f * (progress - static_cast<float>(strip) / 12.0f), 0.0f, 1.0f);
  return 1.0f - turned;
}

void CAdvertisementChannel::Draw(CFrameInterface& target) {
  CFrame* current = GetPicture(m_Current);
  if (!current) return;
  const int32_t x = m_Position.x;
  const int32_t y = m_Position.y;
  if (m_Transition <= 0.0f) {
    target.BlitAt(*current, x, y, BlitTypeOf(kBlitTypeNormal));
    return;
  }
  CFrame* previous = GetPicture(m_Previous);
  if (!previous) previous = current;
  BlitType* scale = BlitTypeOf(kBlitTypeNormalScale);
  const float progress = 1.0f - m_Transition;
  for (int32_t i = 0; i < kStripCount; ++i) {
    const int32_t left = kStripWidth * i;
    const int32_t right = left + kStripWidth;
    const float w = OldShare(progress, i);
    // With w = 0.25 the old picture gets 6 of the 24 columns under black at 191, and the new one
    // gets 18 under black at 64. A part with no columns is skipped by the tests below.
    const int32_t split = left + RoundToInt(w * kStripWidth);
    if (split > left) {
      Rect source{left, 0, right, kHeight};
      Rect area{x + left, y, x + split, y + kHeight};
      // Blit is handed the addresses of its rectangles, so the shading works from a copy taken
      // before the call and covers the intended area whatever Blit leaves in them.
      const Rect fill = area;
      target.Blit(*previous, &source, &area, scale);
      Rect shade = fill;
      const Color black(0, 0, 0, Opacity(1.0f - w));
      target.FillRect(&shade, &black);
    }
    if (split < right) {
      Rect source{left, 0, right, kHeight};
      Rect area{x + split, y, x + right, y + kHeight};
      const Rect fill = area;
      target.Blit(*current, &source, &area, scale);
      Rect shade = fill;
      const Color black(0, 0, 0, Opacity(w));
      target.FillRect(&shade, &black);
    }
  }
}
