/*
 * Registers the layer's class records, adds the dynamic properties of frames and fonts, and then
 * installs the load routes through which the frame and sequence catalogs make their items.
 */
#include "graphics/graphics_classes.h"

#include "graphics/cache/frame_cache.h"
#include "graphics/colour/palette_holder.h"
#include "graphics/fonts/font_bitmap.h"
#include "graphics/images/frame_image_io.h"
#include "graphics/proxies/batched_proxy_frame.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "graphics/sequences/sequence_build.h"
#include "graphics/sequences/sequence_player.h"
#include "graphics/sequences/sequence_strip.h"
#include "objects/classes/class_registry.h"


void RegisterGraphicsClasses() {
  // Passes the accessor function itself, not the record it returns, as do the direct registrations
  // below.
  RegisterClassInfo(&CPaletteHolder::SGetClassInfo);
  RegisterClassInfo(&CFrameInterface::SGetClassInfo);
  FramePaletteProperty();
  RegisterClassInfo(&CFrame::SGetClassInfo);
  RegisterClassInfo(&CStandAloneFrame::SGetClassInfo);
  RegisterClassInfo(&CDirtyRectFrame::SGetClassInfo);
  RegisterClassInfo(&CProxyFrame::SGetClassInfo);
  RegisterClassInfo(&CClippedProxyFrame::SGetClassInfo);
  RegisterClassInfo(&COffsetProxyFrame::SGetClassInfo);
  RegisterClassInfo(&COpacityProxyFrame::SGetClassInfo);
  RegisterClassInfo(&COffsetClippedProxyFrame::SGetClassInfo);
  RegisterClassInfo(&CBatchedProxyFrame::SGetClassInfo);
  RegisterClassInfo(&CSequence::SGetClassInfo);
  RegisterSequenceStripClasses();
  RegisterSequencePlayerClasses();
  RegisterClassInfo(&CFont::SGetClassInfo);
  RegisterClassInfo(&CFontBitmap::SGetClassInfo);
  RegisterFontProperties();
  RegisterOverlayClasses();
  RegisterImageClasses();
  // The routes are hooks of the graphics context current at this call: a context made later starts
  // with null routes, and its frame and sequence catalogs answer null until routes are installed
  // there too.
  InstallFrameLoadRoute();
  InstallSequenceLoadRoute();
}
