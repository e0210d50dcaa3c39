// Drawing plans against the per-run reference and the row decoders: frames
// whose rows repeat (long strips), soft-edged frames (translucent runs
// paired across rows), every placement against a larger target whose pixels
// outside the blit must stay as they were, both processor paths; and the
// plan's life: made once, made anew when the streams change, refused for
// damaged streams and for plans past their memory bound.
#include "blit/rle_drawing/rle_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "blit/blit_context.h"
#include "blit/normal_blit_type.h"
#include "blit/rle_drawing/rle_decoders.h"
#include "blit/rle_drawing/rle_rows16.h"
#include "blit/spans/span16.h"
#include "blit/spans/span16_mmx.h"
#include "graphics/colour/pixel_packing.h"
#include "platform/host/cpu.h"
#include "tests/blit/rle_drawing/coded_frames.h"

// The sixteen-lane helpers take and give 32-byte vectors: always inlined,
// they cross no calling convention, which GCC's -Wpsabi notes for this file
// as a whole (at its end, so no push and pop around the test can hold it).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using namespace coded_frames;

size_t FrameBytes(const CFrame& frame) {
  return static_cast<size_t>(frame.GetPitch()) * frame.GetHeight() * frame.GetBytesPerPixel();
}

// A sprite whose rows repeat in bands (as a brick's do: the same runs at
// the same places, colours changing from band to band), with clear corners,
// soft edges of every length and a soft band across, so the plan holds
// strips of many rows and translucent runs on rows of both parities.
void MakeBandedSprite(CFrame& frame, int32_t width, int32_t height, uint32_t seed) {
  frame.Create(width, height, 32);
  std::mt19937 random(seed);
  const int32_t soft = 1 + static_cast<int32_t>(random() % 9);
  const int32_t band = 1 + static_cast<int32_t>(random() % 6);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = frame.GetPixels() + 4 * (static_cast<size_t>(y) * width + x);
      const int32_t edge = std::min({x, width - 1 - x, y, height - 1 - y});
      const bool corner = std::min(x, width - 1 - x) + std::min(y, height - 1 - y) < 2;
      p[0] = static_cast<uint8_t>(40 + 9 * (y / band));
      p[1] = static_cast<uint8_t>(edge < 3 ? 77 : 120 + (x / 11) * 3);
      p[2] = static_cast<uint8_t>(200 - 5 * (y / band));
      p[3] = corner ? 0 : edge < soft ? static_cast<uint8_t>(30 + edge * 20) : (y % 7 == 3 ? 140 : 255);
    }
  EncodeRunLengthFrame(frame, kRleAlphaCoding, 16, false);
  ConvertFrameTo16Bit(frame, false);
}

// A 32 x 32 ball with a soft rim, as the game's balls are.
void MakeBall(CFrame& frame, int32_t size) {
  frame.Create(size, size, 32);
  const double centre = (size - 1) / 2.0;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const double d = std::hypot(x - centre, y - centre);
      uint8_t* p = frame.GetPixels() + 4 * (static_cast<size_t>(y) * size + x);
      p[0] = static_cast<uint8_t>(60 + 5 * y);
      p[1] = static_cast<uint8_t>(40 + 6 * x);
      p[2] = static_cast<uint8_t>(200 - 3 * (x + y));
      p[3] = static_cast<uint8_t>(std::lround(std::clamp((centre - d) * 85.0, 0.0, 255.0)));
    }
  EncodeRunLengthFrame(frame, kRleAlphaCoding, 16, false);
  ConvertFrameTo16Bit(frame, false);
}

