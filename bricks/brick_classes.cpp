#include "bricks/brick_classes.h"

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet_preview.h"
#include "bricks/brick_catalogs.h"
#include "bricks/floating_brick.h"
#include "bricks/simple/brick_ball_deflector.h"
#include "bricks/simple/brick_n_hit_side.h"
#include "bricks/simple/brick_nearly_indestructible.h"
#include "bricks/paths/brick_path_polygon.h"
#include "bricks/plugins/script_plug_in_classes.h"
#include "bricks/simple/brick_normal.h"
#include "bricks/special/special_brick_classes.h"
#include "app/sound/sound_list.h"
#include "game/ball/ball_links.h"
#include "game/collision/polygon2d_property.h"
#include "foundation/files/file_flags.h"
#include "game/game_catalogs.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

// ---------------------------------------------------------------------------
// CBrickLayout

IMPLEMENT_CLASS_INFO(CBrickLayout, CObject, 1.0f)
void CBrickLayout::DeclareProperties(CClassInfo&) {}

// ---------------------------------------------------------------------------
// Round sets

IMPLEMENT_ABSTRACT_CLASS_INFO(CRoundSet, CObject, 1.0f)
void CRoundSet::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CStringProperty("Display Name", PROPERTY_FIELD(CRoundSet, m_DisplayName), EDIT_EDITABLE));
  info.AddProperty(new CStringProperty("Author", PROPERTY_FIELD(CRoundSet, m_Author), EDIT_EDITABLE));
}

CString& CRoundSet::GetDisplayName(CString& out) const {
  out = m_DisplayName;
  if (out.IsEmpty()) {
    CRoundSetCatalog& list = GetRoundSetList();
    const int32_t index = list.IndexOfObject(this);
    if (index >= 0) {
      CString name, folder;
      list.GetItemNameString(name, static_cast<uint32_t>(index));
      CString::SplitPath(name, &folder, &out);
    }
  }
  out.ReplaceAll("Vantorel", CString("Caskwel"));
  return out;
}

IMPLEMENT_CLASS_INFO(CRoundSetSeparateFiles, CRoundSet, 1.0f)
void CRoundSetSeparateFiles::DeclareProperties(CClassInfo&) {}

IMPLEMENT_CLASS_INFO(CRoundSetUserMade, CRoundSet, 1.0f)
void CRoundSetUserMade::DeclareProperties(CClassInfo&) {}

uint32_t CRoundSetUserMade::GetSaveFlags() const { return FILE_COMPRESSED; }

void RegisterBricksClasses() {
  RegisterClassInfo(&CBrickStyleSheet::SGetClassInfo);
  RegisterClassInfo(&CBrickBase::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugIn::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInProxy::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInSimultaneous::SGetClassInfo);
  RegisterScriptPlugInClasses();
  RegisterClassInfo(&CBrickStyleSheetBasicDestructible::SGetClassInfo);
  RegisterClassInfo(&CBrickBasicDestructible::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetNormal::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetOptional::SGetClassInfo);
  RegisterClassInfo(&CBrickNormal::SGetClassInfo);
  RegisterClassInfo(&CBrickOptional::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetNearlyIndestructible::SGetClassInfo);
  RegisterClassInfo(&CBrickNearlyIndestructible::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetNHitSide::SGetClassInfo);
  RegisterClassInfo(&CBrickNHitSide::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetBallDeflector::SGetClassInfo);
  RegisterClassInfo(&CBrickBallDeflector::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetPathPolygon::SGetClassInfo);
  RegisterClassInfo(&CBrickPathPolygon::SGetClassInfo);
  RegisterSpecialBrickClasses();
  RegisterClassInfo(&CBrickInfo::SGetClassInfo);
  RegisterClassInfo(&CFloatingBrick::SGetClassInfo);
  RegisterClassInfo(&CBrickLayout::SGetClassInfo);
  RegisterClassInfo(&CRoundSet::SGetClassInfo);
  RegisterClassInfo(&CRoundSetSeparateFiles::SGetClassInfo);
  RegisterClassInfo(&CRoundSetUserMade::SGetClassInfo);
  // Bomb balls explode bricks through the gameplay layer's hook.
  SetBrickAreaBlast(&ExplodeBricksInArea);
  InstallPowerUpBrickMaker();
}
