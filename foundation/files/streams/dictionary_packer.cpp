/*
 * Packs and unpacks short data with raw deflate, with a preset dictionary on both sides. The
 * packer sets up its deflate state once, then for each text resets it, presets the dictionary and
 * compresses in a single call. Unpacking is a free function with a state of its own per call. A
 * raw stream carries no checksum and no dictionary id, so a wrong dictionary is noticed only if
 * the stream breaks or the size differs.
 */
#include "foundation/files/streams/dictionary_packer.h"

#include <zlib.h>

#include <utility>

namespace {

// A raw stream (no zlib header nor check value: the size checks it) over
// the largest window.
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;

}  // namespace

struct CDictionaryPacker::State {
  z_stream stream{};
  bool ready = false;
};

CDictionaryPacker::CDictionaryPacker(std::string dictionary, int level)
    : m_Dictionary(std::move(dictionary)), m_State(std::make_unique<State>()) {
  // When zlib cannot set up the state, ready stays false: Pack then answers false and the
  // destructor has nothing to end.
  m_State->ready =
      deflateInit2(&m_State->stream, level, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
}

CDictionaryPacker::~CDictionaryPacker() {
  if (m_State->ready) deflateEnd(&m_State->stream);
}

bool CDictionaryPacker::Pack(const void* data, size_t size, std::string& packed) {
  packed.clear();
  if (!m_State->ready || size > 0x7fffffffu) return false;
  z_stream& stream = m_State->stream;
  // The reset must come before the dictionary, as it clears the window the dictionary is loaded
  // into.
  if (deflateReset(&stream) != Z_OK) return false;
  if (!m_Dictionary.empty() &&
      deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(m_Dictionary.data()),
                           static_cast<uInt>(m_Dictionary.size())) != Z_OK)
    return false;
  // deflateBound gives the worst case, so Z_FINISH can end the stream in one call.
  packed.resize(deflateBound(&stream, static_cast<uLong>(size)));
  stream.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(data));
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
    packed.clear();
    return false;
  }
  packed.resize(packed.size() - stream.avail_out);
  packed.shrink_to_fit();
  return true;
}

bool UnpackWithDictionary(const void* packed, size_t packedSize, const std::string& dictionary, void* out,
                          size_t size) {
  if (packedSize > 0x7fffffffu || size > 0x7fffffffu) return false;
  z_stream stream{};
  if (inflateInit2(&stream, kRawWindowBits) != Z_OK) return false;
  bool done = dictionary.empty() ||
              inflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                                   static_cast<uInt>(dictionary.size())) == Z_OK;
  if (done) {
    stream.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(packed));
    stream.avail_in = static_cast<uInt>(packedSize);
    stream.next_out = static_cast<Bytef*>(out);
    stream.avail_out = static_cast<uInt>(size);
    // The stream must end, fill out exactly and use up the input; bytes left over after the end
    // count as failure.
    done = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
  }
  inflateEnd(&stream);
  return done;
}
