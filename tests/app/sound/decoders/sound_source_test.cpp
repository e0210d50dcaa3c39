#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/sound/decoders/ogg_source.h"
#include "app/sound/decoders/wave_source.h"
#include "app/sound/sound_source.h"
#include "foundation/files/file.h"
#include "foundation/files/streams/file_stream.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace soundfix;

namespace {

struct Opened {
  std::unique_ptr<CSoundSource> source;
  CString error;
};

Opened OpenBytes(const testsupport::TempDir& dir, const std::string& name, const std::string& bytes) {
  dir.WriteFile(name, bytes);
  Opened o;
  o.source = OpenSoundSource((dir / name).c_str(), 0, &o.error);
  return o;
}

// The bytes as a memory file, without touching the disk.
Opened OpenMemory(const std::string& bytes, const char* name) {
  auto stream = std::make_unique<CMemoryStream>();
  stream->Write(bytes.data(), bytes.size());
  stream->Seek(0);
  CString file = GetMemoryFileName(stream.release(), name);
  Opened o;
  o.source = OpenSoundSource(file.GetText(), 0, &o.error);
  DeleteMemoryFileStream(file.GetText());
  return o;
}

std::string ReadAll(CSoundSource& s, int32_t piece = 4096) {
  std::string out;
  std::string buf(static_cast<size_t>(piece), '\0');
  for (int guard = 0; guard < 100000; ++guard) {
    int32_t got = s.Read(buf.data(), piece);
    if (got <= 0) break;
    out.append(buf.data(), static_cast<size_t>(got));
  }
  return out;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

SoundFormat FormatOf(CSoundSource& s) {
  SoundFormat f;
  s.GetFormat(&f);
  return f;
}

}  // namespace

// ---- WAVE -------------------------------------------------------------------------

TEST(WaveSource, PcmOfEveryWidthAndChannelCountReadsBackExactly) {
  testsupport::TempDir dir;
  struct Case {
    uint16_t channels, bits;
    uint32_t rate;
  } cases[] = {{1, 8, 11025}, {2, 8, 22050}, {1, 16, 22050}, {2, 16, 44100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.bits << " bit");
    Samples tone = Tone(1001, c.channels, c.rate, 440);
    std::string data = c.bits == 8 ? Bytes8(tone) : Bytes16(tone);
    Opened o = OpenBytes(dir, "t.wav", PcmWave(c.channels, c.rate, c.bits, data));
    ASSERT_TRUE(o.source) << o.error.GetText();
    EXPECT_NE(dynamic_cast<CWaveSoundSource*>(o.source.get()), nullptr);
    SoundFormat f = FormatOf(*o.source);
    EXPECT_EQ(f.format_tag, 1);
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.bits_per_sample, c.bits);
    EXPECT_EQ(f.samples_per_second, c.rate);
    EXPECT_EQ(f.block_align, c.channels * c.bits / 8);
    EXPECT_EQ(f.bytes_per_second, f.block_align * c.rate);
    EXPECT_EQ(o.source->GetDecodedSize(), static_cast<int32_t>(data.size()));
    EXPECT_EQ(ReadAll(*o.source, 333), data);
    EXPECT_EQ(o.source->Tell(), static_cast<int32_t>(data.size()));
  }
}

