/*
 * Turns JPEG data into frames and frames into JPEG data with libjpeg, whose data source,
 * destination and error handlers are replaced by the callbacks below. Loading runs from LoadJPEG
 * through LoadJPEGFromFile and DecodeJPEGStream to DecodeJPEGBytes; saving runs from
 * SaveFrameAsJPEGFile through EncodeFrameAsJPEG to the outside converter or to FrameToRGB and
 * WriteJPEGData. A library error leaves by longjmp, so the error manager goes in first, setjmp is
 * called before the library object is created, and whatever the recovery branch frees hangs off a
 * heap state.
 */
#include "graphics/images/jpeg_io.h"

// libjpeg's header needs the C stdio declarations first.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include <jerror.h>
#include <jpeglib.h>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/filters/plain_pixels.h"
#include "graphics/frame/frame.h"
#include "graphics/images/frame_image_io.h"
#include "platform/clock/time.h"
#include "platform/desktop/dialog.h"

namespace {

constexpr size_t kChunkSize = 4096;
// 2^26 is 67,108,864 pixels, for instance 8192 x 8192, which takes 192 MiB at the three bytes per
// pixel of the decoded buffer.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;
constexpr uint64_t kMaxPixelsPerByte = 2048;
constexpr const char kConverter[] = "Utilities/ImageMagick/convert.exe";
constexpr const char kTempTGAName[] = "TempFrameToJPEG";
constexpr const char kTempJPEGName[] = "TempJPEGedFrame.jpg";

// ---- Errors ----

struct ErrorManager {
  // Must stay the first member: the library keeps only a pointer to pub, and JPEGErrorExit casts
  // it back to the whole ErrorManager.
  jpeg_error_mgr pub;
  std::jmp_buf recovery;
};

// The library's fatal errors come back to the recovery point; their text is
// formatted but not shown.
void JPEGErrorExit(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  // libjpeg requires that error_exit not return. The 1 is what setjmp yields on its second return,
  // which selects the cleanup branch; the function that called setjmp must still be running.
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->recovery, 1);
}

void JPEGOutputMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  platform::ShowMessageBox(platform::BoxKind::Warning, "JPEG Error", text);
}

template <class Info>
void InstallErrorManager(ErrorManager& manager, Info& cinfo) {
  cinfo.err = jpeg_std_error(&manager.pub);
  manager.pub.error_exit = JPEGErrorExit;
  manager.pub.output_message = JPEGOutputMessage;
}

// ---- Memory source ----

struct MemorySource {
  // First member for the same reason as in ErrorManager: the callbacks take cinfo->src and cast it
  // to MemorySource.
  jpeg_source_mgr pub;
  const JOCTET* data;
  size_t length;
  size_t position;
  JOCTET* buffer;
  // TRUE until the first fill, which tells data that was empty from the start from data that ran
  // out later.
  boolean startOfFile;
};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<MemorySource*>(cinfo->src)->startOfFile = TRUE; }

// Copies the next block of at most 4096 bytes into the buffer; 10,000 bytes arrive as 4096, 4096
// and 1808. Returning TRUE says that data is there, whereas FALSE would suspend the decoder, which
// the read loop in DecodeJPEGBytes is not written for.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
  size_t count;
  if (source->position < source->length) {
    count = std::min(kChunkSize, source->length - source->position);
    std::memcpy(source->buffer, source->data + source->position, count);
    source->position += count;
  } else {
    if (source->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // These two bytes form an end-of-image marker, so the decoder can finish with what it has
    // instead of waiting for more data.
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    count = 2;
  }
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = count;
  source->startOfFile = FALSE;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
  // A skip may pass the end of the buffer: with 1000 bytes buffered and 5000 to skip, 1000 are
  // dropped, a refill brings 4096 and the pointer moves on 4000, leaving 96. Past the end of the
  // data each refill still yields two bytes, so the loop ends.
  while (count > static_cast<long>(source->pub.bytes_in_buffer)) {
    count -= static_cast<long>(source->pub.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  source->pub.next_input_byte += count;
  source->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void SetJPEGMemorySource(j_decompress_ptr cinfo, const uint8_t* data, size_t length) {
  if (!cinfo->src) {
    auto* source = static_cast<MemorySource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
    source->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kChunkSize));
    cinfo->src = &source->pub;
  }
  auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
  source->pub.init_source = InitSource;
  source->pub.fill_input_buffer = FillInputBuffer;
  source->pub.skip_input_data = SkipInputData;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = TermSource;
  source->pub.bytes_in_buffer = 0;
  source->pub.next_input_byte = nullptr;
  source->data = data;
  source->length = length;
  source->position = 0;
}

// ---- Stream destination ----

struct StreamDestination {
  jpeg_destination_mgr pub;
  CFile* file;
  JOCTET* buffer;
};

// Called by jpeg_start_compress. The image pool is freed when compression finishes or is
// destroyed, after TermDestination has used the buffer.
void InitDestination(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<StreamDestination*>(cinfo->dest);
  destination->buffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kChunkSize));
  destination->pub.next_output_byte = destination->buffer;
  destination->pub.free_in_buffer = kChunkSize;
}

