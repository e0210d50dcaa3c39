// Image decoding: the TGA reader on an 800 x 600 32-bit run-length file
// against libpng decoding the same pixels from a PNG, and the JPEG glue
// (memory source, row conversion to blue, green, red) against a direct
// libjpeg decode of the same data into red, green, blue rows. Throughput is
// the decoded pixel bytes per second (MB/s in the table).
#include <benchmark/benchmark.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "bench/support/ratios.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "graphics/frame/frame.h"
#include "graphics/images/jpeg_io.h"
#include "graphics/images/tga_file_io.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
using Bytes = std::vector<uint8_t>;

// A sprite sheet-like picture: clear background, soft-edged discs with
// flat and shaded parts (blue, green, red, alpha).
const Bytes& Picture() {
  // Built on first use and then shared, so the TGA, PNG and JPEG encoders all start from identical
  // pixels.
  static const Bytes s_Pixels = [] {
    Bytes pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        uint8_t* p = pixels.data() + 4 * (static_cast<size_t>(y) * kWidth + x);
        // Distances are taken from the centre of a 200 x 200 tile, which gives four discs across
        // and three down.
        const float cx = static_cast<float>(x % 200) - 100.0f, cy = static_cast<float>(y % 200) - 100.0f;
        const float d = std::sqrt(cx * cx + cy * cy);
        // Pixels outside the radius of 90 keep the zero fill, so they are fully clear.
        if (d > 90.0f) continue;
        // The shaded ring wraps on the cast to a byte: at x = 150, 2 * x is 300 and is stored as
        // 44.
        p[0] = static_cast<uint8_t>(d < 40.0f ? 200 : 2 * x);
        p[1] = static_cast<uint8_t>(d < 40.0f ? 120 : y);
        p[2] = static_cast<uint8_t>(d < 40.0f ? 30 : d * 2.5f);
        // The outer ten pixels fade out: a distance of 85 gives alpha 125, and 90 gives 0.
        p[3] = static_cast<uint8_t>(d > 80.0f ? (90.0f - d) * 25.0f : 255);
      }
    return pixels;
  }();
  return s_Pixels;
}

Bytes MakeTGA() {
  // An 18-byte TGA header followed by run-length true-colour data (type 10). Sizes are stored low
  // byte first: 800 is 0x320, so bytes 12 and 13 hold 0x20 and 0x03. Fields left at zero mean no
  // identifier, no colour map and a bottom-left origin.
  Bytes file(18, 0);
  file[2] = 10;
  file[12] = kWidth & 0xFF;
  file[13] = kWidth >> 8;
  file[14] = kHeight & 0xFF;
  file[15] = kHeight >> 8;
  file[16] = 32;
  // The bottom-left origin means the last picture row has to come first in the file. Each row is
  // encoded by its own call.
  for (int32_t y = kHeight - 1; y >= 0; --y)
    EncodeTGARow(Picture().data() + static_cast<size_t>(y) * kWidth * 4, kWidth, 4, file);
  return file;
}

// ---- PNG in memory ----

void PngWrite(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
// PngWrite appends straight to the vector, so nothing is left to flush.
void PngFlush(png_structp) {}

// Read cursor over a borrowed PNG buffer, which has to outlive the decode. PngRead advances the
// position, so each decode needs a new reader starting at 0.
struct PngReader {
  const Bytes* data;
  size_t position;
};

void PngRead(png_structp png, png_bytep out, png_size_t size) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below is reached only when enough bytes remain.
  if (reader->position + size > reader->data->size()) png_error(png, "short");
  std::memcpy(out, reader->data->data() + reader->position, size);
  reader->position += size;
}

Bytes MakePNG() {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The picture is stored blue first while PNG stores red first; libpng swaps the two as it writes
  // each row.
  png_set_bgr(png);
  for (int32_t y = 0; y < kHeight; ++y)
    png_write_row(png, const_cast<png_bytep>(Picture().data() + static_cast<size_t>(y) * kWidth * 4));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---- JPEG ----

Bytes MakeJPEG() {
  CFrame frame;
  frame.Create(kWidth, kHeight, 32);
  std::memcpy(frame.GetPixels(), Picture().data(), Picture().size());
  CFile file;
  file.Attach(std::make_unique<CMemoryStream>(), FILE_WRITE);
  EncodeFrameAsJPEG(frame, file, 90, true);
  // The file took ownership of the stream, so the bytes are copied into the result before the file
  // goes out of scope. The cast relies on the stream attached above being a CMemoryStream.
  auto* stream = static_cast<CMemoryStream*>(file.GetStream());
  return Bytes(stream->GetData(), stream->GetData() + stream->GetSize());
}

// ---- Benchmarks ----

void BM_TGADecode(benchmark::State& state) {
  const Bytes file = MakeTGA();
  CTGAFileIO reader;
  CFrame frame;
  for (auto _ : state) {
    benchmark::DoNotOptimize(reader.Decode(frame, file.data(), file.size(), "bench", 32));
    benchmark::DoNotOptimize(frame.GetPixels());
  }
  // Counts decoded pixels, 800 * 600 * 4 = 1,920,000 bytes a pass, not the compressed size, so the
  // figure compares directly with the PNG one.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_TGADecode);

void BM_PNGDecode(benchmark::State& state) {
  const Bytes file = MakePNG();
  Bytes pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  for (auto _ : state) {
    // A libpng read struct serves one image, so creating and destroying it is part of each timed
    // pass.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngReader reader{&file, 0};
    png_set_read_fn(png, &reader, PngRead);
    png_read_info(png, info);
    png_set_bgr(png);
    // Applies the blue-first request to the row layout; it has to come after the transform is set
    // and before the first row is read.
    png_read_update_info(png, info);
    for (int32_t y = 0; y < kHeight; ++y)
      png_read_row(png, pixels.data() + static_cast<size_t>(y) * kWidth * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_PNGDecode);
BENCH_RATIO(BM_TGADecode, BM_PNGDecode);

void BM_JPEGGlueDecode(benchmark::State& state) {
  Bytes data = MakeJPEG();
  for (auto _ : state) {
    CFile file;
    // A new stream each pass starts again at the beginning of the same encoded data.
    file.Attach(std::make_unique<CMemoryStream>(data.data(), static_cast<uint32_t>(data.size()), false), FILE_READ);
    int32_t width = 0, height = 0;
    // The decoder hands back an array that the pointer frees at the end of the pass, so that
    // release is timed too. The direct peer reuses one buffer instead.
    std::unique_ptr<uint8_t[]> pixels(DecodeJPEGStream(file, &width, &height));
    benchmark::DoNotOptimize(pixels.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_JPEGGlueDecode);

void BM_JPEGDirectDecode(benchmark::State& state) {
  Bytes data = MakeJPEG();
  Bytes pixels(static_cast<size_t>(kWidth) * kHeight * 3);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    // The error manager has to be in place before the decompressor is created, because creation
    // itself can report errors.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and selects the next
    // row. The buffer is sized for 800 x 600 at three bytes a pixel, so the data must decode to
    // those dimensions.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * kWidth * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Finishing is valid only once all the rows have been read; destroying then frees libjpeg's
    // memory for this pass.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_JPEGDirectDecode);
BENCH_RATIO(BM_JPEGGlueDecode, BM_JPEGDirectDecode);

}  // namespace