// 24- and 32-bit PCM plays in the plain format chunk (tag 1) as in the
// extensible one, as 16-bit samples: the upper 16 bits of each sample.
TEST(WaveSource, WidePcmPlaysInThePlainAndTheExtensibleForm) {
  testsupport::TempDir dir;
  const uint16_t channels = 2;
  const Samples tone = Tone(700, channels, 22050, 440);
  const std::string pcm16 = Bytes16(tone);
  for (uint16_t bits : {uint16_t{24}, uint16_t{32}}) {
    std::string data;
    for (size_t i = 0; i < pcm16.size(); i += 2) data += std::string(bits / 8 - 2, '\0') + pcm16.substr(i, 2);
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    const std::string pcmGuid("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
    const std::string extensible = Le16(22) + Le16(bits) + Le32(3) + pcmGuid;
    for (const std::string& fmt : {FmtBody(1, channels, 22050, align, bits),
                                   FmtBody(0xFFFE, channels, 22050, align, bits, extensible)}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, tag " << (fmt[0] == 1 ? "1" : "0xFFFE"));
      Opened o = OpenBytes(dir, "wide.wav", Riff({{"fmt ", fmt}, {"data", data}}));
      ASSERT_TRUE(o.source) << o.error.GetText();
      SoundFormat f = FormatOf(*o.source);
      EXPECT_EQ(f.channels, channels);
      EXPECT_EQ(f.bits_per_sample, 16);
      EXPECT_EQ(f.samples_per_second, 22050u);
      EXPECT_EQ(o.source->GetDecodedSize(), static_cast<int32_t>(pcm16.size()));
      EXPECT_EQ(ReadAll(*o.source, 333), pcm16);
    }
  }
}

TEST(WaveSource, ChunksBeforeAndAfterTheSamplesAreWalkedOver) {
  testsupport::TempDir dir;
  std::string data = Bytes16(Tone(500, 2, 22050, 300));
  // An odd-sized chunk needs its pad byte skipped; a LIST chunk before
  // "fmt " and one after "data" must not leak into the samples.
  std::string file = Riff({{"LIST", std::string("INFOISFT\x05\0\0\0abcde", 17)},
                           {"junk", "odd"},
                           {"fmt ", PcmFmt(2, 22050, 16)},
                           {"odd!", "x"},
                           {"data", data},
                           {"LIST", "INFOtrailing"}});
  Opened o = OpenBytes(dir, "t.wav", file);
  ASSERT_TRUE(o.source) << o.error.GetText();
  EXPECT_EQ(ReadAll(*o.source), data);
}

TEST(WaveSource, SeekAndTellCountDecodedBytesFromTheFirstSample) {
  testsupport::TempDir dir;
  std::string data = Bytes16(Tone(4000, 2, 22050, 300));
  Opened o = OpenBytes(dir, "t.wav", Riff({{"LIST", "INFOxx"}, {"fmt ", PcmFmt(2, 22050, 16)}, {"data", data}}));
  ASSERT_TRUE(o.source);
  CSoundSource& s = *o.source;
  EXPECT_EQ(s.Tell(), 0);
  char buf[64];
  ASSERT_EQ(s.Read(buf, 64), 64);
  EXPECT_EQ(s.Tell(), 64);
  ASSERT_TRUE(s.Seek(8002));  // not on a frame: rounded down to 8000
  EXPECT_EQ(s.Tell(), 8000);
  ASSERT_EQ(s.Read(buf, 64), 64);
  EXPECT_EQ(std::string(buf, 64), data.substr(8000, 64));
  ASSERT_TRUE(s.Seek(0));
  EXPECT_EQ(ReadAll(s), data);
  ASSERT_TRUE(s.Seek(1 << 30));  // past the end: at the end
  EXPECT_EQ(s.Tell(), static_cast<int32_t>(data.size()));
  EXPECT_EQ(s.Read(buf, 64), 0);
}

TEST(WaveSource, BadHeadersFailWithTheReason) {
  testsupport::TempDir dir;
  const std::string data = Bytes16(Tone(100, 1, 22050, 300));
  struct Case {
    const char* what;
    std::string file;
    const char* reason;
  } cases[] = {
      {"short fmt", Riff({{"fmt ", PcmFmt(1, 22050, 16).substr(0, 14)}, {"data", data}}), "shorter than 16"},
      {"3 channels", Riff({{"fmt ", FmtBody(1, 3, 22050, 6, 16)}, {"data", data}}), "not 1 or 2 channels"},
      {"0 channels", Riff({{"fmt ", FmtBody(1, 0, 22050, 2, 16)}, {"data", data}}), "not 1 or 2 channels"},
      {"rate 0", Riff({{"fmt ", FmtBody(1, 1, 0, 2, 16)}, {"data", data}}), "sample rate 0"},
      {"align 0", Riff({{"fmt ", FmtBody(1, 1, 22050, 0, 16)}, {"data", data}}), "block alignment 0"},
      {"12-bit PCM", Riff({{"fmt ", FmtBody(1, 1, 22050, 2, 12)}, {"data", data}}), "not 8, 16, 24 or 32 bits"},
      {"no data", Riff({{"fmt ", PcmFmt(1, 22050, 16)}}), "no \"data\""},
      {"no fmt", Riff({{"data", data}}), "no \"fmt \""},
      // The RIFF size ends the walk before "data".
      {"RIFF size too small", Riff({{"fmt ", PcmFmt(1, 22050, 16)}, {"data", data}}, 4 + 8 + 16), "no \"data\""},
      // A chunk size that jumps past the end of the file.
      {"huge LIST", Riff({{"LIST", "abcd", 0xFFFFFFF0}, {"fmt ", PcmFmt(1, 22050, 16)}, {"data", data}}), "no \"fmt \""},
      {"unknown codec", Riff({{"fmt ", FmtBody(0x55, 1, 22050, 1, 0)}, {"data", data}}), "not decoded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Opened o = OpenBytes(dir, "bad.wav", c.file);
    EXPECT_FALSE(o.source);
    EXPECT_NE(std::string(o.error.GetText()).find(c.reason), std::string::npos) << o.error.GetText();
    EXPECT_NE(std::string(o.error.GetText()).find("bad.wav"), std::string::npos) << o.error.GetText();
  }
  Opened missing;
  missing.source = OpenSoundSource((dir / "none.wav").c_str(), 0, &missing.error);
  EXPECT_FALSE(missing.source);
  EXPECT_NE(std::string(missing.error.GetText()).find("cannot open"), std::string::npos);
}

TEST(WaveSource, DataChunkLongerThanTheFileIsCutToWhatIsThere) {
  testsupport::TempDir dir;
  std::string data = Bytes16(Tone(300, 1, 22050, 300));
  Opened o = OpenBytes(dir, "t.wav", Riff({{"fmt ", PcmFmt(1, 22050, 16)}, {"data", data, 0x7FFFFFF0}}));
  ASSERT_TRUE(o.source) << o.error.GetText();
  EXPECT_EQ(o.source->GetDecodedSize(), static_cast<int32_t>(data.size()));
  EXPECT_EQ(ReadAll(*o.source), data);
}

// A source plays what there is of a file whose sizes or pages say more, but
// says it is not whole (a player's copy then gives way to the installed
// sound): a data or RIFF size past the end, an Ogg stream cut or damaged.
TEST(SoundSource, IsWholeOnlyWhenTheFileHoldsWhatItSays) {
  const std::string data = Bytes16(Tone(300, 1, 22050, 300));
  const std::string ogg = OggVorbis(Tone(3000, 1, 22050, 300), 1, 22050);
  const std::vector<size_t> pages = OggPageOffsets(ogg);
  std::string damagedPage = ogg;
  damagedPage[pages.back() + 27] = static_cast<char>(0xFF);
  const struct {
    const char* name;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"a plain WAVE", PcmWave(1, 22050, 16, data), true},
      {"a chunk after the data", Riff({{"fmt ", PcmFmt(1, 22050, 16)}, {"data", data}, {"LIST", "INFOxx"}}), true},
      {"a data size past the end", Riff({{"fmt ", PcmFmt(1, 22050, 16)}, {"data", data, 0x7FFFFFF0}}), false},
      {"a RIFF size past the end", Riff({{"fmt ", PcmFmt(1, 22050, 16)}, {"data", data}}, 0x7FFFFFF0), false},
      {"a plain Ogg", ogg, true},
      {"an Ogg cut before its last page", ogg.substr(0, pages.back()), false},
      {"an Ogg whose last page lies about its size", damagedPage, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Opened o = OpenMemory(c.bytes, "t.snd");
    ASSERT_TRUE(o.source) << o.error.GetText();
    EXPECT_EQ(o.source->IsWhole(), c.whole);
  }
}

// The decoder's output for IMA ADPCM must equal what the encoder's own
// predictor tracked, sample for sample.
TEST(WaveSource, ImaAdpcmDecodesToTheFactLengthOrTheDecodersOutput) {
  testsupport::TempDir dir;
  for (uint16_t channels : {uint16_t{1}, uint16_t{2}}) {
    SCOPED_TRACE(channels);
    const uint16_t align = 256 * channels;
    Adpcm probe = EncodeImaAdpcm({}, channels, 22050, align);
    const uint32_t spb = probe.samples_per_block;
    // Whole blocks plus a short last block the decoder drops.
    const uint32_t frames = spb * 3 + spb / 2;
    Samples tone = Tone(frames, channels, 22050, 200, 8000);
    Adpcm a = EncodeImaAdpcm(tone, channels, 22050, align);

    // With "fact": exactly channels x 2 x samples, the dropped block as zeros.
    Opened with = OpenBytes(dir, "f.wav", Riff({{"fmt ", a.fmt}, {"fact", Le32(frames)}, {"data", a.data}}));
    ASSERT_TRUE(with.source) << with.error.GetText();
    auto* w = dynamic_cast<CWaveSoundSource*>(with.source.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsCompressed());
    SoundFormat f = FormatOf(*with.source);
    EXPECT_EQ(f.bits_per_sample, 16);
    EXPECT_EQ(f.channels, channels);
    EXPECT_EQ(f.samples_per_second, 22050u);
    EXPECT_EQ(with.source->GetDecodedSize(), static_cast<int32_t>(frames * channels * 2));
    std::string pcm = ReadAll(*with.source, 1000);
    ASSERT_EQ(pcm.size(), size_t{frames} * channels * 2);
    size_t whole = size_t{spb} * 3 * channels;
    for (size_t i = 0; i < whole; ++i) {
      int16_t got;
      std::memcpy(&got, pcm.data() + 2 * i, 2);
      ASSERT_EQ(got, a.decoded[i]) << "sample " << i;
    }
    EXPECT_EQ(pcm.substr(whole * 2), std::string(pcm.size() - whole * 2, '\0'));

    // Without "fact": what the decoder produced, not nothing.
    Opened without = OpenBytes(dir, "n.wav", Riff({{"fmt ", a.fmt}, {"data", a.data}}));
    ASSERT_TRUE(without.source) << without.error.GetText();
    EXPECT_EQ(without.source->GetDecodedSize(), static_cast<int32_t>(whole * 2));
    EXPECT_EQ(ReadAll(*without.source), pcm.substr(0, whole * 2));

    // A "fact" shorter than the data cuts it; a huge one pads one block only.
    Opened shorter = OpenBytes(dir, "s.wav", Riff({{"fmt ", a.fmt}, {"fact", Le32(100)}, {"data", a.data}}));
    ASSERT_TRUE(shorter.source);
    EXPECT_EQ(ReadAll(*shorter.source), pcm.substr(0, 100u * channels * 2));
    Opened huge = OpenBytes(dir, "h.wav", Riff({{"fmt ", a.fmt}, {"fact", Le32(0xFFFFFFFF)}, {"data", a.data}}));
    ASSERT_TRUE(huge.source);
    EXPECT_LE(huge.source->GetDecodedSize(), static_cast<int32_t>(whole * 2 + align * 4));
  }
}

TEST(WaveSource, CompressedSeekAndTellWorkInDecodedBytes) {
  testsupport::TempDir dir;
  Samples tone = Tone(4000, 2, 22050, 200, 8000);
  Adpcm a = EncodeImaAdpcm(tone, 2, 22050, 512);
  Opened o = OpenBytes(dir, "f.wav", Riff({{"fmt ", a.fmt}, {"fact", Le32(4000)}, {"data", a.data}}));
  ASSERT_TRUE(o.source) << o.error.GetText();
  std::string all = ReadAll(*o.source);
  ASSERT_EQ(all.size(), 16000u);
  ASSERT_TRUE(o.source->Seek(4001));
  EXPECT_EQ(o.source->Tell(), 4000);
  char buf[100];
  ASSERT_EQ(o.source->Read(buf, 100), 100);
  EXPECT_EQ(std::string(buf, 100), all.substr(4000, 100));
  EXPECT_EQ(o.source->Tell(), 4100);
}

// ---- Ogg Vorbis ---------------------------------------------------------------

TEST(OggSource, TheKindComesFromTheBytesNotTheName) {
  testsupport::TempDir dir;
  Samples tone = Tone(22050, 2, 44100, 440);
  Opened o = OpenBytes(dir, "Looks Like.wav", OggVorbis(tone, 2, 44100));
  ASSERT_TRUE(o.source) << o.error.GetText();
  EXPECT_NE(dynamic_cast<COggSoundSource*>(o.source.get()), nullptr);
  SoundFormat f = FormatOf(*o.source);
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.samples_per_second, 44100u);
  EXPECT_EQ(f.bits_per_sample, 16);
  EXPECT_EQ(f.block_align, 4);
  EXPECT_EQ(f.bytes_per_second, 176400u);
  EXPECT_EQ(o.source->GetDecodedSize(), 22050 * 4);
  EXPECT_EQ(o.source->GetInputSize(), static_cast<int32_t>(OggVorbis(tone, 2, 44100).size()));
  std::string pcm = ReadAll(*o.source);
  EXPECT_EQ(pcm.size(), 22050u * 4);
  // Lossy, but the tone is there: compare the middle with the original.
  int64_t err = 0;
  for (size_t i = 4000; i < 8000; ++i) {
    int16_t got;
    std::memcpy(&got, pcm.data() + 2 * i, 2);
    err += std::abs(got - tone[i]);
  }
  EXPECT_LT(err / 4000, 600);
}

// A stream of more than two channels plays as stereo: fronts to their side,
// the centre to both, the low-frequency channel to neither, each side's
// weights summing to one.
TEST(OggSource, SixChannelsAreMixedDownToStereo) {
  testsupport::TempDir dir;
  const uint32_t frames = 20000;
  // Front left, centre, front right, rear left, rear right, low frequency:
  // one tone in the front left and one in the low-frequency channel.
  Samples six(static_cast<size_t>(frames) * 6, 0);
  const Samples left = Tone(frames, 1, 44100, 440, 16000);
  const Samples low = Tone(frames, 1, 44100, 60, 16000);
  for (uint32_t i = 0; i < frames; ++i) {
    six[6 * i] = left[i];
    six[6 * i + 5] = low[i];
  }
  const std::string file = OggVorbis(six, 6, 44100);
  Opened o = OpenBytes(dir, "six.ogg", file);
  ASSERT_TRUE(o.source) << o.error.GetText();
  SoundFormat f = FormatOf(*o.source);
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.block_align, 4);
  EXPECT_EQ(f.bytes_per_second, 176400u);
  EXPECT_EQ(o.source->GetDecodedSize(), static_cast<int32_t>(frames * 4));
  // Reads of any length, frames split between them, give the whole stream.
  const std::string pcm = ReadAll(*o.source, 4095);
  ASSERT_EQ(pcm.size(), frames * 4u);
  EXPECT_EQ(o.source->Tell(), static_cast<int32_t>(frames * 4));
  // Left: the front-left tone at 1 / (1 + 2 x 0.7071) of its level; right:
  // next to silence (the low-frequency tone is dropped).
  double leftError = 0, rightLevel = 0;
  for (uint32_t i = 2000; i < 18000; ++i) {
    int16_t l, r;
    std::memcpy(&l, pcm.data() + 4 * i, 2);
    std::memcpy(&r, pcm.data() + 4 * i + 2, 2);
    leftError += std::abs(l - left[i] * 0.41421356);
    rightLevel += std::abs(r);
  }
  EXPECT_LT(leftError / 16000, 300);
  EXPECT_LT(rightLevel / 16000, 100);

  // Seeks land on the same samples as the whole read.
  ASSERT_TRUE(o.source->Seek(4 * 9000 + 2));
  EXPECT_EQ(o.source->Tell(), 4 * 9000);
  std::string part(400, '\0');
  ASSERT_EQ(o.source->Read(part.data(), 400), 400);
  EXPECT_EQ(part, pcm.substr(4 * 9000, 400));
}