// Called when the buffer is full. The whole block has to be written whatever free_in_buffer says,
// because the library does not keep that field current at this point.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<StreamDestination*>(cinfo->dest);
  if (destination->file->Write(destination->buffer, kChunkSize) != kChunkSize) ERREXIT(cinfo, JERR_FILE_WRITE);
  destination->pub.next_output_byte = destination->buffer;
  destination->pub.free_in_buffer = kChunkSize;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<StreamDestination*>(cinfo->dest);
  // The last block can be partial: 4000 bytes free means 96 to write. A count of zero means that
  // nothing is waiting in the buffer.
  const size_t count = kChunkSize - destination->pub.free_in_buffer;
  if (count > 0 && destination->file->Write(destination->buffer, count) != count) ERREXIT(cinfo, JERR_FILE_WRITE);
}

void SetJPEGStreamDestination(j_compress_ptr cinfo, CFile* file) {
  if (!cinfo->dest)
    cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(StreamDestination)));
  auto* destination = reinterpret_cast<StreamDestination*>(cinfo->dest);
  destination->pub.init_destination = InitDestination;
  destination->pub.empty_output_buffer = EmptyOutputBuffer;
  destination->pub.term_destination = TermDestination;
  destination->file = file;
}

// ---- Decoding ----

// Everything the recovery point needs lives on the heap, so nothing it
// reads can be lost in a register by the jump.
struct DecodeState {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  uint8_t* pixels = nullptr;
};

uint8_t* DecodeJPEGBytes(const uint8_t* data, size_t length, int32_t* width, int32_t* height) {
  // The braces zero cinfo and leave pixels null, so the recovery branch can run at any stage:
  // destroying an object without a memory manager and deleting null both do nothing.
  auto* state = new DecodeState{};
  InstallErrorManager(state->errors, state->cinfo);
  if (setjmp(state->errors.recovery)) {
    jpeg_destroy_decompress(&state->cinfo);
    delete[] state->pixels;
    delete state;
    return nullptr;
  }
  jpeg_create_decompress(&state->cinfo);
  SetJPEGMemorySource(&state->cinfo, data, length);
  jpeg_read_header(&state->cinfo, TRUE);
  const uint64_t pixels = static_cast<uint64_t>(state->cinfo.image_width) * state->cinfo.image_height;
  // Checked before jpeg_start_decompress, which allocates working memory by the image's size. A
  // 100-byte file may claim 204,800 pixels at most, so a header of 1000 x 1000 is refused.
  const bool sane = pixels <= kMaxPixels && pixels <= kMaxPixelsPerByte * length;
  if (sane) jpeg_start_decompress(&state->cinfo);
  const int components = state->cinfo.output_components;
  const JDIMENSION w = state->cinfo.output_width;
  const JDIMENSION h = state->cinfo.output_height;
  if (sane && (components == 1 || components == 3))
    state->pixels = new (std::nothrow) uint8_t[static_cast<size_t>(w) * h * 3];
  // One exit for a refused size, an unsupported component count such as four, and a failed
  // allocation.
  if (!state->pixels) {
    jpeg_destroy_decompress(&state->cinfo);
    delete state;
    return nullptr;
  }
  // Colour rows are decoded straight into their place and turned to blue,
  // green, red there; greyscale rows go through one scanline.
  JSAMPARRAY scanline = (*state->cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&state->cinfo),
                                                          JPOOL_IMAGE, w * static_cast<JDIMENSION>(components), 1);
  while (state->cinfo.output_scanline < h) {
    uint8_t* out = state->pixels + static_cast<size_t>(state->cinfo.output_scanline) * w * 3;
    if (components == 1) {
      jpeg_read_scanlines(&state->cinfo, scanline, 1);
      const JSAMPLE* in = scanline[0];
      for (JDIMENSION x = 0; x < w; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
    } else {
      JSAMPROW row = out;
      jpeg_read_scanlines(&state->cinfo, &row, 1);
      for (JDIMENSION x = 0; x < w; ++x) std::swap(out[3 * x], out[3 * x + 2]);
    }
  }
  jpeg_finish_decompress(&state->cinfo);
  jpeg_destroy_decompress(&state->cinfo);
  // DecodeState has no destructor for pixels, so the buffer outlives the state and passes to the
  // caller. It stays in the state until here so that an error in jpeg_finish_decompress still
  // frees it.
  uint8_t* result = state->pixels;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  delete state;
  return result;
}

