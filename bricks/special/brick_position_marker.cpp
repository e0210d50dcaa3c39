/*
 * Gives a level a named point that normally draws nothing. The style sheet stores which sequence
 * stands for the marker, and the brick reads it when its appearance is set up. The sprite gets a
 * layer only while the editor rebuilds its view or a test game runs, so in normal play there is
 * nothing to show.
 */
#include "bricks/special/brick_position_marker.h"

#include "foundation/text/localization.h"
#include "game/collision/polygon2d_property.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"

// ---------------------------------------------------------------------------
// CBrickStyleSheetPositionMarker

IMPLEMENT_CLASS_INFO(CBrickStyleSheetPositionMarker, CBrickStyleSheet, 0.0f)
void CBrickStyleSheetPositionMarker::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Primary Sequence",
                                              PROPERTY_FIELD(CBrickStyleSheetPositionMarker, m_PrimarySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  SetOutlineDefaults(info, Polygon2D(), Polygon2D());
}

CClassInfo* CBrickStyleSheetPositionMarker::GetBrickClass() const { return CBrickPositionMarker::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickPositionMarker

IMPLEMENT_CLASS_INFO(CBrickPositionMarker, CBrickBase, 0.0f)
void CBrickPositionMarker::DeclareProperties(CClassInfo&) {}

CString CBrickPositionMarker::GetTypeDisplayName() { return GetGameplayText(GameplayText::kPositionMarkerName); }
CString CBrickPositionMarker::GetDefaultNameStem() { return CString("Marker"); }

CClassInfo* CBrickPositionMarker::GetStyleSheetClass() { return CBrickStyleSheetPositionMarker::SGetClassInfo(); }

void CBrickPositionMarker::InitAppearance() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  // An editor rebuild needs no playfield; the test option is read only after the null check.
  const bool show = IsLevelEditorRebuilding() || (playfield && playfield->m_EditorTestOption);
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  auto* sheet = dynamic_cast<CBrickStyleSheetPositionMarker*>(GetStyleSheet());
  // Returning here leaves the sprite without the marker's layer, which is what hides it in a
  // normal game.
  if (!show || !sprite || !sheet) return;
  SpriteLayer* layer = sprite->AddLayer(GetSequenceList().GetItem(sheet->m_PrimarySequence));
  // Markers that share a sequence do not all animate in step.
  layer->cursor.SetRandomPosition();
}