TEST(OggSource, TwoLinksReportAndDeliverTheTotalOfBoth) {
  testsupport::TempDir dir;
  std::string file = OggVorbis(Tone(10000, 1, 22050, 300), 1, 22050, 11) + OggVorbis(Tone(7000, 1, 22050, 500), 1, 22050, 12);
  Opened o = OpenBytes(dir, "two.ogg", file);
  ASSERT_TRUE(o.source) << o.error.GetText();
  auto* ogg = dynamic_cast<COggSoundSource*>(o.source.get());
  ASSERT_NE(ogg, nullptr);
  EXPECT_EQ(ogg->GetLinkCount(), 2);
  EXPECT_EQ(o.source->GetDecodedSize(), 17000 * 2);
  EXPECT_EQ(ReadAll(*o.source).size(), 17000u * 2);

  // Links of different formats cannot play as one track.
  std::string mixed = OggVorbis(Tone(5000, 1, 22050, 300), 1, 22050, 11) + OggVorbis(Tone(5000, 2, 22050, 300), 2, 22050, 12);
  Opened m = OpenBytes(dir, "mixed.ogg", mixed);
  EXPECT_FALSE(m.source);
  EXPECT_NE(std::string(m.error.GetText()).find("links differ"), std::string::npos) << m.error.GetText();
}