// ---- Encoding ----

struct EncodeState {
  jpeg_compress_struct cinfo;
  ErrorManager errors;
};

// The frame's pixels as red, green, blue rows, or null when the frame cannot
// give them.
std::unique_ptr<uint8_t[]> FrameToRGB(CFrame& frame) {
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  if (!frame.GetPixels() || width <= 0 || height <= 0) return nullptr;
  CFrame drawn;
  CFrame* source = &frame;
  if (IsRunLengthKind(frame.GetFormatFlags()) || frame.GetBitDepth() == 8) {
    // Only the blit types can draw these: "Normal" onto a 24-bit frame.
    BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
    drawn.Create(width, height, 24);
    if (!normal || !normal->FindRoutine(frame, drawn)) return nullptr;
    Rect sourceRect{0, 0, width, height};
    Rect targetRect = sourceRect;
    drawn.BlitUnclipped(frame, &sourceRect, &targetRect, normal);
    source = &drawn;
  }
  auto rgb = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * 3);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = PlainRow(*source, y);
    uint8_t* out = rgb.get() + static_cast<size_t>(y) * width * 3;
    for (int32_t x = 0; x < width; ++x, out += 3) {
      switch (source->GetBitDepth()) {
        case 16: {
          // Low byte first, then five bits of red, six of green and five of blue: 0xF81F splits
          // into 31, 0 and 31, and the tables widen these to bytes.
          const uint32_t v = in[2 * x] | in[2 * x + 1] << 8;
          out[0] = static_cast<uint8_t>(Expand5Table[v >> 11]);
          out[1] = static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]);
          out[2] = static_cast<uint8_t>(Expand5Table[v & 31]);
          break;
        }
        case 24:
          out[0] = in[3 * x + 2];
          out[1] = in[3 * x + 1];
          out[2] = in[3 * x];
          break;
        case 32: {
          // As "Normal" draws 32 onto a clear 24-bit frame.
          const uint8_t* p = in + 4 * x;
          const uint32_t a = p[3];
          // Colour is scaled by alpha with the fraction dropped: 200 at alpha 128 gives 200 * 128
          // / 255 = 100. From alpha 253 up it is copied unchanged.
          for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(a >= 253 ? p[2 - c] : p[2 - c] * a / 255);
          break;
        }
        default: return nullptr;
      }
    }
  }
  return rgb;
}

// The converter's road; true when the file received its output.
bool EncodeThroughConverter(CFrame& frame, CFile& file, int32_t quality) {
  CString folder;
  if (!GetExeFolder(folder)) return false;
  folder.ReplaceAll("\\", CString("/"));
  CString program = folder;
  program.AppendText(kConverter);
  if (!FileExists(program.GetText(), 0)) return false;

  CString tgaName(kTempTGAName);
  tgaName.AppendText(".TGA");
  bool written = false;
  if (CFrameImageIO* writer = CreateFrameImageIO(nullptr, kTempTGAName, ".TGA")) {
    written = writer->SaveFrame(frame, FILE_DISK_ONLY);
    delete writer;
  }
  bool done = false;
  if (written) {
    CString arguments;
    arguments.Format("-quality %d %s.TGA %s", quality, kTempTGAName, kTempJPEGName);
    ProcessHandle process = 0;
    if (RunProgram(program.GetText(), arguments.GetText(), 1, &process, folder.GetText(), false) &&
        WaitForProcessEnd(process, kJPEGConverterTimeoutMs)) {
      CFile output;
      if (output.Open(kTempJPEGName, FILE_IN_MEMORY | FILE_DISK_ONLY | FILE_READ)) {
        const int32_t size = output.GetSize();
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(size > 0 ? size : 1)]);
        const size_t got = output.Read(bytes.get(), static_cast<size_t>(size));
        // Success needs the whole output read and the whole of it accepted by the target file.
        done = got == static_cast<size_t>(size) && file.Write(bytes.get(), got) == got;
        output.Close();
        RemoveFile(kTempJPEGName, FILE_DISK_ONLY);
      }
    }
  }
  RemoveFile(tgaName.GetText(), FILE_DISK_ONLY);
  return done;
}

}  // namespace

