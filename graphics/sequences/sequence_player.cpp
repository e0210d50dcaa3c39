/*
 * Steps through a sequence for preview, draws the current frame with optional marks, and stores
 * one marked point per frame with the sequence. The position is m_Time, counted in frames, not
 * seconds: Update, Previous and Next move it, and GetFrameIndex truncates it for drawing and
 * marking. The points live in a CSequenceOfCoordinates held as a dynamic value of the sequence, so
 * players of the same sequence share them. SetCoordinate writes them and Draw reads them back.
 */
#include "graphics/sequences/sequence_player.h"

#include <cmath>

#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/object_pointer_property.h"

IMPLEMENT_CLASS_INFO(CSequenceOfCoordinates, CObject, 0.0f)
void CSequenceOfCoordinates::DeclareProperties(CClassInfo& info) {
  // CoordinatesArray finds this property by its name and casts it to CArrayProperty, so the name
  // and the kind must change in both places together.
  info.AddProperty(new CArrayProperty("Coordinates", PROPERTY_ARRAY_FIELDS(CSequenceOfCoordinates, m_Coordinates),
                                      PROPERTY_FIELD(CSequenceOfCoordinates, m_Coordinates), "m_Coordinates", false,
                                      new CPointProperty("Coordinate", 0, sizeof(SIntPoint), EDIT_EDITABLE),
                                      EDIT_EDITABLE));
}

namespace {

CArrayProperty* CoordinatesArray() {
  return static_cast<CArrayProperty*>(CSequenceOfCoordinates::SGetClassInfo()->FindProperty("Coordinates"));
}

}  // namespace

// Grows the array to at least count and never shrinks it: 3 points become 5 for a count of 5 and
// stay 3 for a count of 2. The loop appends whatever is still lacking after SetCount.
void CSequenceOfCoordinates::EnsureCount(uint32_t count) {
  if (GetCount() >= count) return;
  CArrayProperty* array = CoordinatesArray();
  if (GetCapacity() < count) array->SetCount(this, count, -1, true);
  while (GetCount() < count) array->Append(this);
}

// Registration and lookup both come through here, so they agree on the property's name and on the
// class of the object it holds.
CObjectPointerProperty* SequenceOfCoordinatesProperty() {
  return OwnedObjectDynamicProperty(CSequence::SGetClassInfo(), "Sequence of Coordinates",
                                    CSequenceOfCoordinates::SGetClassInfo());
}

CSequenceOfCoordinates* GetSequenceCoordinates(CSequence* sequence) {
  if (!sequence) return nullptr;
  auto* field = static_cast<COwnedObjectBase*>(sequence->GetDynamicValue(SequenceOfCoordinatesProperty()));
  if (!field) return nullptr;
  // The object is made on first request, so even drawing with coordinates shown attaches an empty
  // one to the sequence.
  if (!field->GetObject()) {
    auto* coordinates = new CSequenceOfCoordinates;
    coordinates->ResetToDefaults();
    field->Reset(coordinates);
  }
  CObject* object = field->GetObject();
  // The field hands back a plain CObject, so its class is checked before the cast; another kind
  // counts as having no coordinates.
  return object->IsKindOf(CSequenceOfCoordinates::SGetClassInfo()) ? static_cast<CSequenceOfCoordinates*>(object)
                                                                    : nullptr;
}

void RegisterSequencePlayerClasses() {
  RegisterClassInfo(&CSequenceOfCoordinates::SGetClassInfo);
  SequenceOfCoordinatesProperty();
}

// ---------------------------------------------------------------------------
// SequencePlayer

SequencePlayer::SequencePlayer(CSequence* sequence) : m_Sequence(sequence) {}

SequencePlayer::SequencePlayer(CVirtualArrayOfBase& catalog, int32_t index, CSequence* sequence)
    : CAssetPreview(catalog, index), m_Sequence(sequence) {}

int32_t SequencePlayer::GetFrameIndex() const {
  // The range is tested before the cast because converting a float outside int32 is undefined;
  // 2147483648 is 2^31, the first value too large. NaN fails the test too and gives -1. A time of
  // 3.9 is frame 3, and -0.5 is no frame, not frame 0.
  return m_Time >= 0.0f && m_Time < 2147483648.0f ? static_cast<int32_t>(m_Time) : -1;
}

CFrame* SequencePlayer::GetCurrentFrame() const {
  const int32_t index = GetFrameIndex();
  return m_Sequence && index >= 0 ? m_Sequence->GetFrame(static_cast<uint32_t>(index)) : nullptr;
}

void SequencePlayer::Update(float seconds) {
  if (!m_Playing || !m_Sequence) return;
  const uint32_t count = m_Sequence->GetFrameCount();
  if (count == 0) return;
  // At 12 frames per second, 0.25 seconds advance the time by 3.
  m_Time += m_Sequence->GetFrameRate() * seconds;
  // Wrapping by the remainder, which one subtraction per turn equals but
  // which also ends for a time far past the count (or not finite).
  if (!std::isfinite(m_Time)) m_Time = 0.0f;
  // The remainder keeps the fraction, so the pace holds across the wrap: with 10 frames, 12.5
  // becomes 2.5.
  if (m_Time >= static_cast<float>(count)) m_Time = std::fmod(m_Time, static_cast<float>(count));
}

