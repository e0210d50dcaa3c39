/*
 * Draws the owner's sprite through a dissolve held by the plug-in, then destroys the brick quietly
 * once that has run through. SetOwner installs the dissolve, Update advances it and the destructor
 * takes it out.
 */
#include "bricks/plugins/brick_plug_acid.h"

#include "bricks/base/brick_base.h"
#include "game/sprites/sprite.h"
#include "objects/classes/class_info.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickPlugAcid, CBrickPlugIn, 0.0f)
void CBrickPlugAcid::DeclareProperties(CClassInfo&) {}

CBrickPlugAcid::CBrickPlugAcid(int32_t maskSequence, int32_t overlaySequence, int32_t offsetX, int32_t offsetY)
    : m_Dissolve(maskSequence, overlaySequence, offsetX, offsetY) {}

CBrickPlugAcid::~CBrickPlugAcid() {
  CSprite* sprite = m_Owner ? m_Owner->GetSprite() : nullptr;
  // m_Dissolve dies with this object, so the sprite must let go of it first. A blit type set by
  // someone else since then is left alone.
  if (sprite && sprite->m_BlitType == &m_Dissolve) sprite->m_BlitType = m_PreviousBlitType;
}

void CBrickPlugAcid::SetOwner(CBrickBase* owner) {
  CBrickPlugIn::SetOwner(owner);
  CSprite* sprite = owner ? owner->GetSprite() : nullptr;
  if (!sprite) return;
  sprite->m_Flags &= ~CSprite::kSolid;
  sprite->m_Flags |= CSprite::kNotRecorded;
  // Without this test a second call would save the plug-in's own dissolve as the previous blit
  // type.
  if (sprite->m_BlitType != &m_Dissolve) {
    m_PreviousBlitType = sprite->m_BlitType;
    sprite->m_BlitType = &m_Dissolve;
  }
  sprite->SetNoShadow(true);
}

void CBrickPlugAcid::Update(CBrickPlugInUpdateInfo& info) {
  m_Dissolve.Advance(info.step);
  if (!m_Dissolve.UpdateDone() || !m_Owner || m_Owner->IsDestroyed()) return;
  CBrickDestroyInfo destroy;
  destroy.quiet = true;
  m_Owner->Destroy(destroy);
}

void AttachAcidDissolve(CBrickBase& brick, int32_t maskSequence, int32_t overlaySequence, int32_t offsetX,
                        int32_t offsetY) {
  brick.GetPlugIns().AddPlugIn(new CBrickPlugAcid(maskSequence, overlaySequence, offsetX, offsetY));
}
