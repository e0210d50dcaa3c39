// Frame caches: the frame body files, the packed 32-bit image, the
// compressed ".Frame" copy, their names and switches, and the loading of a
// frame from cache, compressed copy or source image.
//
// Files (integers little-endian)
// - Frame body (".frm", ".frm16", ".frm24", ".frm32"): a 36-byte header
//     0 "5"   1 depth   2 int16 -x offset   4 int16 -y offset
//     6 uint16 width   8 uint16 height   10 reserved (0)   12 uint32 flags
//     16..35 five uint32 sizes: pixels or main stream, streams 1 to 4
//   then, for every non-zero size in that order, that many bytes and the
//   block's row table of height int32 entries. A plain frame writes only
//   size 0 (pitch x height x bytes per pixel; its 16-bit alpha plane is not
//   kept); a run-length stream's size is its own length word.
// - Packed image: byte 1, one compressed block (level 9) of the red, green,
//   blue and alpha planes, each delta-coded, then int32 width and height
//   (lossless); or byte 0, int32 L, L - 4 bytes of JPEG colours, then the
//   delta-coded alpha plane in a compressed block (lossy). The lossy form
//   is written only when it saves more than about 5 % and 200 bytes.
// - ".Frame" ("Cache/<folder>/<name>.Frame"): int32 x and y offset, then the
//   frame as a packed image.
//
// Trust
// - Cache files are data from outside. ReadFrameBody checks the header
//   (version, one depth bit, a known kind, no sizes for a plain frame's
//   streams), every block and row table against the bytes left, a plain
//   size against width x height x bytes per pixel, every stream's length
//   word against its size, every stream row offset against its block and
//   a plain frame's row table against y x pitch (the writer sizes the
//   plain block from the table), and the codes of every stream as the
//   coder writes them (rle_coder.h): each row covers exactly the width
//   with its payloads inside the stream, rows follow each other from byte
//   4 to the length word with nothing between, and an alpha plane holds
//   one byte per literal pixel and repeat run of its stream's row. Any
//   failed check answers false and leaves the frame empty. A size above 16,000,000 is the fatal report "The *.frm
//   file is corrupt, ...".
// - ReadPackedImage requires the colour block to hold exactly width x
//   height x 4 bytes and the alpha plane width x height bytes.
//
// Loading (CFrame::Load, frame_load.cpp)
// - A cache newer than the source image, the side file (and, at 8 bits,
//   "Cache/Palettes/GamePalette.pal") is read as it is; one of the same time
//   as any of them is current only by its record. While compression
//   is on, a cache whose time differs from its ".Frame" is rebuilt from the
//   ".Frame" and given its time; a missing ".Frame" leaves a cache current.
//   A cache the times call out of date stays current when its record
//   (cache_record.h) still matches the body and the files it was made from
//   byte for byte. A body written for good (given its ".Frame" copy's time,
//   or built without compression) gets its record. A body the game made in
//   the player's folder is current only while its record holds (a
//   player's copy of a source that comes or goes changes the source
//   whatever the times say), else built again from the source.
// - A build from the source prints "Building Frame "<name>" from Source
//   File"; while compression is on it writes the ".Frame" and reloads the
//   frame from it, so the body holds what a player's machine will build,
//   and gives the body the ".Frame"'s time: the next load (a start of the
//   data build's caches included) judges it by the times alone.
// - A cache that fails its checks is rebuilt: from the source when there is
//   one, else from the ".Frame"; inside an archive it is the fatal report
//   "Frame "<cache>" could not be re-built ...". A ".Frame" that does not
//   read is made again from the source (with the body), so a damaged copy
//   is repaired by the next load and said once, by the build's message. No
//   cache is ever written after a failed read; without a source the load
//   answers false instead.
// - Loads read the body with their own buffers, whatever the file (the
//   gate reads a player's copy into memory, gone once the load returns);
//   ReadFrameBody borrows the bytes in place only for callers that allow it
//   and hand it an in-memory file which outlives the frame (and only when
//   every row table is 4-byte aligned).
//
// Threads: main thread only; the switches are process-wide values.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CClassInfo;
class CFile;
class CFrame;
class FrameFilter;

