// CGraphicsContext: the state of the graphics layer.
//
// Model
// - One context holds the layer's registries (the blit type list, the
//   justification list, the font file catalog with its "listed" mark, the
//   image readers and writers), the frame, sequence, font and overlay
//   catalogs with their loaded items, the hooks the layers above
//   install (load routes, editor makers and queries, the message route, the
//   build pump), the frame and cache options, the FreeType library with its
//   face count, the caches and scratch buffers of the coders and filters,
//   and the screen message. Class records reach its lists and catalogs
//   through their accessors at every use (context_list_property.h, the item
//   reference's accessor form), never through a pointer they keep.
// - The catalogs leave the catalog registry when the context is dropped;
//   they go first, while the rest of the context that their items may use
//   on their way out is still there.
// - Members are made on first use by the accessors that answer them, so a
//   fresh context starts as a fresh process would.
// - Whether colours are packed with the pack tables or with the shift
//   formulas of a fresh start is the context's (m_Colour; InitColorTables
//   switches it on); the pack tables themselves are constants.
// - Left outside, as process-wide data: the palette and blending tables and
//   the blit-time pointers (colour/, blit_types/blend_tables.h) that every
//   span routine reads per run; the frame storage serials,
//   which must never repeat in a process; the profile sections, which the
//   profiler keeps until exit.
// - Made, found and stacked as every layer's context is
//   (platform/layer_context.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/layer_context.h"

class BlitType;
class BlitTypeList;
class CClassInfo;
class CFont;
class CFontCatalog;
class CFontFileCatalog;
class CFrame;
class CFrameCatalog;
class CFrameOverlayCatalog;
class CFrameImageIO;
class CFrameInterface;
class CMemoryStream;
class CPropertyWindow;
class CSequence;
class CSequenceCatalog;
class CStaticTableArray;
class FrameFilter;
class ScreenMessage;
struct FT_LibraryRec_;

// ---- The hooks' forms (each is documented beside its setter) ----
using FrameLoadRoute = CFrame* (*)(const char* folder, const char* fileName, FrameFilter* chain,
                                   CClassInfo* loadClass);
using SequenceBuildRoute = bool (*)(CSequence* sequence, const char* folder, const char* fileName,
                                    FrameFilter* chain);
using SequenceLoadRoute = bool (*)(CSequence* sequence, const char* folder, const char* fileName);
using SequenceBuildPump = void (*)();
using ApplicationMessageRoute = void (*)(const char* text);
using FramePreviewEditorMaker = void (*)(CPropertyWindow* window, CFrame* frame);
using FontPreviewEditorMaker = void (*)(CPropertyWindow* window, CFont* font);
using SequenceEditorExtrasMaker = void (*)(CPropertyWindow* window, CSequence* sequence);
using LevelEditorOpenQuery = bool (*)();
using LevelEditorActiveQuery = bool (*)();
using ScreenBrightnessQuery = bool (*)(const CFrameInterface* target, float* factor);

// The FreeType library of a context and the faces open in it; the library
// is done when the last face closes.
struct FontLibraryState {
  FontLibraryState() = default;
  // Ends a library still started (a first face that failed to open).
  ~FontLibraryState();
  FontLibraryState(const FontLibraryState&) = delete;
  FontLibraryState& operator=(const FontLibraryState&) = delete;

  FT_LibraryRec_* handle = nullptr;
  int32_t openFaces = 0;
  int32_t starts = 0;  // times the library was started
};

class CGraphicsContext : public CLayerContext<CGraphicsContext> {
 public:
  static constexpr char kLayerName[] = "graphics";
  CGraphicsContext();
  ~CGraphicsContext();