void SequencePlayer::Previous() {
  const uint32_t count = m_Sequence ? m_Sequence->GetFrameCount() : 0;
  // Truncating first makes a step land on a whole frame: 4.7 goes to 3, and 0.4 goes to -1, which
  // wraps to 9 in a sequence of 10.
  m_Time = std::trunc(m_Time) - 1.0f;
  // An empty sequence has no last frame to wrap to.
  if (m_Time < 0.0f) m_Time = count > 0 ? static_cast<float>(count) - 1.0f : 0.0f;
}

void SequencePlayer::Next() {
  const uint32_t count = m_Sequence ? m_Sequence->GetFrameCount() : 0;
  m_Time = std::trunc(m_Time) + 1.0f;
  // With 10 frames, 9.2 steps to 10 and wraps to 0. An empty sequence at 0 steps to 1 and returns
  // to 0 the same way.
  if (static_cast<float>(count) <= m_Time) m_Time = 0.0f;
}

// A white pixel in a black ring, so the mark shows on both light and dark pictures.
void SequencePlayer::DrawMark(CFrameInterface& target, int32_t x, int32_t y) {
  const Color white(255, 255, 255, 255);
  const Color black(0, 0, 0, 255);
  target.PlotPixel(x, y, &white);
  const int32_t ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (const auto& d : ring) target.PlotPixel(x + d[0], y + d[1], &black);
}

// The marks are drawn after the frame so that they lie on top of it.
void SequencePlayer::Draw(CFrameInterface& target, SIntPoint point) {
  if (!m_Sequence) return;
  if (CFrame* frame = GetCurrentFrame()) target.BlitAt(*frame, point.x, point.y, m_Sequence->GetBlitType());
  if (m_ShowHotSpot) DrawMark(target, point.x, point.y);
  if (m_ShowCoordinates) {
    const CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(m_Sequence);
    const int32_t index = GetFrameIndex();
    // The array may be shorter than the sequence, as it grows when a point is set; frames beyond
    // its end get no mark.
    if (coordinates && index >= 0 && coordinates->GetCount() > static_cast<uint32_t>(index)) {
      const SIntPoint& at = coordinates->GetAt(static_cast<uint32_t>(index));
      // Points are stored relative to the draw point: with the sequence at 100, 80, a stored 5, -3
      // is marked at 105, 77.
      DrawMark(target, point.x + at.x, point.y + at.y);
    }
  }
}

// Takes a point only while coordinates are shown and playback is stopped, so the index stays on
// the frame in view. The caller can veto through refused.
bool SequencePlayer::SetCoordinate(bool refused, SIntPoint point) {
  if (!m_ShowCoordinates || m_Playing || refused) return false;
  CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(m_Sequence);
  const int32_t index = GetFrameIndex();
  // A null sequence yields null coordinates, so this test also guards the uses of m_Sequence
  // below.
  if (!coordinates || index < 0) return false;
  // A time past the end (set from outside) has no frame to mark.
  if (static_cast<uint32_t>(index) >= m_Sequence->GetFrameCount()) return false;
  // The array is grown to the full frame count before the write, which puts the index checked
  // above within it.
  coordinates->EnsureCount(m_Sequence->GetFrameCount());
  coordinates->SetAt(static_cast<uint32_t>(index), point);
  return true;
}

// These are the bounds of the whole sequence, not of the current frame, so they do not change as
// it plays.
Rect& SequencePlayer::GetCurrentBounds(Rect& out) const {
  if (!m_Sequence) {
    out = Rect{};
    return out;
  }
  return m_Sequence->GetBounds(out);
}

// Without a sequence the caller's rectangle is left untouched, whereas GetCurrentBounds empties
// it.
void SequencePlayer::GetBounds(Rect* out) {
  if (m_Sequence && out) GetCurrentBounds(*out);
}

// ---------------------------------------------------------------------------
// Making players

std::unique_ptr<SequencePlayer> CreateSequencePlayer(CSequence* sequence) {
  return std::make_unique<SequencePlayer>(sequence);
}

SequencePlayer* CreateSequencePreview(CVirtualArrayOfBase& catalog, int32_t index) {
  catalog.EnsureEnumerated();
  const uint32_t count = catalog.GetCount();
  // An empty catalog still gets a player; with a null sequence it draws nothing and ignores time.
  if (count == 0) return new SequencePlayer(catalog, index, nullptr);
  // An index out of range falls back to the first entry, and the player is given that corrected
  // index.
  if (index < 0 || static_cast<uint32_t>(index) >= count) index = 0;
  // GetItem ends the program with the "infinite loop" report when the entry
  // is loading right now, loads it when it is not loaded and stamps its use.
  CObject* item = catalog.GetItem(index);
  CSequence* sequence =
      item && item->IsKindOf(CSequence::SGetClassInfo()) ? static_cast<CSequence*>(item) : nullptr;
  return new SequencePlayer(catalog, index, sequence);
}

// The list passed in is ignored; the index is taken as one of the sequence catalog.
CAssetPreview* MakeSequencePreview(CListModel*, int32_t index) { return CreateSequencePreview(GetSequenceList(), index); }
