/*
 * Draws stored texts onto a picture and declares the properties that describe those texts.
 * DrawOverlays takes an overlay through font choice, argument replacement, editor marks, wrapping
 * and justified drawing, working on a copy of its text. The array property declared for the
 * overlays is also the way AddOverlay grows the list, so declaration and code must agree on its
 * name and element type.
 */
#include "graphics/overlays/frame_overlay_options.h"

#include "graphics/context_list_property.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_context.h"
#include "graphics/overlays/string_pair_array.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {


constexpr char kDefaultOverlayText[] = "* Some cool message to put in the slideshow!";

// The name must match the one in CFrameOverlayOptions::DeclareProperties, and that property must
// stay a CArrayProperty, because the cast does not check.
CArrayProperty* TextOverlaysProperty() {
  return static_cast<CArrayProperty*>(CFrameOverlayOptions::SGetClassInfo()->FindProperty("Text Overlays"));
}

// The overlay's box in the editor: its corner and its right edge.
void DrawEditorMarks(CFrameInterface& frame, const CFrameOverlayTextOverlay& overlay, CFont& font) {
  Color white;
  white.SetRGBA(255, 255, 255, 255);
  const int32_t left = overlay.m_BoundsLeftTop.x;
  const int32_t top = overlay.m_BoundsLeftTop.y;
  const int32_t right = left + overlay.m_BoundsWidth;
  frame.PlotPixel(left, top, &white);
  // With left 10 and width 350 the line stands at x = 360.
  frame.DrawLine(right, top, right, top + font.GetLineAdvance(), &white);
}

}  // namespace

// The query is stored in the graphics context current at this call, and DrawOverlays reads it from
// the one current when drawing. A null query counts as not active.
void SetLevelEditorActiveQuery(LevelEditorActiveQuery query) { CGraphicsContext::Current().m_Hooks.levelEditorActive = query; }

IMPLEMENT_CLASS_INFO(CFrameOverlayTextOverlay, CObject, 0.0f)
void CFrameOverlayTextOverlay::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CLocalizableStringProperty("Text String", PROPERTY_FIELD(CFrameOverlayTextOverlay, m_Text),
                                                  EDIT_EDITABLE, kDefaultOverlayText));
  info.AddProperty(new CItemReferenceProperty("Text Font", PROPERTY_FIELD(CFrameOverlayTextOverlay, m_FontIndex),
                                              GetFontList, EDIT_EDITABLE));
  auto* corner = new CPointProperty("Text Bounds Left", PROPERTY_FIELD(CFrameOverlayTextOverlay, m_BoundsLeftTop),
                                    EDIT_EDITABLE, 0, 0);
  // Without the old name, a corner stored under that key would not reach the field.
  corner->SetOldName("Text HotSpot Coordinates");
  info.AddProperty(corner);
  // The 350 here and the 2 below repeat the field initialisers in the class; change them together,
  // so that a new object and the declared default agree.
  auto* width = new CNamedIntProperty("Text Bounds Width", PROPERTY_FIELD(CFrameOverlayTextOverlay, m_BoundsWidth),
                                      EDIT_EDITABLE, 350);
  width->SetOldName("Text Wrapping Width");
  info.AddProperty(width);
  info.AddProperty(new CNamedIntProperty(
      "Pixels Between Lines", PROPERTY_FIELD(CFrameOverlayTextOverlay, m_PixelsBetweenLines), EDIT_EDITABLE, 2));
  info.AddProperty(new CContextListReferenceProperty("Justification",
                                                     PROPERTY_FIELD(CFrameOverlayTextOverlay, m_Justification),
                                                     JustificationListOfContext, EDIT_EDITABLE, "Justify Left"));
}

IMPLEMENT_CLASS_INFO(CFrameOverlayOptions, CObject, 0.0f)
void CFrameOverlayOptions::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Text Font", PROPERTY_FIELD(CFrameOverlayOptions, m_FontIndex),
                                              GetFontList, EDIT_EDITABLE));
  // The element is described with the size of COwnedObjectBase, and AddOverlay casts an appended
  // slot to that type, so the array's element type must keep fitting it.
  info.AddProperty(
      new CArrayProperty("Text Overlays", PROPERTY_ARRAY_FIELDS(CFrameOverlayOptions, m_TextOverlays),
                         PROPERTY_FIELD(CFrameOverlayOptions, m_TextOverlays), "m_ListOfTextOverlays", false,
                         new CObjectPointerProperty("Array Item", 0, sizeof(COwnedObjectBase),
                                                    CFrameOverlayTextOverlay::SGetClassInfo(), EDIT_EDITABLE),
                         EDIT_EDITABLE));
}

void CFrameOverlayOptions::AddOverlay(CFrameOverlayTextOverlay* overlay) {
  // Append yields the new slot, already part of the array, and Reset puts the overlay into it. The
  // caller must not delete the overlay afterwards.
  auto* slot = static_cast<COwnedObjectBase*>(TextOverlaysProperty()->Append(this));
  slot->Reset(overlay);
}

void CFrameOverlayOptions::DrawOverlays(CFrameInterface& frame, CStringPairArray* arguments) {
  CFontCatalog& fonts = GetFontList();
  CFont* defaultFont = fonts.GetItem(m_FontIndex);
  for (uint32_t i = 0; i < m_TextOverlays.GetCount(); ++i) {
    CFrameOverlayTextOverlay* overlay = m_TextOverlays[i].Get();
    if (!overlay) continue;
    // Index 0 means no font of its own, so an overlay cannot ask for catalog entry 0 directly; it
    // gets that entry only through the options' default font.
    CFont* font = overlay->m_FontIndex != 0 ? fonts.GetItem(overlay->m_FontIndex) : defaultFont;
    if (!font) continue;
    CString text = overlay->GetText();
    // Arguments go in before wrapping, so that the line breaks fit the replaced text and not its
    // placeholders.
    if (arguments) text = arguments->Apply(text);
    const LevelEditorActiveQuery editorActive = CGraphicsContext::Current().m_Hooks.levelEditorActive;
    // The question is asked again for each overlay drawn. The marks go down first, so the text
    // lies over them.
    if (editorActive && editorActive()) DrawEditorMarks(frame, *overlay, *font);
    text = font->WrapText(text, overlay->m_BoundsWidth);
    font->DrawJustifiedText(frame, overlay->m_BoundsLeftTop.x, overlay->m_BoundsLeftTop.y, text, overlay->m_BoundsWidth,
                            overlay->m_PixelsBetweenLines, overlay->m_Justification, 0, 0, 0, 0, 0);
  }
}

void RegisterOverlayClasses() {
  RegisterClassInfo(&CFrameOverlayTextOverlay::SGetClassInfo);
  RegisterClassInfo(&CFrameOverlayOptions::SGetClassInfo);
}
