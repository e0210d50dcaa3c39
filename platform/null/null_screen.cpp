// The null back-end's screen: opens recorded, presents counted, the last
// picture kept.
#include <atomic>
#include <cstring>

#include "platform/null/null_backend.h"
#include "platform/null/null_parts.h"

namespace platform {
namespace null_backend {
namespace {

NullScreenRecord g_record;
bool g_open_fails = false;
std::vector<DisplaySize> g_sizes;
std::atomic<int> g_desktop_bits{32};

bool Open(int width, int height, ScreenFormat format, bool full_screen) {
  if (g_open_fails) return false;
  ++g_record.opens;
  g_record.open = true;
  g_record.width = width;
  g_record.height = height;
  g_record.format = format;
  g_record.fullScreen = full_screen;
  return true;
}

bool Present(const uint8_t* pixels, int pitch_bytes) {
  if (!g_record.open) return false;
  const size_t row_bytes = static_cast<size_t>(g_record.width) * BytesPerScreenPixel(g_record.format);
  g_record.lastPicture.resize(row_bytes * g_record.height);
  for (int y = 0; y < g_record.height; ++y)
    std::memcpy(g_record.lastPicture.data() + row_bytes * y, pixels + static_cast<ptrdiff_t>(y) * pitch_bytes,
                row_bytes);
  ++g_record.presents;
  return true;
}

std::vector<DisplaySize> Sizes() {
  if (!g_sizes.empty()) return g_sizes;
  std::vector<DisplaySize> sizes;
  AddStandardDisplaySizes(sizes);
  return sizes;
}

}  // namespace

void FillScreenOps(BackendOps& ops) {
  ops.open_screen = &Open;
  ops.close_screen = [] { g_record.open = false; };
  ops.is_screen_open = [] { return g_record.open; };
  ops.is_screen_accelerated = [] { return false; };
  ops.set_screen_palette = [](const uint8_t* bgr) { g_record.palette.assign(bgr, bgr + 768); };
  ops.present_screen = &Present;
  ops.list_display_sizes = &Sizes;
  ops.desktop_color_bits = [] { return g_desktop_bits.load(); };
}

}  // namespace null_backend

void SetNullDesktopColorBits(int bits) { null_backend::g_desktop_bits = bits; }
void SetNullScreenFailure(bool fails) { null_backend::g_open_fails = fails; }
void SetNullDisplaySizes(const std::vector<DisplaySize>& sizes) { null_backend::g_sizes = sizes; }
const NullScreenRecord& GetNullScreenRecord() { return null_backend::g_record; }

void ResetNullScreen() {
  null_backend::g_record = NullScreenRecord{};
  null_backend::g_open_fails = false;
  null_backend::g_sizes.clear();
}

}  // namespace platform
