// The sequence preview: playing and stepping through a sequence, and the
// per-frame coordinate marks an artist sets on it.
//
// Model
// - CSequenceOfCoordinates holds one point per frame index: point i is the
//   offset of a mark from the hot spot in frame i. It hangs on a sequence
//   as the dynamic object-pointer property "Sequence of Coordinates" and is
//   saved in the sequence's Properties.txt with it.
// - SequencePlayer plays a sequence it does not own (the catalog does): the
//   time counts frames at the sequence's rate and wraps at the frame count;
//   the current frame is the time truncated. An empty sequence never
//   advances. The marks are a white pixel in a ring of eight black ones.
//   It is the asset preview of the "Sequences" catalog (CreateSequencePreview
//   makes it over an entry, which it loads first); the editor's image page
//   makes one for a sequence directly (CreateSequencePlayer, no catalog) and
//   drives it from its buttons. A click on the preview is SetCoordinate.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/frame/rect.h"
#include "graphics/previews/asset_preview.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/point_properties.h"

class CFrame;
class CFrameInterface;
class CListModel;
class CObjectPointerProperty;
class CSequence;
class CVirtualArrayOfBase;

// Class record "CSequenceOfCoordinates", version 0.0, base CObject.
class CSequenceOfCoordinates : public CObject {
  DECLARE_CLASS_INFO(CSequenceOfCoordinates)
 public:
  uint32_t GetCount() const { return m_Coordinates.GetCount(); }
  uint32_t GetCapacity() const { return m_Coordinates.GetCapacity(); }
  const SIntPoint& GetAt(uint32_t index) const { return m_Coordinates[index]; }
  // At least `count` points: the capacity grows to exactly `count` when it
  // is smaller, new points are (0, 0).
  void EnsureCount(uint32_t count);
  void SetAt(uint32_t index, SIntPoint point) { m_Coordinates[index] = point; }

 private:
  CPropertyArray<SIntPoint> m_Coordinates;
};

// The dynamic property "Sequence of Coordinates" of CSequence (made and
// entered on the first call).
CObjectPointerProperty* SequenceOfCoordinatesProperty();
// Null when the sequence has no "Sequence of Coordinates" entry; an entry
// without an object gets a new one at its defaults.
CSequenceOfCoordinates* GetSequenceCoordinates(CSequence* sequence);
// Registers CSequenceOfCoordinates and the dynamic property.
void RegisterSequencePlayerClasses();

class SequencePlayer : public CAssetPreview {
 public:
  // Playing, marks off, time 0, no catalog. The sequence may be null.
  explicit SequencePlayer(CSequence* sequence);
  // The same over the catalog's entry `index` (the sequence is its item).
  SequencePlayer(CVirtualArrayOfBase& catalog, int32_t index, CSequence* sequence);

  void Play() { m_Playing = true; }
  void Pause() { m_Playing = false; }
  bool IsPlaying() const { return m_Playing; }
  void SetShowHotSpot(bool show) { m_ShowHotSpot = show; }
  void SetShowCoordinates(bool show) { m_ShowCoordinates = show; }
  CSequence* GetSequence() const { return m_Sequence; }
  float GetTime() const { return m_Time; }
  void SetTime(float time) { m_Time = time; }
  // The time truncated; -1 when it is below 0.
  int32_t GetFrameIndex() const;

  // While playing: the time moves by the sequence's rate and wraps.
  void Update(float seconds) override;
  // The frame before (the last from the first) and after (the first from
  // the last); playing is left as it is. An empty sequence stays at time 0.
  void Previous();
  void Next();
  // The current frame with its hot spot at `point`, with the sequence's
  // blit type, then the marks asked for.
  void Draw(CFrameInterface& target, SIntPoint point);
  // Stores the point as the current frame's coordinate; false while
  // playing, with coordinates hidden, when `refused`, or when the sequence
  // has no coordinates.
  bool SetCoordinate(bool refused, SIntPoint point);
  // The sequence's bounds.
  Rect& GetCurrentBounds(Rect& out) const;

  // ---- CAssetPreview ----
  void Draw(CFrameInterface& frame, int32_t x, int32_t y) override { Draw(frame, SIntPoint{x, y}); }
  // SetCoordinate at the point; any flag refuses it.
  bool Click(uint32_t flags, int32_t x, int32_t y) override { return SetCoordinate(flags != 0, SIntPoint{x, y}); }
  // The sequence's bounds; `out` stays as it was without a sequence.
  void GetBounds(Rect* out) override;

  static void DrawMark(CFrameInterface& target, int32_t x, int32_t y);

 private:
  CFrame* GetCurrentFrame() const;

  bool m_Playing = true;
  bool m_ShowHotSpot = false;
  bool m_ShowCoordinates = false;
  CSequence* m_Sequence;
  float m_Time = 0.0f;
};

// A player for the sequence, without a catalog (the editor's image page).
std::unique_ptr<SequencePlayer> CreateSequencePlayer(CSequence* sequence);
// The preview of the catalog's entry `index`: enumerates a pending catalog,
// takes the first entry for an index out of range, loads the entry (an
// entry that is loading right now is the fatal "infinite loop" report) and
// stamps its use. An empty catalog gives a player without a sequence.
SequencePlayer* CreateSequencePreview(CVirtualArrayOfBase& catalog, int32_t index);
// The "Sequences" catalog's preview factory.
CAssetPreview* MakeSequencePreview(CListModel* model, int32_t index);
