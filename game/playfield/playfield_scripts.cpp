// The playfield's brick look-ups for scripts.
#include "bricks/base/brick_base.h"
#include "bricks/scripts/named_object_table.h"
#include "bricks/scripts/script_reference.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"

bool CPlayfield::FindBricksByName(const CString& name, std::vector<CBrickBase*>& out) {
  if (name.GetLength() == 0) return true;
  // Sprites that carry no brick are skipped, and the name comparison ignores case. Matches are
  // appended in list order, and whatever out already held stays in it.
  for (CSprite* sprite = m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
    CBrickBase* brick = GetBrickOfSprite(sprite);
    if (brick && brick->m_BrickName.CompareNoCase(name) == 0) out.push_back(brick);
  }
  return false;
}

void CPlayfield::FindBricksMatchingReference(const CScriptReferenceToTarget& reference,
                                             std::vector<CBrickBase*>& out) {
  if (reference.IsEmpty()) return;
  for (CSprite* sprite = m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
    CBrickBase* brick = GetBrickOfSprite(sprite);
    if (reference.Matches(brick)) out.push_back(brick);
  }
}

CBrickBase* CPlayfield::FindReferencedBrick(const CScriptReferenceToTarget& reference) {
  if (reference.IsEmpty()) return nullptr;
  CNamedObjectTable& table = GetNamedObjectTable();
  CBrickBase* found = nullptr;
  // Find reports whether the name has an entry, apart from the brick stored there, so a remembered
  // miss returns null here without walking the list again.
  if (table.Find(reference.m_Name, &found)) return found;
  // The walk ends at the first match, so with two matching bricks the one earlier in the list
  // wins, where FindBricksMatchingReference would gather both.
  for (CSprite* sprite = m_BrickList.GetHead(); sprite && !found; sprite = sprite->m_Next) {
    CBrickBase* brick = GetBrickOfSprite(sprite);
    if (reference.Matches(brick)) found = brick;
  }
  // A miss is cached too: scripts ask every tick, and the table is emptied
  // as soon as any brick comes or goes.
  table.Add(reference.m_Name, found);
  return found;
}
