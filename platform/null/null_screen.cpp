// The null back-end's screen: opens recorded, presents counted, the last
// picture kept.
#include <atomic>
#include <cstring>

#include "platform/null/null_backend.h"
#include "platform/null/null_parts.h"
#include "platform/null/null_state.h"

namespace platform {
namespace null_backend {
namespace {


// Plays the screen by keeping one record in the context's state: opening stores the size and
// format, and presenting uses them to copy the picture in. A refused open leaves the earlier
// record as it was. Closing clears only the open flag, so the counts, size and last picture can
// still be read afterwards.
bool Open(int width, int height, ScreenFormat format, bool full_screen) {
  if (Null().screen_open_fails) return false;
  ++Null().record.opens;
  Null().record.open = true;
  Null().record.width = width;
  Null().record.height = height;
  Null().record.format = format;
  Null().record.fullScreen = full_screen;
  return true;
}

bool Present(const uint8_t* pixels, int pitch_bytes) {
  if (!Null().record.open) return false;
  const size_t row_bytes = static_cast<size_t>(Null().record.width) * BytesPerScreenPixel(Null().record.format);
  Null().record.lastPicture.resize(row_bytes * Null().record.height);
  // The source pitch may differ from the packed row, so rows are copied singly: 640 pixels of 2
  // bytes give 1280-byte rows, and with a pitch of 1536, row 2 is read at 3072 and stored at 2560.
  // The signed offset lets a negative pitch step backwards.
  for (int y = 0; y < Null().record.height; ++y)
    std::memcpy(Null().record.lastPicture.data() + row_bytes * y, pixels + static_cast<ptrdiff_t>(y) * pitch_bytes,
                row_bytes);
  ++Null().record.presents;
  return true;
}

std::vector<DisplaySize> Sizes() {
  if (!Null().sizes.empty()) return Null().sizes;
  std::vector<DisplaySize> sizes;
  AddStandardDisplaySizes(sizes);
  return sizes;
}

}  // namespace

void FillScreenOps(BackendOps& ops) {
  ops.open_screen = &Open;
  ops.close_screen = [] { Null().record.open = false; };
  ops.is_screen_open = [] { return Null().record.open; };
  ops.is_screen_accelerated = [] { return false; };
  // Needs 768 readable bytes and does not look at the open flag; a palette set before an open
  // survives it.
  ops.set_screen_palette = [](const uint8_t* bgr) { Null().record.palette.assign(bgr, bgr + 768); };
  ops.present_screen = &Present;
  ops.list_display_sizes = &Sizes;
  ops.desktop_color_bits = [] { return Null().desktop_bits.load(); };
}

}  // namespace null_backend

void SetNullDesktopColorBits(int bits) { null_backend::Null().desktop_bits = bits; }
void SetNullScreenFailure(bool fails) { null_backend::Null().screen_open_fails = fails; }
void SetNullDisplaySizes(const std::vector<DisplaySize>& sizes) { null_backend::Null().sizes = sizes; }
// This is the live record, which later calls change; copy it to compare before and after.
const NullScreenRecord& GetNullScreenRecord() { return null_backend::Null().record; }

void ResetNullScreen() {
  // This also marks the screen closed. The scripted colour depth lies outside the record and
  // stays.
  null_backend::Null().record = NullScreenRecord{};
  null_backend::Null().screen_open_fails = false;
  null_backend::Null().sizes.clear();
}

}  // namespace platform