class RlePlan : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    platform::SetMMXUsable(GetParam());
    m_Normal = std::make_unique<NormalBlitType>(GetParam());
  }

  // Draws the source onto a copy of the target through "Normal" and onto
  // another copy by the per-run reference; the two targets must agree
  // everywhere.
  void ExpectLikeTheReference(CFrame& source, const CFrame& target, Rect s, Rect t) {
    CFrame drawn, expected;
    drawn.Create(target.GetWidth(), target.GetHeight(), 16);
    expected.Create(target.GetWidth(), target.GetHeight(), 16);
    std::memcpy(drawn.GetPixels(), target.GetPixels(), FrameBytes(target));
    std::memcpy(expected.GetPixels(), target.GetPixels(), FrameBytes(target));
    if (drawn.Blit(source, &s, &t, m_Normal.get())) {
      const bool mmx = GetParam();
      ReferenceStream(source, source.GetPixels(), source.GetRowOffsets(), nullptr, nullptr, Span16Copy, Span16Fill,
                      expected, s, t, 2, 2);
      ReferenceStream(source, source.GetStream4(), source.GetStream4RowOffsets(), source.GetStream3(),
                      source.GetStream3RowOffsets(), mmx ? Span16AlphaCopyMMX : Span16AlphaCopy,
                      mmx ? Span16AlphaFillMMX : Span16AlphaFill, expected, s, t, 2, 2);
    }
    ASSERT_EQ(0, std::memcmp(expected.GetPixels(), drawn.GetPixels(), FrameBytes(target)))
        << "source " << s.left << "," << s.top << ".." << s.right << "," << s.bottom << " target " << t.left << ","
        << t.top;
  }

  // The plans' switch lives here: a case that turns plans off leaves the
  // next case a fresh context with plans on.
  CBlitContext m_Blit;
  std::unique_ptr<NormalBlitType> m_Normal;
};

// Every placement: inside the target, cut by each of its edges, drawn from
// a part of the source, and off it altogether.
TEST_P(RlePlan, DrawsWhatTheReferenceDrawsInEveryPlacement) {
  std::mt19937 random(85);
  for (int trial = 0; trial < 60; ++trial) {
    const int32_t width = 1 + static_cast<int32_t>(random() % 90), height = 1 + static_cast<int32_t>(random() % 40);
    CFrame source;
    if (trial % 4 == 3)
      MakeBall(source, 8 + static_cast<int32_t>(random() % 40));
    else
      MakeBandedSprite(source, width, height, static_cast<uint32_t>(trial));
    const int32_t w = source.GetWidth(), h = source.GetHeight();
    CFrame target;
    target.Create(w + 24, h + 10, 16);
    for (size_t i = 0; i < FrameBytes(target); ++i) target.GetPixels()[i] = static_cast<uint8_t>(random());
    for (int placement = 0; placement < 8; ++placement) {
      Rect s{0, 0, w, h};
      if (placement == 6) {
        s.left = static_cast<int32_t>(random() % w);
        s.right = s.left + 1 + static_cast<int32_t>(random() % (w - s.left));
        s.top = static_cast<int32_t>(random() % h);
        s.bottom = s.top + 1 + static_cast<int32_t>(random() % (h - s.top));
      }
      const int32_t xs[] = {12, -3 - static_cast<int32_t>(random() % 10), 30, 12, 12, w + 30, 5, 12};
      const int32_t ys[] = {5, 5, 5, -2 - static_cast<int32_t>(random() % 5), 8, 5, 3, 5};
      const Rect t{xs[placement], ys[placement], xs[placement] + s.Width(), ys[placement] + s.Height()};
      ExpectLikeTheReference(source, target, s, t);
      if (HasFailure()) return;
    }
    if (width >= 8 && height >= 2) {
      EXPECT_TRUE(HasUsableRlePlan16(source)) << "trial " << trial;
    }
  }
}

// The plan against the row decoders on the game's shapes, drawn many times
// over a target of noise: plans on and off give the same target.
TEST_P(RlePlan, PlansAndRowDecodersGiveTheSameTarget) {
  CFrame brick, ball;
  MakeBandedSprite(brick, 64, 32, 7);
  MakeBall(ball, 32);
  CFrame withPlans, withRows;
  withPlans.Create(200, 120, 16);
  withRows.Create(200, 120, 16);
  std::mt19937 random(64);
  for (size_t i = 0; i < FrameBytes(withPlans); ++i) withPlans.GetPixels()[i] = static_cast<uint8_t>(random());
  std::memcpy(withRows.GetPixels(), withPlans.GetPixels(), FrameBytes(withPlans));
  for (int i = 0; i < 40; ++i) {
    CFrame& sprite = i % 2 ? ball : brick;
    const int32_t x = static_cast<int32_t>(random() % 240) - 40, y = static_cast<int32_t>(random() % 150) - 30;
    withPlans.BlitAt(sprite, x, y, m_Normal.get());
    SetRlePlansEnabled(false);
    withRows.BlitAt(sprite, x, y, m_Normal.get());
    SetRlePlansEnabled(true);
  }
  EXPECT_TRUE(HasUsableRlePlan16(brick));
  EXPECT_TRUE(HasUsableRlePlan16(ball));
  EXPECT_EQ(0, std::memcmp(withPlans.GetPixels(), withRows.GetPixels(), FrameBytes(withPlans)));
}