  // ---- Registries (made on first use by their accessors) ----
  struct Registries {
    std::unique_ptr<BlitTypeList> blitTypes;
    std::unique_ptr<CStaticTableArray> justifications;
    std::unique_ptr<CFontFileCatalog> fontFiles;
    bool fontFilesListed = false;
    // The image readers an image search tries, and the writers it never
    // lists; empty until first used.
    std::vector<std::unique_ptr<CFrameImageIO>> imageReaders;
    std::vector<std::unique_ptr<CFrameImageIO>> imageWriters;
  } m_Registries;

  // ---- Catalogs (made on first use by GetFrameList, GetSequenceList,
  // GetFontList, GetFrameOverlayList) ----
  struct Catalogs {
    std::unique_ptr<CFrameCatalog> frames;
    std::unique_ptr<CSequenceCatalog> sequences;
    std::unique_ptr<CFontCatalog> fonts;
    std::unique_ptr<CFrameOverlayCatalog> overlays;
  } m_Catalogs;

  // ---- Hooks the layers above install (null: none) ----
  struct Hooks {
    FrameLoadRoute frameLoad = nullptr;
    SequenceLoadRoute sequenceLoad = nullptr;
    SequenceBuildRoute sequenceBuild = nullptr;
    SequenceBuildPump buildPump = nullptr;
    ApplicationMessageRoute message = nullptr;
    FramePreviewEditorMaker framePreviewEditor = nullptr;
    FontPreviewEditorMaker fontPreviewEditor = nullptr;
    SequenceEditorExtrasMaker sequenceEditorExtras = nullptr;
    LevelEditorOpenQuery levelEditorOpen = nullptr;
    LevelEditorActiveQuery levelEditorActive = nullptr;
    ScreenBrightnessQuery screenBrightness = nullptr;
  } m_Hooks;

  // ---- Frame and cache options ----
  struct Options {
    int32_t screenBitDepth = 0;  // 0 while none is set
    int32_t cacheDepth = 0;
    bool cacheModeByte = false;
    bool compression = true;
    bool jpegDisabled = false;
    bool lossless = false;
    int32_t jpegQuality;  // kDefaultFrameCacheJPEGQuality
    uint32_t repeatThreshold = 8;  // run-length coder
    bool deleteFollowingFilters = true;
    bool cacheRecordsWritten = false;
  } m_Options;

  // ---- Colour packing ----
  struct Colour {
    // Set by InitColorTables: PackColor565 and Pack555 use the pack tables
    // (pixel_packing.h) instead of the shift formulas of a fresh start.
    bool packTablesBuilt = false;
  } m_Colour;

  // ---- Work under way ----
  struct Progress {
    int32_t picturesMayBeMissing = 0;  // CPictureMayBeMissing depth
    bool rebuildingSequence = false;
    bool reloadingFrame = false;
    // Damaged pictures already reported, by file name.
    std::set<std::string> damagedPicturesReported;
  } m_Progress;

  // ---- The FreeType library, started by the first open face (shared with
  // the faces, which may outlive the context) ----
  std::shared_ptr<FontLibraryState> m_FontLibrary;

  // ---- Caches and scratch ----
  struct RleScratch {
    std::vector<uint8_t> source;  // a packed copy of the frame (32-bit after widening)
    std::vector<uint8_t> main;    // the main stream's pixels, band-masked and dithered
    std::vector<uint8_t> out;     // the stream being written
    std::vector<uint8_t> visible;
    std::vector<uint32_t> keys;
    std::vector<uint8_t> change;  // 1 where a pixel's key differs from the next one's
  };
  struct Caches {
    RleScratch rle;
    std::vector<uint8_t> loadBuffer;  // the last loaded image file; never shrinks
    std::unique_ptr<CMemoryStream> opacityScratch;
    std::unique_ptr<FrameFilter> defaultFilters;
    std::unique_ptr<FrameFilter> glyphFilters;
    int32_t glyphFiltersDepth = -1;  // the screen depth the glyph chain was made for
    uint8_t remapLevels[256] = {};
    float remapRatio = 0.0f;
    std::unique_ptr<ScreenMessage> screenMessage;
  } m_Caches;
};
