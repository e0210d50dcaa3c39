// Packed 32-bit images and the ".Frame" copy of a frame.
#include <cstring>
#include <memory>

#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/filters/plain_pixels.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "graphics/images/jpeg_io.h"

namespace {

constexpr int kPackedImageLevel = 9;
// The form byte leads the packed image. ReadPackedImage takes any value other than kLossyForm as
// lossless.
constexpr uint8_t kLosslessForm = 1;
constexpr uint8_t kLossyForm = 0;
constexpr uint32_t kReadFlags = FILE_READ;
constexpr uint32_t kWriteFlags = FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS;


// Assembles the value byte by byte, lowest first, so the result does not depend on the machine's
// byte order. The top byte is widened to unsigned before its shift, which lets negative offsets
// through: FB FF FF FF gives -5. A short read leaves the value untouched.
bool ReadInt32(CFile& file, int32_t* value) {
  uint8_t bytes[4];
  if (file.Read(bytes, 4) != 4) return false;
  *value = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

bool OpenMemoryFile(CFile& file) { return file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE); }

// The four planes (red, green, blue, alpha) of a plain 32-bit frame, each
// delta-coded, in one compressed block, then width and height.
bool WritePlanes(CFrame& frame, CFile& file) {
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  const size_t count = static_cast<size_t>(width) * height;
  // One allocation holds the planes end to end, so a single block can take them all. The extra
  // byte keeps the allocation non-empty for a frame without pixels.
  auto planes = std::make_unique<uint8_t[]>(count * 4 + 1);
  uint8_t* red = planes.get();
  uint8_t* green = red + count;
  uint8_t* blue = green + count;
  uint8_t* alpha = blue + count;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = PlainRow(frame, y);
    const size_t at = static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      // Pixels lie in memory as blue, green, red, alpha, while the planes are stored red first;
      // ReadPackedImage undoes the same swap.
      blue[at + x] = row[4 * x];
      green[at + x] = row[4 * x + 1];
      red[at + x] = row[4 * x + 2];
      alpha[at + x] = row[4 * x + 3];
    }
  }
  // Each plane is coded on its own, so its first byte stays a plain value and the reader can
  // decode it without the plane before it.
  for (uint8_t* plane : {red, green, blue, alpha}) DeltaEncodePlane(plane, count);
  bool ok = WriteCompressedBlock(file, planes.get(), static_cast<uint32_t>(count * 4), kPackedImageLevel);
  file.WriteInt32(width).WriteInt32(height);
  return ok;
}

// JPEG colours, then the alpha plane.
bool WriteJPEGForm(CFrame& frame, CFile& file, int32_t quality) {
  // The length is not known until the JPEG is written, so a zero holds its place and is
  // overwritten afterwards. It counts its own 4 bytes: with the field at 1 and 1000 bytes of JPEG,
  // end is 1005 and the length 1004. Being relative, it still holds when the image is copied
  // behind the two offsets of a ".Frame".
  const int32_t lengthAt = file.Tell();
  file.WriteInt32(0);
  if (!EncodeFrameAsJPEG(frame, file, quality, false)) return false;
  const int32_t end = file.Tell();
  file.Seek(lengthAt);
  file.WriteInt32(end - lengthAt);
  // Back to the end, or the alpha block would overwrite the start of the JPEG.
  file.Seek(end);
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  const size_t count = static_cast<size_t>(width) * height;
  auto alpha = std::make_unique<uint8_t[]>(count + 1);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = PlainRow(frame, y);
    for (int32_t x = 0; x < width; ++x) alpha[static_cast<size_t>(y) * width + x] = row[4 * x + 3];
  }
  DeltaEncodePlane(alpha.get(), count);
  return WriteCompressedBlock(file, alpha.get(), static_cast<uint32_t>(count), kPackedImageLevel);
}

bool CopyMemoryFile(CFile& from, CFile& to) {
  const int32_t size = from.GetSize();
  // Writing left the position at the end, so it is rewound before the whole content is taken as
  // one run of bytes.
  from.Seek(0);
  const uint8_t* bytes = from.GetReadPointer(static_cast<size_t>(size));
  return bytes && to.Write(bytes, static_cast<size_t>(size)) == static_cast<size_t>(size);
}

