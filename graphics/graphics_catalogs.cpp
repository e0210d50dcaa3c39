#include "graphics/graphics_catalogs.h"

#include "graphics/cache/frame_cache.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/previews/catalog_previews.h"
#include "graphics/sequences/sequence_build.h"
#include "graphics/sequences/sequence_player.h"

namespace {

int32_t g_CacheDepth = 0;
bool g_CacheModeByte = false;
FrameLoadRoute g_FrameLoadRoute = nullptr;
SequenceLoadRoute g_SequenceLoadRoute = nullptr;
SequenceBuildRoute g_SequenceBuildRoute = nullptr;

}  // namespace

const char* GetFrameSourceExtensions() { return "TGA,RLA"; }
const char* GetFrameSideFileExtension() { return "txt"; }
const char* GetFrameOverlayKind() { return "FOO"; }

void SetFrameCacheMode(int32_t depth, bool modeByte) {
  g_CacheDepth = depth;
  g_CacheModeByte = modeByte;
}

const char* GetFrameCacheExtension() {
  if (g_CacheModeByte) return "FRAME";
  switch (g_CacheDepth) {
    case 0:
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
  switch (g_CacheDepth) {
    case 16: return "seq16";
    case 24: return "seq24";
    case 32: return "seq32";
    default: return "seq";
  }
}

void SetFrameLoadRoute(FrameLoadRoute route) { g_FrameLoadRoute = route; }
void SetSequenceLoadRoute(SequenceLoadRoute route) { g_SequenceLoadRoute = route; }
void SetSequenceBuildRoute(SequenceBuildRoute route) { g_SequenceBuildRoute = route; }

CFrameCatalog::CFrameCatalog(CClassInfo* loadClass)
    : CVirtualArrayOf<CFrame>("TGA,RLA"), m_LoadClass(loadClass) {}

CObject* CFrameCatalog::LoadItemFromFile(const char* folder, const char* fileName, CObject** out) {
  if (!g_FrameLoadRoute) return nullptr;
  return g_FrameLoadRoute(folder, fileName, m_LoadClass);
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
  if (!g_SequenceLoadRoute && !g_SequenceBuildRoute) return nullptr;
  auto* sequence = new CSequence;
  // The entry holds the sequence while it is built, so a self-reference is
  // caught as for object files.
  if (out) *out = sequence;
  // A sequence that neither loads nor builds stays, empty: callers draw
  // nothing for it, and it is not built again on every use.
  if (g_SequenceLoadRoute) {
    g_SequenceLoadRoute(sequence, folder, fileName);
  } else {
    FrameFilter chain(kFilterHead);
    CopyFrameFilters(GetLoadingChain(), &chain);
    g_SequenceBuildRoute(sequence, folder, fileName, &chain);
  }
  return sequence;
}

PreviewFactory CSequenceCatalog::GetPreviewFactory() const { return &MakeSequencePreview; }
PreviewFactory CFontCatalog::GetPreviewFactory() const { return &MakeFontPreview; }
PreviewFactory CFrameOverlayCatalog::GetPreviewFactory() const { return &MakeFrameOverlayPreview; }

CFrameCatalog& GetFrameList() {
  static CFrameCatalog s_List(CStandAloneFrame::SGetClassInfo());
  return s_List;
}

CSequenceCatalog& GetSequenceList() {
  static CSequenceCatalog s_List;
  return s_List;
}

CFontCatalog& GetFontList() {
  static CFontCatalog s_List;
  return s_List;
}

CFrameOverlayCatalog& GetFrameOverlayList() {
  static CFrameOverlayCatalog s_List;
  return s_List;
}