bool WaitForProcessEnd(ProcessHandle process, uint32_t timeoutMs) {
  // The process is tested before the clock, so one that has ended gives true even at a timeout of
  // 0. A timeout only ends the wait; the process is not stopped here.
  const uint32_t start = platform::GetTickCount();
  while (IsProcessRunning(process)) {
    if (platform::GetTickCount() - start >= timeoutMs) return false;
    platform::Sleep(20);
  }
  return true;
}

uint8_t* DecodeJPEGStream(CFile& file, int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  const int32_t size = file.GetSize();
  const int32_t position = file.Tell();
  if (size < 0 || position < 0 || position > size) return nullptr;
  const auto length = static_cast<size_t>(size - position);
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[length + 1]);
  if (!data) return nullptr;
  // A short read is not a failure here; the decoder gets the bytes that arrived and treats them as
  // data that ends early.
  const size_t got = file.Read(data.get(), length);
  int32_t w = 0, h = 0;
  uint8_t* pixels = DecodeJPEGBytes(data.get(), got, &w, &h);
  if (pixels) {
    *width = w;
    *height = h;
  }
  return pixels;
}

bool LoadJPEGFromFile(CFrame& frame, CFile& file) {
  int32_t width = 0, height = 0;
  // DecodeJPEGStream returns a new[] buffer, which this array pointer owns until it is moved into
  // the frame. The frame is first touched after the decode has succeeded, which is why a failure
  // leaves it as it was.
  std::unique_ptr<uint8_t[]> pixels(DecodeJPEGStream(file, &width, &height));
  if (!pixels) return false;
  ReplacePlainPixels(frame, width, height, 24, std::move(pixels));
  frame.InitGeometry(width, 1);
  frame.SetBitDepthFlags(24);
  return true;
}

bool CFrame::LoadJPEG(const char* name, uint32_t openFlags) {
  CFile file;
  if (!file.Open(name, openFlags | FILE_READ)) return false;
  if (LoadJPEGFromFile(*this, file)) return true;
  // Cut short, empty or not a picture: a player's picture gives way to the
  // installed one.
  PlayersFileDoesNotRead(name, openFlags);
  return false;
}

bool WriteJPEGData(CFile& file, const uint8_t* rows, int32_t width, int32_t height, int32_t quality) {
  if (!rows || width <= 0 || height <= 0) return false;
  auto* state = new EncodeState{};
  InstallErrorManager(state->errors, state->cinfo);
  // A short write or any other library error lands here. Blocks already written are left to the
  // caller; SaveFrameAsJPEGFile discards them.
  if (setjmp(state->errors.recovery)) {
    jpeg_destroy_compress(&state->cinfo);
    delete state;
    return false;
  }
  jpeg_create_compress(&state->cinfo);
  SetJPEGStreamDestination(&state->cinfo, &file);
  state->cinfo.image_width = static_cast<JDIMENSION>(width);
  state->cinfo.image_height = static_cast<JDIMENSION>(height);
  state->cinfo.input_components = 3;
  // Has to be set before jpeg_set_defaults, which derives the stored colour space from it.
  state->cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&state->cinfo);
  // Comes after the defaults, which would reset the tables. TRUE caps quantisation values at 255,
  // as baseline JPEG needs.
  jpeg_set_quality(&state->cinfo, quality, TRUE);
  // TRUE writes all tables, so the result is a complete stream.
  jpeg_start_compress(&state->cinfo, TRUE);
  while (state->cinfo.next_scanline < state->cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rows + static_cast<size_t>(state->cinfo.next_scanline) * width * 3);
    jpeg_write_scanlines(&state->cinfo, &row, 1);
  }
  // Flushes the last block through TermDestination, so it can still fail and jump to the recovery
  // point.
  jpeg_finish_compress(&state->cinfo);
  jpeg_destroy_compress(&state->cinfo);
  delete state;
  return true;
}

bool EncodeFrameAsJPEG(CFrame& frame, CFile& file, int32_t quality, bool builtInAllowed) {
  if (EncodeThroughConverter(frame, file, quality)) return true;
  if (!builtInAllowed) return false;
  std::unique_ptr<uint8_t[]> rgb = FrameToRGB(frame);
  if (!rgb) return false;
  return WriteJPEGData(file, rgb.get(), frame.GetWidth(), frame.GetHeight(), quality);
}

bool SaveFrameAsJPEGFile(CFrame& frame, const char* path, int32_t quality, uint32_t openFlags, bool builtInAllowed) {
  CFile file;
  if (!file.Open(path, openFlags)) return false;
  // An encoder that gave up part way leaves the old file as it was.
  if (!EncodeFrameAsJPEG(frame, file, quality, builtInAllowed)) {
    file.Discard();
    return false;
  }
  // The result of Close is passed on, so a failure reported there counts as a failed save.
  return file.Close();
}