// A plain 32-bit frame of the frame's size whose first pixel is the frame's
// first pixel: plain 24- and 32-bit pixels are copied (alpha 255 for 24
// bits), anything else is drawn with the registered "Normal" type. False
// when no routine can draw the frame.
bool MakePlain32Copy(CFrame& frame, CFrame& copy) {
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  const int32_t depth = frame.GetBitDepth();
  if (IsPlainFrame(frame) && (depth == 24 || depth == 32)) {
    copy.Create(width, height, depth);
    const size_t rowBytes = static_cast<size_t>(width) * (depth / 8);
    for (int32_t y = 0; y < height; ++y) std::memcpy(PlainRow(copy, y), PlainRow(frame, y), rowBytes);
    // The copy still has the source's depth here; this step brings 24-bit pixels to 32 bits.
    return MakePlainFrame32Bit(copy);
  }
  copy.Create(width, height, 32);
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  if (!normal || !normal->FindRoutine(frame, copy)) return false;
  // Drawing at the negated offset cancels the frame's own, so its first pixel lands at 0, 0 of the
  // copy. The offset itself is stored separately by WriteFrameCompressedCache.
  copy.BlitAt(frame, -frame.GetXOffset(), -frame.GetYOffset(), normal);
  return true;
}

}  // namespace

// Runs from the end so that each byte is subtracted from while its left neighbour still has its
// original value. Differences wrap at 256: 250, 4 becomes 250, 10. Planes of no or one byte stay
// as they are.
void DeltaEncodePlane(uint8_t* plane, size_t count) {
  for (size_t i = count; i > 1; --i) plane[i - 1] = static_cast<uint8_t>(plane[i - 1] - plane[i - 2]);
}

// Runs forward, because each byte needs its left neighbour already restored. The sum wraps as the
// difference did: 250, 10 gives 250, 260 - 256 = 4.
void DeltaDecodePlane(uint8_t* plane, size_t count) {
  for (size_t i = 1; i < count; ++i) plane[i] = static_cast<uint8_t>(plane[i] + plane[i - 1]);
}

// The lossy form must beat a fixed margin as well as a percentage. For 10000 lossy bytes the bound
// is 1020000 / 95 = 10736, so the lossless form must have at least 10737 bytes to be replaced.
bool PrefersLossyPackedImage(uint32_t losslessSize, uint32_t lossySize) {
  return losslessSize > (100u * lossySize + 20000u) / 95u;
}

bool WritePackedImage(CFrame& frame, CFile& file, int32_t quality, bool lossless) {
  if (!IsPlainFrame(frame) || frame.GetBitDepth() != 32) return false;
  // Both forms are built in memory, since their sizes have to be compared before either goes to
  // the file.
  CFile packed;
  OpenMemoryFile(packed);
  packed.WriteByte(kLosslessForm);
  bool ok = WritePlanes(frame, packed);
  CFile* chosen = &packed;
  CFile lossy;
  if (!IsFrameJPEGDisabled() && !lossless) {
    OpenMemoryFile(lossy);
    lossy.WriteByte(kLossyForm);
    // Without the JPEG step there is no lossy form: the lossless one stays.
    if (WriteJPEGForm(frame, lossy, quality) &&
        PrefersLossyPackedImage(static_cast<uint32_t>(packed.GetSize()), static_cast<uint32_t>(lossy.GetSize())))
      chosen = &lossy;
  }
  // Until here ok speaks for the lossless planes, which no longer matter once the lossy form,
  // written in full, is chosen.
  if (chosen == &lossy) ok = true;
  return CopyMemoryFile(*chosen, file) && ok;
}

