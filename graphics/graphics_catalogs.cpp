#include "graphics/graphics_catalogs.h"

#include <memory>

#include "graphics/cache/frame_cache.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"
#include "graphics/previews/catalog_previews.h"
#include "graphics/sequences/sequence_build.h"
#include "graphics/sequences/sequence_player.h"
#include "objects/object_files/object_file.h"

namespace {


}  // namespace

const char* GetFrameSourceExtensions() { return "TGA,RLA"; }
const char* GetFrameSideFileExtension() { return "txt"; }
const char* GetFrameOverlayKind() { return "FOO"; }

void SetFrameCacheMode(int32_t depth, bool modeByte) {
  CGraphicsContext::Current().m_Options.cacheDepth = depth;
  CGraphicsContext::Current().m_Options.cacheModeByte = modeByte;
}

const char* GetFrameCacheExtension() {
  if (CGraphicsContext::Current().m_Options.cacheModeByte || IsFrameCompressionOn()) return "FRAME";
  switch (GetScreenBitDepth()) {
    case 8: return "frm";
    case 16: return "frm16";
    case 24: return "frm24";
    case 32: return "frm32";
    default: return nullptr;
  }
}

// One switch with the frame caches: "/NoCompression" clears both.
void SetSequenceCompression(bool on) { SetFrameCompression(on); }
bool GetSequenceCompression() { return IsFrameCompressionOn(); }

const char* GetCompiledSequenceKind() {
  if (IsFrameCompressionOn()) return "SEQUENCE";
  switch (CGraphicsContext::Current().m_Options.cacheDepth) {
    case 16: return "seq16";
    case 24: return "seq24";
    case 32: return "seq32";
    default: return "seq";
  }
}

void SetFrameLoadRoute(FrameLoadRoute route) { CGraphicsContext::Current().m_Hooks.frameLoad = route; }
void SetSequenceLoadRoute(SequenceLoadRoute route) { CGraphicsContext::Current().m_Hooks.sequenceLoad = route; }
void SetSequenceBuildRoute(SequenceBuildRoute route) { CGraphicsContext::Current().m_Hooks.sequenceBuild = route; }

CFrameCatalog::CFrameCatalog(CClassInfo* loadClass)
    : CVirtualArrayOf<CFrame>("TGA,RLA"), m_LoadClass(loadClass) {}

void CFrameCatalog::SetLoadFilters(const FrameFilter* chain) {
  if (chain) CopyFrameFilters(chain, &m_LoadFilters);
  m_FiltersSet = true;
}

CObject* CFrameCatalog::LoadItemFromFile(const char* folder, const char* fileName, CObject** out) {
  if (!CGraphicsContext::Current().m_Hooks.frameLoad) return nullptr;
  if (!m_FiltersSet) SetLoadFilters(GetDefaultFrameFilters());
  // The route may change its chain (a stand-alone frame's options do): it
  // gets a copy, deleted with its head here.
  FrameFilter chain(kFilterHead);
  CopyFrameFilters(&m_LoadFilters, &chain);
  return CGraphicsContext::Current().m_Hooks.frameLoad(folder, fileName, &chain, m_LoadClass);
}

CSequenceCatalog::CSequenceCatalog() : CVirtualArrayOf<CSequence>("") {}
CSequenceCatalog::~CSequenceCatalog() = default;

FrameFilter* CSequenceCatalog::GetLoadingChain() {
  // The bit-depth node holds the screen depth of its making: a chain made
  // for another depth is made again.
  if (!m_ChainInitialised || m_ChainDepth != GetScreenBitDepth()) {
    m_Chain = std::make_unique<FrameFilter>(kFilterHead);
    CopyFrameFilters(GetDefaultSequenceFilters(), m_Chain.get());
    m_ChainInitialised = true;
    m_ChainDepth = GetScreenBitDepth();
  }
  return m_Chain.get();
}

CObject* CSequenceCatalog::LoadItemFromFile(const char* folder, const char* fileName, CObject** out) {
  if (!CGraphicsContext::Current().m_Hooks.sequenceLoad && !CGraphicsContext::Current().m_Hooks.sequenceBuild) return nullptr;
  // The entry holds the sequence while it is built, so a self-reference is
  // caught as for object files; a build refused part way leaves nothing.
  CObjectInLoad<CSequence> sequence(new CSequence, out);
  // A sequence that neither loads nor builds stays, empty: callers draw
  // nothing for it, and it is not built again on every use.
  if (CGraphicsContext::Current().m_Hooks.sequenceLoad) {
    CGraphicsContext::Current().m_Hooks.sequenceLoad(sequence.Get(), folder, fileName);
  } else {
    FrameFilter chain(kFilterHead);
    CopyFrameFilters(GetLoadingChain(), &chain);
    CGraphicsContext::Current().m_Hooks.sequenceBuild(sequence.Get(), folder, fileName, &chain);
  }
  return sequence.Keep();
}

PreviewFactory CSequenceCatalog::GetPreviewFactory() const { return &MakeSequencePreview; }
PreviewFactory CFontCatalog::GetPreviewFactory() const { return &MakeFontPreview; }
PreviewFactory CFrameOverlayCatalog::GetPreviewFactory() const { return &MakeFrameOverlayPreview; }

CFrameCatalog& GetFrameList() {
  auto& list = CGraphicsContext::Current().m_Catalogs.frames;
  if (!list) list = std::make_unique<CFrameCatalog>(CStandAloneFrame::SGetClassInfo());
  return *list;
}

CSequenceCatalog& GetSequenceList() {
  auto& list = CGraphicsContext::Current().m_Catalogs.sequences;
  if (!list) list = std::make_unique<CSequenceCatalog>();
  return *list;
}

CFontCatalog& GetFontList() {
  auto& list = CGraphicsContext::Current().m_Catalogs.fonts;
  if (!list) list = std::make_unique<CFontCatalog>();
  return *list;
}

CFrameOverlayCatalog& GetFrameOverlayList() {
  auto& list = CGraphicsContext::Current().m_Catalogs.overlays;
  if (!list) list = std::make_unique<CFrameOverlayCatalog>();
  return *list;
}
