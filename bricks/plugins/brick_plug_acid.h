// CBrickPlugAcid: the acid an acid ball leaves on a brick. The brick turns
// ghostly and is eaten away by the dissolve drawing until the animation has
// run through; then it is destroyed quietly (score and messages, no
// destroyed sound, animation or particles).
//
// Model
// - Made by AttachAcidDissolve when an acid ball strikes, never loaded:
//   class record "CBrickPlugAcid" (version 0, abstract, no saved
//   properties). It owns its DissolveBlitType (mask, overlay, hit offset,
//   elapsed time).
// - SetOwner: on the brick's sprite the solid flag is cleared (balls and
//   shots pass through), the not-recorded flag set (a demo cannot replay
//   the effect), no shadow, and the sprite draws through the dissolve.
// - Update: the elapsed time grows by the tick; once the dissolve is done
//   (an animation ran past its last frame, dissolve_blit_type.h) the brick
//   is destroyed in the same update, whether or not it was ever drawn.
// - Destruction: the sprite keeps its flags; when it still draws through
//   this plug-in's dissolve it gets back the blit type it had, so a plug-in
//   removed before its brick never leaves a dangling blit type behind.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "blit/dissolve_blit_type.h"
#include "bricks/plugins/brick_plug_in.h"

class CBrickPlugAcid : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugAcid)
 public:
  CBrickPlugAcid(int32_t maskSequence, int32_t overlaySequence, int32_t offsetX, int32_t offsetY);
  ~CBrickPlugAcid() override;

  // ---- CBrickPlugIn ----
  void SetOwner(CBrickBase* owner) override;
  void Update(CBrickPlugInUpdateInfo& info) override;

  DissolveBlitType& GetDissolve() { return m_Dissolve; }

 private:
  DissolveBlitType m_Dissolve;
  BlitType* m_PreviousBlitType = nullptr;  // the sprite's blit type before the acid
};

// Appends a CBrickPlugAcid to the brick: the mask and overlay are
// "Sequences" indexes, the offset is where the acid ball struck, from the
// brick sprite's position in whole pixels.
void AttachAcidDissolve(CBrickBase& brick, int32_t maskSequence, int32_t overlaySequence, int32_t offsetX,
                        int32_t offsetY);