TEST(OggSource, SeekAndTellAreExactInDecodedBytes) {
  testsupport::TempDir dir;
  Opened o = OpenBytes(dir, "t.ogg", OggVorbis(Tone(30000, 2, 44100, 440), 2, 44100));
  ASSERT_TRUE(o.source) << o.error.GetText();
  CSoundSource& s = *o.source;
  std::string all = ReadAll(s);
  ASSERT_EQ(all.size(), 120000u);
  for (int32_t at : {0, 4, 40000, 77777, 119996}) {
    SCOPED_TRACE(at);
    ASSERT_TRUE(s.Seek(at));
    int32_t frame_at = at / 4 * 4;
    EXPECT_EQ(s.Tell(), frame_at);
    char buf[400];
    int32_t got = s.Read(buf, 400);
    int32_t want = std::min<int32_t>(400, 120000 - frame_at);
    ASSERT_EQ(got, want);
    // Decoding after a seek matches decoding straight through, to a few LSB.
    for (int32_t i = 0; i < got; i += 2) {
      int16_t a, b;
      std::memcpy(&a, buf + i, 2);
      std::memcpy(&b, all.data() + frame_at + i, 2);
      ASSERT_NEAR(a, b, 2) << "byte " << i;
    }
  }
}

TEST(OggSource, SeekCallbackAnswersZeroOrMinusOneLikeFseek) {
  testsupport::TempDir dir;
  dir.WriteFile("ten.bin", "0123456789");
  CFile file;
  ASSERT_TRUE(file.Open((dir / "ten.bin").c_str(), FILE_READ));
  EXPECT_EQ(ogg_file_io::Seek(&file, 4, 0), 0);
  EXPECT_EQ(ogg_file_io::Tell(&file), 4);
  EXPECT_EQ(ogg_file_io::Seek(&file, 3, 1), 0);
  EXPECT_EQ(ogg_file_io::Tell(&file), 7);
  EXPECT_EQ(ogg_file_io::Seek(&file, -2, 2), 0);
  EXPECT_EQ(ogg_file_io::Tell(&file), 8);
  EXPECT_EQ(ogg_file_io::Seek(&file, 0, 2), 0);
  EXPECT_EQ(ogg_file_io::Tell(&file), 10);
  EXPECT_EQ(ogg_file_io::Seek(&file, -11, 1), -1);  // before the start
  EXPECT_EQ(ogg_file_io::Seek(&file, 5, 2), -1);    // past the end
  EXPECT_EQ(ogg_file_io::Seek(&file, 0, 7), -1);    // no such origin
  EXPECT_EQ(ogg_file_io::Tell(&file), 10);          // failures leave the position
  char buf[8];
  ASSERT_EQ(ogg_file_io::Seek(&file, 6, 0), 0);
  EXPECT_EQ(ogg_file_io::Read(buf, 2, 4, &file), 2u);  // four bytes left: two items
  EXPECT_EQ(ogg_file_io::Close(&file), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ogg_file_io::Seek(&file, 0, 0), -1);
}

