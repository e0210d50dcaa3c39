// Frame overlays: the texts a full-screen picture (a slide, the company
// logo) carries separately, drawn onto a frame with optional text
// arguments.
//
// Model
// - CFrameOverlayOptions (class record "CFrameOverlayOptions", version 0)
//   is the item class of the "Frame Overlay Options" catalog; its item is
//   found by the name of the frame it decorates. It holds a default font
//   ("Text Font", an index into the "Fonts" catalog) and owns its text
//   overlays ("Text Overlays", array elements "Array Item").
// - CFrameOverlayTextOverlay (class record "CFrameOverlayTextOverlay",
//   version 0): one localisable text ("Text String"; the translation is
//   what is drawn), its font ("Text Font", 0: the options' font), the
//   top-left corner of its block ("Text Bounds Left", read also from the
//   older key "Text HotSpot Coordinates"), its wrap width ("Text Bounds
//   Width", read also from "Text Wrapping Width"), extra line spacing
//   ("Pixels Between Lines") and "Justification" (JustificationList).
// - DrawOverlays draws each overlay in array order: the text with the
//   arguments applied, wrapped to the width, every wrapped line placed by
//   the justification: left lines start at left, centred lines centre on
//   left + width / 2, right lines end at left + width. A font index past
//   the catalog's end draws in the catalog's first font; an empty catalog
//   draws nothing. While the level editor is active (the installed
//   question answers yes) a white pixel marks the block's corner and a
//   white line its right edge, one line advance high.
// - Drawing changes nothing in the options.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/graphics_context.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/texts/text_properties.h"

class CFont;
class CFrameInterface;
class CStringPairArray;

class CFrameOverlayTextOverlay : public CObject {
  DECLARE_CLASS_INFO(CFrameOverlayTextOverlay)
 public:
  CFrameOverlayTextOverlay() = default;

  // The text as shown (the translation of "Text String").
  const CString& GetText() const { return m_Text.translation; }
  const CStringPair& GetTextPair() const { return m_Text; }
  void SetText(const CString& text) { m_Text.source = m_Text.translation = text; }

  int32_t m_FontIndex = 0;
  SIntPoint m_BoundsLeftTop{0, 0};
  int32_t m_BoundsWidth = 350;
  int32_t m_PixelsBetweenLines = 2;
  int32_t m_Justification = 0;

 private:
  CStringPair m_Text;
};

class CFrameOverlayOptions : public CObject {
  DECLARE_CLASS_INFO(CFrameOverlayOptions)
 public:
  CFrameOverlayOptions() = default;

  // Draws every overlay onto the frame; `arguments` (may be null) fill
  // the placeholders of the texts.
  void DrawOverlays(CFrameInterface& frame, CStringPairArray* arguments);

  uint32_t GetOverlayCount() const { return m_TextOverlays.GetCount(); }
  // The overlay at the index; null for an empty entry.
  CFrameOverlayTextOverlay* GetOverlay(uint32_t index) const { return m_TextOverlays[index].Get(); }
  // Appends an overlay the options now own.
  void AddOverlay(CFrameOverlayTextOverlay* overlay);

  int32_t m_FontIndex = 0;

 private:
  CPropertyArray<COwnedObject<CFrameOverlayTextOverlay>> m_TextOverlays;
};

// Whether the level editor is active; the editor installs its answer
// (none: never).
void SetLevelEditorActiveQuery(LevelEditorActiveQuery query);

// Registers the two overlay classes. Safe to call more than once.
void RegisterOverlayClasses();
