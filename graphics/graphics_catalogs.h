// The image and text catalogs: "Frames", "Sequences", "Fonts" and "Frame
// Overlay Options".
//
// Model
// - Each is one catalog object of the current graphics context, built on
//   the first call of its accessor there and dropped with the context. The application base sets up "Frames", "Frame
//   Overlay Options" and "Fonts"; the resource loader sets up "Sequences".
// - "Frames" and "Sequences" do not read object files: their items come
//   from image files and sequence source folders through load routes that
//   the frame and sequence loaders install (SetFrameLoadRoute,
//   SetSequenceBuildRoute; RegisterGraphicsClasses installs both,
//   LoadFrameObject and CSequence_LoadOrBuild). Until a route is installed
//   their items fail to load (GetItem answers null).
// - "Frames": file kinds "TGA,RLA"; the option side file "<name>.txt" is an
//   item's file; the fallback kind is the frame cache kind (".Frame" copies
//   while compression is on, else the bodies of the screen depth). Frames
//   without an option file are made of the load class (CStandAloneFrame);
//   new items are CFrame. The catalog keeps its own load filter chain:
//   SetLoadFilters adds copies of a chain's nodes to it; the first item
//   loaded before any SetLoadFilters fills it with the default chain. Every
//   item loads through a copy of that chain, so one item's options never
//   reach the next.
// - "Fonts" (kind "FONT.TXT", items CFont or CFontBitmap) and "Frame
//   Overlay Options" (kind "FOO", items CFrameOverlayOptions) read object
//   files through the template's own load route; their previews are
//   CFontPreview and CFrameOverlayPreview (graphics/previews/).
// - "Sequences": the items are the sub-folders whose names start with "-";
//   an item's file is its folder's "Properties.txt"; the fallback kind is
//   the compiled sequence kind. The catalog owns the loading chain its
//   items start from (the default sequence chain, copied on the first
//   item) and hands each item a fresh copy, so one sequence's options never
//   reach the next. A new item is in its entry while it loads; an item that
//   neither loads nor builds stays, without frames (it is not retried on
//   every use). Its previews are SequencePlayer (graphics/sequences/).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/filters/frame_filter.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "objects/catalogs/catalog.h"

// ---- Kinds ----
const char* GetFrameSourceExtensions();     // "TGA,RLA"
const char* GetFrameSideFileExtension();    // "txt"
const char* GetFrameOverlayKind();          // "FOO"
// The screen depth the compiled sequences are listed for (0: not set yet)
// and the frame cache's mode byte. Start-up sets them when the screen exists.
void SetFrameCacheMode(int32_t depth, bool modeByte);
// "FRAME" (the ".Frame" copies) while compression is on or the mode byte is
// set; otherwise the body kind of the screen depth (GetScreenBitDepth):
// "frm" for 8 bits or no depth yet, "frm16", "frm24", "frm32", null for any
// other depth.
const char* GetFrameCacheExtension();
// The frame caches' compression switch (IsFrameCompressionOn): on by
// default, "/NoCompression" clears it.
void SetSequenceCompression(bool on);
bool GetSequenceCompression();
// "SEQUENCE" while compression is on, else "seq", "seq16", "seq24", "seq32"
// by the cache depth (8 bits when none is set).
const char* GetCompiledSequenceKind();

// ---- Load routes (their forms: graphics_context.h) ----
// The frame route makes the frame of folder/file name through the filter
// chain (the catalog's copy, the route's to change), of loadClass when the
// image has no option file; null when it cannot be read.
void SetFrameLoadRoute(FrameLoadRoute route);
// The build route fills a new sequence from the source folder folder/file
// name through the chain (the item's own copy, which the route may change);
// false when it cannot be built. The sequence loader installs it.
void SetSequenceBuildRoute(SequenceBuildRoute route);
// The load route does the same without a chain: when set, it fills the
// items in place of the build route (for callers that make sequences
// themselves); null gives the build route back.
void SetSequenceLoadRoute(SequenceLoadRoute route);

// ---- Catalogs ----
class CFrameCatalog : public CVirtualArrayOf<CFrame> {
 public:
  explicit CFrameCatalog(CClassInfo* loadClass);
  CClassInfo* GetLoadClass() const { return m_LoadClass; }

  // Adds a copy of every node after the chain's head to the catalog's chain
  // (a type the catalog's chain holds already stays as it is).
  void SetLoadFilters(const FrameFilter* chain);
  const FrameFilter* GetLoadFilters() const { return &m_LoadFilters; }
  bool AreLoadFiltersSet() const { return m_FiltersSet; }

  const char* GetFileKindText() const override { return GetFrameSourceExtensions(); }
  const char* GetFallbackKind() const override { return GetFrameCacheExtension(); }
  const char* GetSideFileExtension() const override { return GetFrameSideFileExtension(); }
  CObject* LoadItemFromFile(const char* folder, const char* fileName, CObject** out) override;

 private:
  FrameFilter m_LoadFilters{kFilterHead};
  CClassInfo* m_LoadClass;
  bool m_FiltersSet = false;
};

class CSequenceCatalog : public CVirtualArrayOf<CSequence> {
 public:
  CSequenceCatalog();
  ~CSequenceCatalog() override;
  bool HasFolderItems() const override { return true; }
  const char* GetFallbackKind() const override { return GetCompiledSequenceKind(); }
  // Creates the item: a new sequence stored in `out` at once, filled by the
  // route with a fresh copy of the loading chain. Null without a route.
  CObject* LoadItemFromFile(const char* folder, const char* fileName, CObject** out) override;
  PreviewFactory GetPreviewFactory() const override;  // SequencePlayer
  // The chain every item starts from: made from the default sequence chain
  // on the first call, and again when the screen depth has changed since.
  FrameFilter* GetLoadingChain();

 private:
  std::unique_ptr<FrameFilter> m_Chain;
  bool m_ChainInitialised = false;
  int32_t m_ChainDepth = 0;
};

class CFontCatalog : public CVirtualArrayOf<CFont> {
 public:
  CFontCatalog() : CVirtualArrayOf<CFont>("FONT.TXT") {}
  PreviewFactory GetPreviewFactory() const override;  // CFontPreview
  int32_t m_Extra = 0;
};

class CFrameOverlayCatalog : public CVirtualArrayOf<CFrameOverlayOptions> {
 public:
  CFrameOverlayCatalog() : CVirtualArrayOf<CFrameOverlayOptions>("FOO") {}
  const char* GetFileKindText() const override { return GetFrameOverlayKind(); }
  PreviewFactory GetPreviewFactory() const override;  // CFrameOverlayPreview
};

CFrameCatalog& GetFrameList();                  // "Frames", load class CStandAloneFrame
CSequenceCatalog& GetSequenceList();            // "Sequences"
CFontCatalog& GetFontList();                    // "Fonts"
CFrameOverlayCatalog& GetFrameOverlayList();    // "Frame Overlay Options"