TEST(OggSource, NoiseIsRefusedWithAReason) {
  testsupport::TempDir dir;
  for (const std::string& bytes : {std::string(), std::string("RIFF"), std::string(5000, 'x'),
                                   std::string("OggS") + std::string(300, '\x01')}) {
    Opened o = OpenBytes(dir, "noise.ogg", bytes);
    EXPECT_FALSE(o.source);
    EXPECT_FALSE(o.error.IsEmpty());
  }
}

TEST(OggSource, AMissingPageEndsInAShortReadNotAHang) {
  testsupport::TempDir dir;
  std::string file = OggVorbis(Tone(44100, 1, 44100, 440), 1, 44100);
  std::vector<size_t> pages = OggPageOffsets(file);
  ASSERT_GT(pages.size(), 6u);
  std::string holed = file.substr(0, pages[4]) + file.substr(pages[5]);
  Opened o = OpenBytes(dir, "holed.ogg", holed);
  ASSERT_TRUE(o.source) << o.error.GetText();
  std::string pcm = ReadAll(*o.source);
  EXPECT_LE(pcm.size(), static_cast<size_t>(o.source->GetDecodedSize()));
  EXPECT_GT(pcm.size(), 0u);
}

// Pages spliced from elsewhere (a second stream's first page inside a link,
// stray bytes after the last page) and a stream cut before its end page. The
// library's page search over such a file can corrupt its stream state, so
// these seek by decoding from the start: after a seek the samples are the
// ones a straight read gives at that position. The last case is the input
// that crashed libogg inside ov_pcm_seek.
TEST(OggSource, StreamsThatAreNotPlainChainsSeekByDecodingFromTheStart) {
  const std::string file = OggVorbis(Tone(6000, 1, 22050, 300), 1, 22050, 11);
  const std::string other = OggVorbis(Tone(500, 1, 22050, 500), 1, 22050, 12);
  const std::vector<size_t> pages = OggPageOffsets(file);
  ASSERT_GE(pages.size(), 4u);  // first page, headers, audio, last page
  const std::string otherFirstPage = other.substr(0, OggPageOffsets(other)[1]);
  {
    Opened plain = OpenMemory(file, "plain.ogg");
    ASSERT_TRUE(plain.source) << plain.error.GetText();
    EXPECT_TRUE(dynamic_cast<COggSoundSource&>(*plain.source).IsPlainChain());
  }
  struct Case {
    const char* name;
    std::string bytes;
    bool samplesKnown;  // every page there: a straight read is the reference
  };
  const Case cases[] = {
      {"cut before the end page", file.substr(0, pages.back()), true},
      {"another stream's first page inside the link",
       file.substr(0, pages[2]) + otherFirstPage + file.substr(pages[2]), false},
      {"stray bytes after the last page", file + "x", true},
      {"fuzz reproducer", ReadHostFile(CASKWEL_FUZZ_REGRESSIONS "/ogg_source/seek-near-end-negative-memmove"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    Opened o = OpenMemory(c.bytes, "spliced.ogg");
    ASSERT_TRUE(o.source) << o.error.GetText();
    auto& ogg = dynamic_cast<COggSoundSource&>(*o.source);
    EXPECT_FALSE(ogg.IsPlainChain());
    const std::string all = ReadAll(ogg);
    const int32_t decoded = ogg.GetDecodedSize();
    for (const int32_t at : {decoded / 2 + 1, 0, decoded, decoded + 17, -5, 7, decoded / 3}) {
      SCOPED_TRACE(at);
      const bool moved = ogg.Seek(at);
      char buf[512];
      const int32_t got = ogg.Read(buf, sizeof buf);
      if (!c.samplesKnown) continue;
      int32_t want = std::clamp(at, 0, decoded);
      want -= want % 2;
      if (want > static_cast<int32_t>(all.size())) {
        EXPECT_FALSE(moved);
        continue;
      }
      ASSERT_TRUE(moved);
      ASSERT_EQ(std::string(buf, static_cast<size_t>(got)), all.substr(static_cast<size_t>(want), sizeof buf));
    }
  }
}

// ---- Damage --------------------------------------------------------------------

// Every cut and a run of seeded byte changes of a WAVE (PCM and ADPCM) and an
// Ogg file: each either fails to open with a reason or opens and reads within
// its promised size.
TEST(SoundSourceDamage, CutsAndByteChangesEndCleanly) {
  testsupport::TempDir dir;
  Samples tone = Tone(3000, 2, 22050, 300);
  Adpcm a = EncodeImaAdpcm(tone, 2, 22050, 512);
  const std::string files[] = {
      Riff({{"LIST", "INFOabc"}, {"fmt ", PcmFmt(2, 22050, 16)}, {"data", Bytes16(tone)}}),
      Riff({{"fmt ", a.fmt}, {"fact", Le32(3000)}, {"data", a.data}}),
      OggVorbis(tone, 2, 22050),
  };
  std::mt19937 rng(4711);
  auto check = [&](const std::string& bytes) {
    Opened o = OpenMemory(bytes, "d.wav");
    if (!o.source) {
      EXPECT_FALSE(o.error.IsEmpty());
      return;
    }
    const int32_t size = o.source->GetDecodedSize();
    ASSERT_GE(size, 0);
    std::string pcm = ReadAll(*o.source, 7000);
    EXPECT_LE(pcm.size(), static_cast<size_t>(size));
    o.source->Seek(size / 2);
    ReadAll(*o.source);
  };
  for (const std::string& file : files) {
    ASSERT_TRUE(OpenMemory(file, "d.wav").source);
    const size_t step = std::max<size_t>(1, file.size() / 30);
    for (size_t cut = 0; cut < file.size(); cut += (cut < 48 ? 1 : step)) check(file.substr(0, cut));
    for (int round = 0; round < 40; ++round) {
      std::string bytes = file;
      int changes = 1 + static_cast<int>(rng() % 8);
      for (int k = 0; k < changes; ++k) {
        // Mostly the headers, where damage matters most.
        size_t at = rng() % 4 ? rng() % std::min<size_t>(bytes.size(), 200) : rng() % bytes.size();
        bytes[at] = static_cast<char>(rng());
      }
      check(bytes);
    }
  }
}

// ---- Split reads, mixing, pools ----------------------------------------------------

TEST(SoundSourceMix, TheMixingRuleTruncatesAndClamps) {
  struct Case {
    int32_t c, n;
    float level;
    int32_t want;
  } cases[] = {
      {1000, 3000, 1.0f, 1000},     {1000, 3000, 0.0f, 3000},      {1000, 3000, 0.5f, 2000},
      {1000, 1003, 0.5f, 1001},     // 1001.5 truncates towards zero
      {-1000, -1003, 0.5f, -1001},  // -1001.5 likewise
      {30000, 30000, 0.0f, 30000},  {-32768, -32768, 1.0f, -32767},  // the lower limit is -32767
      {0, 32767, 0.0f, 32767},      {100, -32768, 0.0f, -32767},
  };
  for (const Case& c : cases) EXPECT_EQ(MixSoundSample(c.c, c.n, c.level), c.want) << c.c << " " << c.n << " " << c.level;
}

TEST(SoundSourceMix, SplitReadsAndMixesCoverBothRegionsAndStopAtTheEnd) {
  testsupport::TempDir dir;
  Samples ramp(10000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 10);
  Opened o = OpenBytes(dir, "r.wav", PcmWave(1, 22050, 16, Bytes16(ramp)));
  ASSERT_TRUE(o.source);
  CSoundSource& s = *o.source;
  std::string first(3000, '\0'), second(5000, '\0');
  ASSERT_EQ(s.ReadSplit(first.data(), 3000, second.data(), 5000), 8000);
  EXPECT_EQ(first + second, Bytes16(ramp).substr(0, 8000));

  // Mix the next 8000 bytes (3001 .. ) over a buffer of 1000s at level 0.25:
  // c + 0.75 (n - c). The second region starts mid-sample (odd first count).
  Samples ones(4000, 1000);
  std::string mixed = Bytes16(ones);
  std::string a = mixed.substr(0, 2999), b = mixed.substr(2999);
  ASSERT_EQ(s.MixSplit(a.data(), 2999, b.data(), 5001, 0.25f), 4000 * 2);
  std::string both = a + b;
  for (size_t i = 0; i < 4000; ++i) {
    int16_t got;
    std::memcpy(&got, both.data() + 2 * i, 2);
    ASSERT_EQ(got, MixSoundSample(1000, ramp[4000 + i], 0.25f)) << i;
  }
  // Past the end of the source the other track is silence: 2000 samples
  // remain (16000 of 20000 bytes read), the rest mixes with 0.
  std::string tail = Bytes16(Samples(3000, 1000));
  EXPECT_EQ(s.MixSplit(tail.data(), 6000, nullptr, 0, 0.5f), 2000 * 2 + 0);
  int16_t last;
  std::memcpy(&last, tail.data() + 2 * 2999, 2);
  EXPECT_EQ(last, 500);
  EXPECT_EQ(s.ReadSplit(first.data(), 10, second.data(), 10), 0);
}

// The pool is the process's (a refill pass may still decode into it while
// the process exits), so an earlier case may have grown it: the counts are
// taken relative to what the first source found.
TEST(SoundSourceMix, ScratchBlocksComeFromAPoolOfThreeAndGoBack) {
  testsupport::TempDir dir;
  dir.WriteFile("a.wav", PcmWave(1, 22050, 16, Bytes16(Tone(1000, 1, 22050, 300))));
  CSoundScratchPool& pool = GetSoundScratchPool();
  auto take_and_split = [&] {
    auto s = OpenSoundSource((dir / "a.wav").c_str(), 0);
    char x[4], y[4];
    s->ReadSplit(x, 4, y, 4);
    return s;
  };
  int blocks = 0;
  {
    std::vector<std::unique_ptr<CSoundSource>> held;
    held.push_back(take_and_split());
    blocks = pool.GetBlockCount();
    EXPECT_GE(blocks, 3);
    EXPECT_EQ(pool.GetFreeCount(), blocks - 1);
    while (pool.GetFreeCount() > 0) held.push_back(take_and_split());
    EXPECT_EQ(pool.GetBlockCount(), blocks);
    auto extra = take_and_split();  // one more block is made
    EXPECT_EQ(pool.GetBlockCount(), blocks + 1);
    EXPECT_EQ(pool.GetFreeCount(), 0);
    extra->Close();  // closing gives the block back
    EXPECT_EQ(pool.GetFreeCount(), 1);
  }
  EXPECT_EQ(pool.GetFreeCount(), blocks + 1);
  auto again = take_and_split();
  EXPECT_EQ(pool.GetBlockCount(), blocks + 1);
}
