/*
 * Keeps two hooks that start null and are installed through setters, so calls for area blasts and
 * acid go through pointers set at run time.
 */
#include "game/ball/ball_links.h"

namespace {

BrickAreaBlast g_AreaBlast = nullptr;
AcidDissolveAttacher g_AcidAttacher = nullptr;

}  // namespace

void SetBrickAreaBlast(BrickAreaBlast blast) { g_AreaBlast = blast; }

void ExplodeBricksAroundSprite(CSprite* centre, float radiusX, float radiusY, float delaySeconds) {
  // The request is dropped silently when no hook is installed or the centre is null.
  if (g_AreaBlast && centre) g_AreaBlast(centre, radiusX, radiusY, delaySeconds);
}

void SetAcidDissolveAttacher(AcidDissolveAttacher attacher) { g_AcidAttacher = attacher; }
AcidDissolveAttacher GetAcidDissolveAttacher() { return g_AcidAttacher; }