// A plan is made on the first draw and kept; new streams, a new format or
// a new size drop it, and the next draw makes one of what the frame holds
// now.
TEST_P(RlePlan, APlanFollowsTheFramesStreams) {
  CFrame sprite, target;
  MakeBandedSprite(sprite, 40, 20, 3);
  target.Create(60, 30, 16);
  EXPECT_FALSE(HasUsableRlePlan16(sprite));
  target.BlitAt(sprite, 2, 2, m_Normal.get());
  ASSERT_TRUE(HasUsableRlePlan16(sprite));

  // The same frame coded anew from other pixels.
  CFrame other;
  MakeBandedSprite(other, 40, 20, 4);
  for (int32_t slot : {0, 3, 4}) {
    const uint8_t* streams[5] = {other.GetPixels(), nullptr, nullptr, other.GetStream3(), other.GetStream4()};
    const int32_t* rows[5] = {other.GetRowOffsets(), nullptr, nullptr, other.GetStream3RowOffsets(),
                              other.GetStream4RowOffsets()};
    CopyStreamInto(sprite, slot, streams[slot], rows[slot], 20);
  }
  EXPECT_FALSE(HasUsableRlePlan16(sprite));
  for (size_t i = 0; i < FrameBytes(target); ++i) target.GetPixels()[i] = static_cast<uint8_t>(i * 7);
  ExpectLikeTheReference(sprite, target, Rect{0, 0, 40, 20}, Rect{3, 4, 43, 24});
  EXPECT_TRUE(HasUsableRlePlan16(sprite));

  sprite.SetBitDepthFlags(16);  // rewritten in place by a converter
  EXPECT_FALSE(HasUsableRlePlan16(sprite));
  sprite.FreeStorage();
  MakeBall(sprite, 32);
  ExpectLikeTheReference(sprite, target, Rect{0, 0, 32, 32}, Rect{-5, -1, 27, 31});
  EXPECT_TRUE(HasUsableRlePlan16(sprite));
}

// A frame about to be shown gets the plan its first draw would make, ahead
// of that draw; a frame of other pixels gets none.
TEST_P(RlePlan, PreparingMakesThePlanOfTheFirstDrawAhead) {
  CFrame sprite, plain, target;
  MakeBandedSprite(sprite, 40, 20, 3);
  PrepareRlePlan16(sprite);
  ASSERT_TRUE(HasUsableRlePlan16(sprite));
  const CFrameDrawPlan* made = sprite.DrawPlanSlot().get();
  target.Create(60, 30, 16);
  ExpectLikeTheReference(sprite, target, Rect{0, 0, 40, 20}, Rect{3, 4, 43, 24});
  EXPECT_EQ(sprite.DrawPlanSlot().get(), made) << "the draw keeps the plan made ahead";

  plain.Create(40, 20, 16);
  PrepareRlePlan16(plain);
  EXPECT_EQ(plain.DrawPlanSlot(), nullptr);
}

// Every payload pixel of both layers rewritten in place, the runs kept (as
// a wrap blit into a run-length frame paints it).
void RepaintPayload(CFrame& frame, uint32_t seed) {
  std::mt19937 random(seed);
  const std::pair<uint8_t*, const int32_t*> layers[] = {{frame.GetPixels(), frame.GetRowOffsets()},
                                                        {frame.GetStream4(), frame.GetStream4RowOffsets()}};
  for (const auto& [stream, rows] : layers) {
    if (!stream || !rows) continue;
    for (int32_t y = 0; y < frame.GetHeight(); ++y) {
      uint32_t p = static_cast<uint32_t>(rows[y]);
      for (int32_t x = 0; x < frame.GetWidth();) {
        const uint8_t c = stream[p++];
        const int32_t n = c & 0x3F;
        if (c & 0x80) {
          x += c & 0x7F;
          continue;
        }
        const int32_t pixels = c & 0x40 ? n : 1;
        for (int32_t i = 0; i < 2 * pixels; ++i) stream[p++] = static_cast<uint8_t>(random());
        x += n;
      }
    }
  }
}