// The frame is emptied first and gets pixels only after every check has passed, so a false answer
// leaves it empty.
bool ReadPackedImage(CFrame& frame, CFile& file) {
  frame.RemovePaletteHolder();
  frame.FreeStorage();
  uint8_t form = 0;
  if (file.Read(&form, 1) != 1) return false;

  if (form != kLossyForm) {
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> planes = ReadCompressedBlock(file, &size);
    int32_t width = 0;
    int32_t height = 0;
    if (!planes || !ReadInt32(file, &width) || !ReadInt32(file, &height)) return false;
    // The product is taken in 64 bits because two sides of 65535 at 4 bytes a pixel exceed 32
    // bits. Equality with the block's size is what keeps the plane and pixel loops below inside
    // their buffers: 2 x 3 needs exactly 24 bytes, 6 to a plane.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        static_cast<int64_t>(width) * height * 4 != size)
      return false;
    const size_t count = size / 4;
    for (int32_t k = 0; k < 4; ++k) DeltaDecodePlane(planes.get() + k * count, count);
    auto pixels = std::make_unique<uint8_t[]>(size);
    const uint8_t* red = planes.get();
    const uint8_t* green = red + count;
    const uint8_t* blue = green + count;
    const uint8_t* alpha = blue + count;
    for (size_t i = 0; i < count; ++i) {
      pixels[4 * i] = blue[i];
      pixels[4 * i + 1] = green[i];
      pixels[4 * i + 2] = red[i];
      pixels[4 * i + 3] = alpha[i];
    }
    ReplacePlainPixels(frame, width, height, 32, std::move(pixels));
    frame.SetOffset(0, 0);
    return true;
  }

  const int32_t start = file.Tell();
  int32_t length = 0;
  // A length below 4 could not cover its own field, and one reaching past the end of the file is
  // refused before the seek that relies on it.
  if (!ReadInt32(file, &length) || length < 4 || static_cast<int64_t>(start) + length > file.GetSize()) return false;
  CFrame colours;
  if (!LoadJPEGFromFile(colours, file) || colours.GetBitDepth() != 24) return false;
  // The alpha block is found by the stored length, wherever the JPEG reader stopped.
  file.Seek(start + length);
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> alpha = ReadCompressedBlock(file, &size);
  const int32_t width = colours.GetWidth();
  const int32_t height = colours.GetHeight();
  // The alpha plane must match the size the JPEG itself reports, as the lossy form stores no width
  // or height of its own.
  if (!alpha || static_cast<int64_t>(width) * height != size || size == 0) return false;
  DeltaDecodePlane(alpha.get(), size);
  auto pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(size) * 4);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = PlainRow(colours, y);
    const size_t at = static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* to = pixels.get() + 4 * (at + x);
      to[0] = from[3 * x];
      to[1] = from[3 * x + 1];
      to[2] = from[3 * x + 2];
      to[3] = alpha[at + x];
    }
  }
  ReplacePlainPixels(frame, width, height, 32, std::move(pixels));
  frame.SetOffset(0, 0);
  return true;
}

bool WriteFrameCompressedCache(CFrame& frame, const char* folder, const char* name, int32_t quality,
                               bool lossless) {
  CFrame copy;
  // The copy is made before the file is opened, so a frame that cannot be drawn leaves an existing
  // ".Frame" untouched.
  if (!MakePlain32Copy(frame, copy)) return false;
  const CString path = GetFrameCompressedCachePath(folder, name);
  CFile file;
  if (!file.Open(path.GetText(), kWriteFlags)) return false;
  file.WriteInt32(frame.GetXOffset()).WriteInt32(frame.GetYOffset());
  // A packing that failed part way leaves the cache that was there.
  if (!WritePackedImage(copy, file, quality, lossless)) {
    file.Discard();
    return false;
  }
  return file.Close();
}

bool ReadFrameCompressedCache(CFrame& frame, const char* folder, const char* name) {
  const CString path = GetFrameCompressedCachePath(folder, name);
  CFile file;
  // A file that does not open returns before the frame is touched; failures after this point leave
  // it empty.
  if (!file.Open(path.GetText(), kReadFlags)) return false;
  int32_t x = 0;
  int32_t y = 0;
  if (!ReadInt32(file, &x) || !ReadInt32(file, &y)) {
    frame.RemovePaletteHolder();
    frame.FreeStorage();
    return false;
  }
  const bool ok = ReadPackedImage(frame, file);
  // Set last, because ReadPackedImage resets the offset to 0, 0.
  if (ok) frame.SetOffset(x, y);
  return ok;
}
