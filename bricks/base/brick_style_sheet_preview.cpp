/*
 * Turns a style index into a brick riding on a layered sprite, either as a bare sprite or inside a
 * browser preview. Both ways share one helper, which picks the style, creates the brick its sheet
 * names and binds the index; the caller then attaches it to its sprite. The sprite is made even
 * when there is no brick.
 */
#include "bricks/base/brick_style_sheet_preview.h"

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/frame/rect.h"

namespace {

// A new brick of the style's class bound to the index, or null when the
// library has no style or the class makes no brick.
CBrickBase* MakeBrick(CBrickStyleSheetLibrary& library, int32_t index, bool resetToDefaults) {
  // Item 0 is the fallback below, so an empty library has to leave first. With 5 styles, indexes 5
  // and -1 both become 0.
  if (library.GetCount() == 0) return nullptr;
  // The catalog's rule: an index outside the list loads item 0.
  if (index < 0 || static_cast<uint32_t>(index) >= library.GetCount()) index = 0;
  CBrickStyleSheet* sheet = library.GetItem(index);
  CClassInfo* brickClass = sheet ? sheet->GetBrickClass() : nullptr;
  CObject* object = brickClass ? brickClass->Create() : nullptr;
  auto* brick = dynamic_cast<CBrickBase*>(object);
  if (!brick) {
    delete object;
    return nullptr;
  }
  // Resetting comes before binding, so the reset cannot undo the style index set next.
  if (resetToDefaults) brick->ResetToDefaults();
  brick->SetStyleSheet(index);
  return brick;
}

}  // namespace

CLayeredSprite* CreateBrickFromStyleSheet(CBrickStyleSheetLibrary& library, int32_t index) {
  auto* sprite = new CLayeredSprite();
  if (CBrickBase* brick = MakeBrick(library, index, false)) brick->AttachToSprite(sprite);
  return sprite;
}

CBrickStyleSheetPreview::CBrickStyleSheetPreview(CBrickStyleSheetLibrary& library, int32_t index)
    : CAssetPreview(library, index), m_Sprite(new CLayeredSprite()) {
  if (CBrickBase* brick = MakeBrick(library, index, true)) brick->AttachToSprite(m_Sprite);
}

CBrickStyleSheetPreview::~CBrickStyleSheetPreview() { delete m_Sprite; }

void CBrickStyleSheetPreview::Draw(CFrameInterface& frame, int32_t x, int32_t y) {
  if (!m_Sprite) return;
  m_Sprite->SetPosition(Vector2F{static_cast<float>(x), static_cast<float>(y)});
  m_Sprite->Draw(frame);
}

void CBrickStyleSheetPreview::Update(float) {
  if (m_Sprite) m_Sprite->Move();
}

void CBrickStyleSheetPreview::GetBounds(Rect* out) {
  if (!out) return;
  *out = Rect{0, 0, 0, 0};
  // The zeros written above remain the answer when there is no sprite.
  if (m_Sprite) m_Sprite->GetBounds(out);
}

// The list model is ignored: the index is looked up in the current gameplay context's style-sheet
// list.
CAssetPreview* MakeBrickStyleSheetPreview(CListModel*, int32_t index) {
  return new CBrickStyleSheetPreview(GetBrickStyleSheetList(), index);
}