// A plan says where a frame's pixels are, not what they are: after the
// payload is painted anew in place, the next draw shows the new pixels,
// whole and clipped.
TEST_P(RlePlan, DrawsThePixelsTheStreamsHoldNow) {
  CFrame brick, ball;
  MakeBandedSprite(brick, 64, 32, 9);
  MakeBall(ball, 32);
  for (CFrame* sprite : {&brick, &ball}) {
    CFrame target;
    target.Create(100, 50, 16);
    for (size_t i = 0; i < FrameBytes(target); ++i) target.GetPixels()[i] = static_cast<uint8_t>(i * 13);
    const Rect whole{0, 0, sprite->GetWidth(), sprite->GetHeight()};
    ExpectLikeTheReference(*sprite, target, whole, Rect{9, 5, 9 + whole.right, 5 + whole.bottom});
    ASSERT_TRUE(HasUsableRlePlan16(*sprite));
    RepaintPayload(*sprite, 5);
    EXPECT_TRUE(HasUsableRlePlan16(*sprite));  // the same streams, so the same plan
    ExpectLikeTheReference(*sprite, target, whole, Rect{9, 5, 9 + whole.right, 5 + whole.bottom});
    ExpectLikeTheReference(*sprite, target, whole, Rect{-5, 3, -5 + whole.right, 3 + whole.bottom});
  }
}

// Damaged streams and plans past their bound draw through the checked row
// decoders, as if there were no plans.
TEST_P(RlePlan, FramesWithoutAPlanDrawAsTheRowDecodersDo) {
  struct Case {
    const char* name;
    std::vector<Bytes> main;
  } cases[] = {
      {"a row that ends short", {{0x84, 0x42, 1, 2, 3, 4}, {0x88}}},
      {"a row that runs past the width", {{0x8A}, {0x45, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0x86}}},
      {"a code of no pixels", {{0x80, 0x88}, {0x88}}},
      {"a payload past the stream", {{0x88}, {0x48, 1, 2}}},
      // Single-pixel runs: the plan would outgrow twice the streams.
      {"tiny runs",
       {{0x41, 1, 2, 0x81, 0x41, 3, 4, 0x81, 0x41, 5, 6, 0x81, 0x41, 7, 8, 0x81},
        {0x81, 0x41, 9, 9, 0x81, 0x41, 8, 8, 0x81, 0x41, 7, 7, 0x81, 0x41, 6, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFrame source;
    MakeHandFrame(source, 8, 2, 16, kFrameKindRle16);
    SetHandStream(source, 0, c.main);
    CFrame withPlans, withRows;
    withPlans.Create(20, 6, 16);
    withRows.Create(20, 6, 16);
    for (size_t i = 0; i < FrameBytes(withPlans); ++i) withPlans.GetPixels()[i] = withRows.GetPixels()[i] = 0x5A;
    withPlans.BlitAt(source, 3, 2, m_Normal.get());
    EXPECT_FALSE(HasUsableRlePlan16(source));
    SetRlePlansEnabled(false);
    withRows.BlitAt(source, 3, 2, m_Normal.get());
    SetRlePlansEnabled(true);
    EXPECT_EQ(0, std::memcmp(withPlans.GetPixels(), withRows.GetPixels(), FrameBytes(withPlans)));
  }
}

// Sixteen lanes blend as two groups of eight.
TEST(RlePlanLanes, SixteenLanesAreTwoGroupsOfEight) {
  using rle_rows16::U16x8;
  std::mt19937 random(16);
  for (int trial = 0; trial < 2000; ++trial) {
    U16x8 s[2], d[2], e[2], g[2];
    for (int half = 0; half < 2; ++half)
      for (int lane = 0; lane < 8; ++lane) {
        s[half][lane] = static_cast<uint16_t>(random());
        d[half][lane] = static_cast<uint16_t>(random());
        e[half][lane] = static_cast<uint16_t>(random() & 0xFF);
        g[half][lane] = random() % 2 ? 0xFFFF : 0;
      }
    const auto both = rle_rows16::BlendLanes16(rle_rows16::Join(s[0], s[1]), rle_rows16::Join(d[0], d[1]),
                                               rle_rows16::Join(e[0], e[1]), rle_rows16::Join(g[0], g[1]));
    const U16x8 halves[2] = {rle_rows16::LowHalf(both), rle_rows16::HighHalf(both)};
    for (int half = 0; half < 2; ++half) {
      const U16x8 one = rle_rows16::BlendLanes(s[half], d[half], e[half], g[half]);
      for (int lane = 0; lane < 8; ++lane) ASSERT_EQ(halves[half][lane], one[lane]) << trial;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Processor, RlePlan, ::testing::Bool());

}  // namespace