// ---- Limits and texts ----
inline constexpr uint8_t kFrameBodyVersion = '5';
inline constexpr int32_t kFrameBodyHeaderSize = 36;
inline constexpr uint32_t kMaxFrameBodyBlock = 16000000;
inline constexpr int32_t kDefaultFrameCacheJPEGQuality = 65;
inline constexpr const char kFrameLoadErrorTitle[] = "Fatal Error loading a frame";
inline constexpr const char kGamePaletteStampFile[] = "Cache/Palettes/GamePalette.pal";

// ---- Process-wide switches ----
// Compression: on at start; "/NoCompression" clears it.
void SetFrameCompression(bool on);
bool IsFrameCompressionOn();
// JPEG disabled: "Artist.txt" or "/NoJPEG"; packed images are then lossless.
void SetFrameJPEGDisabled(bool disabled);
bool IsFrameJPEGDisabled();
// Set around one stand-alone frame's load.
void SetFrameCacheLossless(bool lossless);
bool IsFrameCacheLossless();
void SetFrameCacheJPEGQuality(int32_t quality);
int32_t GetFrameCacheJPEGQuality();
// Start-up: "/NoCompression" and "/NoJPEG" in the command line, and the file
// "Artist.txt" in the game folder.
void ReadFrameCacheSwitches(const char* commandLine);

// ---- Names ----
// The frame body cache of folder/name for the chain's depth (the screen's
// without a chain), under "Cache/" + folder when useCacheFolder:
//   8  base/name.frm          16 base/name.frm16, base/-name.frm16 while
//   24 base/sub/-leaf.frm24      compression is on
//   32 base/sub/-leaf.frm32 (answers false)
// Any other depth leaves `path` as it was (true).
bool BuildFrameCachePath(CString& path, const char* folder, const char* name, const FrameFilter* chain,
                         bool useCacheFolder);
// "Cache/<folder>/<name>.Frame".
CString GetFrameCompressedCachePath(const char* folder, const char* name);

// ---- Frame bodies ----
// Always true (what the file takes is its business).
bool WriteFrameBody(CFrame& frame, CFile& file);
// See the trust notes above. With `mayBorrow` false the bytes of an
// in-memory file are copied too.
bool ReadFrameBody(CFrame& frame, CFile& file, bool mayBorrow = true);

// ---- Packed images ----
// Delta coding of one plane, in place.
void DeltaEncodePlane(uint8_t* plane, size_t count);
void DeltaDecodePlane(uint8_t* plane, size_t count);
// Whether the lossy form of b bytes replaces a lossless form of a bytes.
bool PrefersLossyPackedImage(uint32_t losslessSize, uint32_t lossySize);
// `frame` must be a plain 32-bit frame.
bool WritePackedImage(CFrame& frame, CFile& file, int32_t quality, bool lossless);
bool ReadPackedImage(CFrame& frame, CFile& file);

// ---- The ".Frame" copy ----
bool WriteFrameCompressedCache(CFrame& frame, const char* folder, const char* name, int32_t quality,
                               bool lossless);
bool ReadFrameCompressedCache(CFrame& frame, const char* folder, const char* name);

// ---- Loading ----
// A chain of the bit-depth step (`depth`, the screen's when -1, dithered by
// `dither`) and, when `runLength`, the run-length step, applied to the frame.
bool ConvertLoadedFrame(CFrame& frame, bool dither, bool runLength, int32_t depth);
// The frame object of folder/name: its side file "<name>.txt" when there
// is one, else a new `itemClass` (CFrame when null) at its defaults, which
// is saved to the side file after the load unless it is a plain CFrame.
// Null when the frame does not load.
CFrame* LoadFrameObject(const char* folder, const char* name, FrameFilter* chain, bool useCacheFolder,
                        uint32_t openFlags, CClassInfo* itemClass);
// Installs LoadFrameObject as the load route of the "Frames" catalog.
void InstallFrameLoadRoute();
