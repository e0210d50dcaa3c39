/*
 * Holds the out-of-line half of the message stream: the handler registry and selection, the
 * dictionaries of catalogue names, and the paths the inline readers and writers fall back on. A
 * writer selects handlers, begins a message and writes its fields; DispatchNext decodes the
 * handler number and lets that handler read the same fields back. Written bits wait in an
 * accumulator, so code here that touches the buffer directly stores or settles them first. Tables
 * found in a dictionary are remembered together with its generation number, which has to change
 * whenever a table is made or dropped.
 */
#include "foundation/messages/message_stream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/system/system.h"

namespace {

// The byte that reads past the end of a stream stand for.
constexpr uint8_t kFillerByte = 0xCF;

constexpr char kUnicodeTitle[] = "Programming BUG";
constexpr char kUnicodeText[] =
    "Error 368:  A UNICODE string was found where the code was expecting an ASCII string. This is a "
    "bug in ht e programming.";


bool StartsWithWideMark(const uint8_t* p) { return p[0] == 0xFF && p[1] == 0xFE; }

}  // namespace

// ---- Handlers ----------------------------------------------------------------

CPointerArray& StreamHandlers() {
  static CPointerArray* handlers = [] {
    // The allocator first, so that it is destroyed after the registry.
    CSmallBlockAllocator::GetInstance();
    // A static handler's constructor calls this function before it completes, so the registry is
    // built earlier and destroyed later than that handler, whose destructor still searches it.
    static CPointerArray registry;
    return &registry;
  }();
  return *handlers;
}

// The pointer is kept, not the text, so the name must live as long as the handler. Null becomes ""
// because SelectHandlers passes the names to strcmp.
CStreamHandler::CStreamHandler(const char* name, uint32_t mask) : m_Name(name ? name : ""), m_Mask(mask) {
  StreamHandlers().Add(this);
}

CStreamHandler::~CStreamHandler() {
  CPointerArray& handlers = StreamHandlers();
  for (uint32_t i = 0; i < handlers.GetCount(); ++i)
    if (handlers[i] == this) {
      handlers.RemoveAt(i);
      break;
    }
}

void CStreamHandler::OnSelected(CMessageStream&) {}

void CFunctionStreamHandler::Read(CMessageStream& stream) {
  if (m_Read) m_Read(stream);
}

void CFunctionStreamHandler::OnSelected(CMessageStream& stream) {
  if (m_Selected) m_Selected(stream);
}

const char* CStreamHandlerCatalogue::GetItemName(uint32_t index) const {
  return index < m_Handlers.GetCount() ? static_cast<const CStreamHandler*>(m_Handlers[index])->GetName() : nullptr;
}

CString& CStreamHandlerCatalogue::GetItemNameString(CString& out, uint32_t index) const {
  out = CString(GetItemName(index));
  return out;
}

// ---- Dictionaries ------------------------------------------------------------

namespace {
// Read-side table entries: the local index of the item, or one of these.
constexpr int32_t kNameNotYetRead = -1;
// Kept apart from -1 so that a second reference to such an item does not try to read a name, which
// the writer sends once per table.
constexpr int32_t kNameNamesNothing = -2;
}  // namespace

CCatalogIndexTable* CCatalogIndexMap::Forget(int32_t id) {
  m_Tables[static_cast<size_t>(id)].reset();
  // Remembered table pointers (m_LastRead, m_LastWritten) are trusted while the generation stays
  // the same, so dropping a table without this step would leave them dangling.
  ++m_Generation;
  return nullptr;
}

CCatalogIndexTable& CCatalogIndexMap::Make(const CVirtualArray& catalogue, uint32_t count) {
  const auto id = static_cast<size_t>(catalogue.GetUniqueID());
  // List ids index the vector directly: id 5 with an empty vector makes six slots, of which the
  // first five stay null.
  if (id >= m_Tables.size()) m_Tables.resize(id + 1);
  auto table = std::make_unique<CCatalogIndexTable>();
  table->catalogue = &catalogue;
  table->entries.Reserve(count);
  // On both sides -1 says that the item's name has not travelled yet.
  for (uint32_t i = 0; i < count; ++i) table->entries.Add(-1);
  m_Tables[id] = std::move(table);
  ++m_Generation;
  return *m_Tables[id];
}

void CCatalogIndexMap::ForgetAll() {
  for (auto& table : m_Tables) table.reset();
  ++m_Generation;
}

bool CCatalogIndexMap::OnItemAdded(const CVirtualArray*, int32_t) {
  ForgetAll();
  return true;
}

bool CCatalogIndexMap::ReceiveMessage(CMessage& message) {
  // The type id is what justifies the downcast below, so it must be compared first.
  if (message.m_Type != CItemAddedToVirtualArrayMessage::TypeId()) return false;
  auto& added = static_cast<CItemAddedToVirtualArrayMessage&>(message);
  return OnItemAdded(added.m_List, added.m_Index);
}

// ---- Stream --------------------------------------------------------------------


// ---- Buffer control --------------------------------------------------------

void CMessageStream::Clear() {
  // The dictionaries and the handler selection survive: after a Clear the writer still treats
  // names as sent, until ResetDictionaries.
  m_WriteAcc = 0;
  m_WriteBits = 0;
  m_WritePos = 0;
  m_ReadBit = 0;
  // The window may hold bytes that are about to be replaced. An empty window starts at bit 2^63,
  // so with the read position at 0 the distance wraps to 2^63, far above 64, and the next read
  // refills it.
  DropReadWord();
  m_Stopped = false;
  m_ReadPastTheEnd = false;
  m_StopReason.Empty();
}

void CMessageStream::AppendBytes(const void* data, uint32_t n) {
  if (!data || n == 0) return;
  PutBytes(data, n);
}

void CMessageStream::Free() {
  m_ReadMap.reset();
  m_LastRead = m_LastHandlerRead = {};
  m_WriteMap.reset();
  // WriteItemIndex follows m_WriteMap without a null test once the catalogue matches this record,
  // so the record must go together with the map. The read records above are cleared for the same
  // reason.
  m_LastWritten = {};
  if (m_Buffer != m_Scratch) delete[] m_Buffer;
  m_Buffer = m_Scratch;
  m_Capacity = 0;
  // With no room at all, the first whole word stored in the scratch area moves the position to 4,
  // past 0, and so makes WriteCode ask for a real buffer.
  m_WriteRoom = 0;
  Clear();
  m_Handlers.Free();
  m_CurrentHandler = nullptr;
  m_LastBegun = {};
}

// ---- Handlers and messages -------------------------------------------------

void CMessageStream::SelectHandlers(uint32_t mask) {
  CPointerArray& all = StreamHandlers();
  void** data = all.GetData();
  // This sorts the shared registry in place. Other streams hold their own lists of pointers, so
  // their numbering does not change. Handlers of equal name keep their relative order.
  std::stable_sort(data, data + all.GetCount(), [](void* a, void* b) {
    return std::strcmp(static_cast<CStreamHandler*>(a)->GetName(), static_cast<CStreamHandler*>(b)->GetName()) < 0;
  });
  m_Handlers.Free();
  m_CurrentHandler = nullptr;
  m_LastBegun = {};
  for (uint32_t i = 0; i < all.GetCount(); ++i) {
    auto* handler = static_cast<CStreamHandler*>(all[i]);
    if ((handler->GetMask() & mask) != mask) continue;
    m_Handlers.Add(handler);
    // OnSelected of an earlier handler could have begun a message while fewer were selected, and
    // the width of a number depends on the count: number 0 takes no bits among one handler and one
    // bit among two.
    m_LastBegun = {};  // numbers are counted anew
    handler->OnSelected(*this);
  }
}

CStreamHandler* CMessageStream::GetHandler(uint32_t index) const {
  return index < m_Handlers.GetCount() ? static_cast<CStreamHandler*>(m_Handlers[index]) : nullptr;
}

// The path of BeginMessage for a handler other than the last, or after the dictionary changed. It
// finds the number by a linear search and notes its code, so that a run of the same kind skips
// both.
bool CMessageStream::BeginMessageSearch(const CStreamHandler* handler, int /*kind*/) {
  for (uint32_t i = 0; i < m_Handlers.GetCount(); ++i) {
    if (m_Handlers[i] != handler) continue;
    AlignWrite();
    WriteItemIndex(static_cast<int32_t>(i), m_HandlerCatalogue);
    // The number goes out the same way while the tables stay.
    const uint32_t count = m_Handlers.GetCount();
    m_LastBegun.handler = static_cast<const CStreamHandler*>(m_Handlers[i]);
    // Read after WriteItemIndex, which makes the map when there is none and raises the generation
    // when it makes a table. A number taken earlier would not match at the next BeginMessage.
    m_LastBegun.generation = m_WriteMap->GetGeneration();
    m_LastBegun.bits = 0;
    m_LastBegun.code = count > 1 ? TruncatedCode(i, count - 1, &m_LastBegun.bits) : 0;
    return true;
  }
  return false;
}

bool CMessageStream::DispatchNext() {
  if (m_Stopped) return false;
  AlignRead();
  // Taken after the alignment, so that skipped padding bits do not count as progress.
  const uint64_t start = m_ReadBit;
  const int32_t index = ReadItemIndexVia(m_HandlerCatalogue, m_LastHandlerRead);
  // An answer of -1 turns into 4294967295 here, which lies past the selection and gives null.
  CStreamHandler* handler = GetHandler(static_cast<uint32_t>(index));
  // No handler: the stream named none (an empty name, which the catalogue
  // answers with -1).
  if (!handler) FailHandlerName("");
  // Set once the number is decoded, so a failure inside the decoding above names the handler of
  // the message before.
  m_CurrentHandler = handler;
  if (const CStreamHandler::ReadFunction read = handler->GetReadFunction()) {
    read(*this);
  } else {
    handler->Read(*this);
  }
  // With a single selected handler, a number whose name is known takes no bits, so a body that
  // reads nothing ends the stream even if data remains.
  if (m_ReadBit > start) return true;
  Stop();
  return false;
}

void CMessageStream::Stop() {
  m_StopReason.Format(
      "Stopped reading the message stream at byte %u of %u: a message of type \"%s\" read no data, so the same "
      "message would be read for ever.  The recording is damaged or ends early; the rest of it is not played.",
      GetReadPosition(), GetLength(), CurrentHandlerName());
  m_Stopped = true;
  // The reason text quotes the read position, so it has to be formatted before this line moves the
  // position to the end.
  m_ReadBit = uint64_t{GetLength()} * 8;
  if (m_SaysWhenStopped) ShowMessageBox("Message stream stopped", m_StopReason.GetText());
}

const char* CMessageStream::CurrentHandlerName() const {
  return m_CurrentHandler ? m_CurrentHandler->GetName() : "(NULL)";
}

// ---- Catalogue items ---------------------------------------------------------

void CMessageStream::ResetDictionaries() {
  // m_LastBegun needs no clearing here: ForgetAll raises the generation it is compared with, and
  // while there is no write map nothing has been noted in it.
  m_LastWritten = {};
  m_LastRead = m_LastHandlerRead = {};
  for (auto* map : {&m_ReadMap, &m_WriteMap}) {
    if (*map)
      (*map)->ForgetAll();
    else
      *map = std::make_unique<CCatalogIndexMap>();
  }
}

// Writes up to three parts in the order in which the reader takes them: the item count when the
// catalogue has no table, the item's code, and the name when this table has not sent it.
void CMessageStream::WriteItemIndexFirstTime(int32_t index, const CVirtualArray& catalogue) {
  if (!m_WriteMap) {
    m_WriteMap = std::make_unique<CCatalogIndexMap>();
    m_LastWritten = {};
  }
  const uint32_t count = catalogue.GetCount();
  CCatalogIndexTable* table = m_WriteMap->Find(catalogue);
  if (!table) {
    WriteInt32(static_cast<int32_t>(count));
    table = &m_WriteMap->Make(catalogue, count);
  }
  // The reader decodes 0..count-1, and 0 (no bits) for a catalogue of one
  // item or none.
  const uint32_t item = ItemOf(index, count);
  // For six items (maxValue 5) items 2 and 3 take two bits and items 0, 1, 4 and 5 take three.
  const TruncatedWidths widths = count > 1 ? TruncatedWidths::Of(count - 1) : TruncatedWidths{};
  WriteCode(item, widths.Bits(item));

  // A catalogue that grew since its table was made without the item-added
  // notice: the table grows along rather than being indexed past its end
  // (past a count of 0 too, by the entry of item 0), and holds an entry for
  // every item the steady state of WriteItemIndex may look up.
  IntArray& entries = table->entries;
  while (entries.GetCount() < std::max(count, item + 1)) entries.Add(-1);
  if (entries[item] != 0) {  // the name goes out the first time
    const char* name = item < count ? catalogue.GetItemName(item) : nullptr;
    WriteText(name ? name : "");
    // WriteItemIndex tests this 0 through m_LastWritten and from then on writes the code alone.
    entries[item] = 0;
  }
  // Noted last, because making the table changes the generation and growing the entries may move
  // them.
  m_LastWritten = {&catalogue, entries.GetData(), m_WriteMap->GetGeneration(), count, widths};
}

void CMessageStream::WriteItemReference(int32_t index, const CVirtualArray& catalogue) {
  WriteBool(index < 0);
  if (index >= 0) WriteItemIndex(index, catalogue);
}

// The answer is -1 for the none bit, and also for an item sent with an empty name that matched
// nothing.
int32_t CMessageStream::ReadItemReference(CVirtualArray& catalogue) {
  if (ReadBool()) return -1;
  return ReadItemIndex(catalogue);
}

// The table made here is not put in the caller's LastRead. The next read of the catalogue finds it
// through the map and remembers it then.
int32_t CMessageStream::ReadItemIndexFirstTime(CVirtualArray& catalogue) {
  if (!m_ReadMap) {
    m_ReadMap = std::make_unique<CCatalogIndexMap>();
    m_LastRead = m_LastHandlerRead = {};
  }
  CCatalogIndexTable* table = m_ReadMap->Find(catalogue);
  if (!table) {
    int32_t raw = 0;
    ReadInt32(raw);  // 0 when fewer than four bytes remain
    const auto count = static_cast<uint32_t>(raw);
    // Tested before Make allocates. A negative count is caught as well, since -1 reads as
    // 4294967295.
    if (count > kMaxCatalogCount) FailItemName(catalogue, nullptr);
    table = &m_ReadMap->Make(catalogue, count);
  }
  const uint32_t count = table->entries.GetCount();
  const uint32_t item = count >= 2 ? ReadTruncatedBinary(count - 1) : 0;  // always below count, or 0
  if (item < count && table->entries[item] >= 0) return table->entries[item];
  return ReadItemName(*table, item, catalogue);
}

int32_t CMessageStream::ReadItemName(CCatalogIndexTable& table, uint32_t item, CVirtualArray& catalogue) {
  IntArray& entries = table.entries;
  // The writer sent this item's name once already, so no text follows in the stream.
  if (item < entries.GetCount() && entries[item] == kNameNamesNothing) return -1;
  const char* name = ReadText();
  int32_t found = catalogue.VirtualArray_Find(name, -1);
  // The range test lets callers index the catalogue with whatever answer is not -1.
  if (found < 0 || static_cast<uint32_t>(found) >= catalogue.GetCount()) {
    // The writer sends the empty name for an index into an empty catalogue
    // (an item reference of an empty list): that names no item, which the
    // reader answers with -1 like any reference to a missing item. Any other
    // unknown name is a broken stream.
    if (name[0] != '\0') FailItemName(catalogue, name);
    found = kNameNamesNothing;
  }
  // The writer's table grows past a count of 0 in the same way, so both
  // sides agree that this item's name has been sent.
  while (entries.GetCount() <= item) entries.Add(kNameNotYetRead);
  entries[item] = found;
  return found == kNameNamesNothing ? -1 : found;
}

namespace {

constexpr char kNetworkIntro[] =
    "Encountered fatal error while trying to process a message from a networked computer.  ";
constexpr char kNetworkOutro[] = "\r\n\r\nThis error could also be caused by a disruption in the network link.";

// A received name worth showing: two characters or more, all printable ASCII.
bool IsShowableName(const char* name) {
  if (!name || std::strlen(name) < 2) return false;
  for (const char* p = name; *p; ++p)
    if (static_cast<unsigned char>(*p) < 32 || static_cast<unsigned char>(*p) > 126) return false;
  return true;
}

// Sets the referrer name for one lookup and restores it afterwards.
class ReferrerScope {
 public:
  // The initialiser copies the old name before the body replaces it, so the destructor can put it
  // back if the lookup returns.
  explicit ReferrerScope(const CString& name) : m_Saved(CurrentReferrerName()) { CurrentReferrerName() = name; }
  ~ReferrerScope() { CurrentReferrerName() = m_Saved; }
  ReferrerScope(const ReferrerScope&) = delete;
  ReferrerScope& operator=(const ReferrerScope&) = delete;

 private:
  CString m_Saved;
};

}  // namespace

void CMessageStream::FailHandlerName(const char* name) {
  CString text(kNetworkIntro);
  const char* title;
  // A null, empty or unprintable name, such as the "" from DispatchNext, leads to the second text,
  // which names the current handler instead.
  if (IsShowableName(name)) {
    title = "Missing network message handler";
    text.AppendText("A message of type \"");
    text.AppendText(name);
    text.AppendText("\" was received but no handler for such a message could be found.  ");
    text.AppendText("This usually means you do not have the same version of the game as the other networked computer.  ");
    text.AppendText("But this could also mean there is an error in the \"");
    text.AppendText(CurrentHandlerName());
    text.AppendText("\" message handler code.");
  } else {
    title = "Improperly formatted network message";
    text.AppendText("Received an improperly formatted message of type \"");
    text.AppendText(CurrentHandlerName());
    text.AppendText("\"  This usually means there is a bug in the code that generates and/or handles message of "
                    "that type.");
  }
  text.AppendText(kNetworkOutro);
  ReportFatalDataErrorAndExit(title, text.GetText());
}

void CMessageStream::FailItemName(CVirtualArray& catalogue, const char* name) {
  // Handler numbers travel as catalogue items too, so a bad handler name arrives here and gets its
  // own text. That call does not return.
  if (&catalogue == &m_HandlerCatalogue) FailHandlerName(name);
  {
    CString referrer("Networked Computer ");
    referrer.AppendText(CurrentHandlerName());
    ReferrerScope scope(referrer);
    catalogue.FindOrFail(name ? name : "", -1);
  }
  // The catalogue found the name after all (possible only for a count out of
  // bounds, which carries no name): the stream is still unreadable.
  FailHandlerName(nullptr);
}

void CMessageStream::Reserve(uint32_t extra) {
  // The bytes up to the position are kept (the accumulator's bits stay in
  // it); the eight after the position are the slack of the word stores.
  const uint64_t needed = uint64_t{m_WritePos} + extra + 8;
  if (needed <= m_Capacity) return;
  if (needed > UINT32_MAX)
    ReportFatalDataErrorAndExit("Fatal Error",
                                "The message stream cannot grow past 4294967295 bytes; the recording is too long.");
  // Doubling keeps repeated growth cheap. From the scratch area at position 4, needed is 12 and so
  // is the capacity, with room 4; the next word ends at position 8, needs 16 and gets 24.
  uint64_t capacity = std::max<uint64_t>(2ull * m_Capacity, needed);
  if (capacity > UINT32_MAX) capacity = UINT32_MAX;
  auto* buffer = new uint8_t[capacity];
  std::memcpy(buffer, m_Buffer, m_WritePos);
  if (m_Buffer != m_Scratch) delete[] m_Buffer;
  m_Buffer = buffer;
  m_Capacity = static_cast<uint32_t>(capacity);
  m_WriteRoom = m_Capacity - 8;
}

// Callers come here with the position past m_WriteRoom, so position + 8 exceeds the capacity and
// Reserve does allocate although no extra bytes are asked for.
void CMessageStream::GrowForWord() { Reserve(0); }

// The data must not lie in this stream's own buffer, which Reserve may free before the copy.
void CMessageStream::PutBytes(const void* data, uint32_t n) {
  AlignWrite();
  // Settling comes before Reserve because it moves m_WritePos on by up to four bytes, which the
  // reservation has to count and the copy has to land behind.
  SettleWrite();
  Reserve(n);
  std::memcpy(m_Buffer + m_WritePos, data, n);
  m_WritePos += n;
}

bool CMessageStream::GetBytes(void* out, uint32_t n) {
  AlignRead();
  if (!HasBytes(n)) {
    // The outputs are defined even on failure, so ReadInt32 and Read64 yield 0 without testing the
    // result.
    std::memset(out, 0, n);
    m_ReadPastTheEnd = true;
    return false;
  }
  // Some of the wanted bytes may still be in the accumulator.
  StorePending();
  std::memcpy(out, m_Buffer + GetReadPosition(), n);
  m_ReadBit += uint64_t{n} * 8;
  return true;
}

// The caller must have called StorePending. A result of 0 cannot be mistaken for a position, as a
// found terminator ends at start + unit or later.
uint32_t CMessageStream::FindTerminator(uint32_t start, uint32_t unit) const {
  const uint32_t length = GetLength();
  // Stepping by whole characters keeps a zero pair that straddles two of them from ending a 16-bit
  // text: 41 00 00 42 holds no terminator. The 64-bit index cannot wrap near the largest length.
  for (uint64_t i = start; i + unit <= length; i += unit) {
    bool zero = true;
    for (uint32_t k = 0; k < unit; ++k) zero = zero && m_Buffer[i + k] == 0;
    if (zero) return static_cast<uint32_t>(i + unit);
  }
  return 0;
}

// ---- Bits ------------------------------------------------------------------

uint32_t CMessageStream::ReadBitsNearTheEnd(uint32_t n) {
  StorePending();
  uint32_t pos = GetReadPosition();
  auto unread = static_cast<uint32_t>(uint64_t{pos} * 8 - m_ReadBit);
  uint64_t result = 0;
  uint32_t got = 0;
  if (unread && n) {
    const uint32_t take = std::min(unread, n);
    const uint32_t byte = m_Buffer[pos - 1];
    // The unread bits are the high ones of the byte before pos, so they are shifted down first.
    result = (byte >> (8 - unread)) & LowMask(take);
    got = take;
    unread -= take;
  }
  while (n - got >= 8) {
    uint64_t byte = kFillerByte;
    if (pos < GetLength())
      byte = m_Buffer[pos++];
    else
      m_ReadPastTheEnd = true;
    result |= byte << got;
    got += 8;
  }
  if (n > got) {
    const uint32_t need = n - got;
    uint32_t byte = kFillerByte;
    if (pos < GetLength()) {
      byte = m_Buffer[pos++];
      // Reaching this step means the earlier bits were used up, so unread is 0 unless a real byte
      // is split here.
      unread = 8 - need;
    } else {
      m_ReadPastTheEnd = true;
    }
    result |= static_cast<uint64_t>(byte & LowMask(need)) << got;
  }
  m_ReadBit = uint64_t{pos} * 8 - unread;
  return static_cast<uint32_t>(result);
}

// ---- Raw fields ------------------------------------------------------------


void CMessageStream::WriteInt32(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  // Built with shifts, so the order does not depend on the machine: 0x01020304 goes out as 04 03
  // 02 01.
  const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                            static_cast<uint8_t>(u >> 24)};
  PutBytes(bytes, 4);
}

void CMessageStream::Write64(int64_t value) {
  const auto u = static_cast<uint64_t>(value);
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(u >> (8 * i));
  PutBytes(bytes, 8);
}

void CMessageStream::WritePair(int32_t a, int32_t b) {
  WriteInt32(a);
  WriteInt32(b);
}


bool CMessageStream::ReadInt32(int32_t& value) {
  uint8_t b[4];
  const bool ok = GetBytes(b, 4);
  // The top byte is widened to unsigned first, since shifting 128 or more by 24 does not fit an
  // int.
  value = static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
  return ok;
}

bool CMessageStream::Read64(int64_t& value) {
  uint8_t b[8];
  const bool ok = GetBytes(b, 8);
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
  value = static_cast<int64_t>(u);
  return ok;
}

// ---- Texts -----------------------------------------------------------------

void CMessageStream::WriteText(const char* text) {
  if (!text) text = "";
  // The extra byte is the terminating 0, by which the reader finds the end, as no length is sent.
  PutBytes(text, static_cast<uint32_t>(std::strlen(text)) + 1);
}

const char* CMessageStream::ReadText() {
  AlignRead();
  StorePending();
  const uint32_t pos = GetReadPosition();
  // HasBytes goes first because the mark test looks at two bytes, and the text may be shorter than
  // that.
  if (HasBytes(2) && StartsWithWideMark(m_Buffer + pos)) ReportFatalDataErrorAndExit(kUnicodeTitle, kUnicodeText);
  const uint32_t end = FindTerminator(pos, 1);
  if (!end) {
    m_ReadPastTheEnd = true;
    return "";
  }
  // No copy is needed: the terminator is in the buffer too, so the pointer is a complete C string.
  const char* text = reinterpret_cast<const char*>(m_Buffer + pos);
  m_ReadBit = uint64_t{end} * 8;
  return text;
}

void CMessageStream::WriteString(const CString& text) {
  if (!text.IsWide()) {
    WriteText(text.GetText());
    return;
  }
  const uint32_t length = static_cast<uint32_t>(text.GetLength());
  // Two bytes each for the mark and the terminator, so three characters take 10 bytes. The 64-bit
  // sum is tested before it is narrowed for Reserve.
  const uint64_t bytes = 2ull * length + 4;
  if (bytes > UINT32_MAX) ReportFatalDataErrorAndExit("Fatal Error", "A text is too long for the message stream.");
  AlignWrite();
  SettleWrite();
  Reserve(static_cast<uint32_t>(bytes));
  uint8_t* p = m_Buffer + m_WritePos;
  *p++ = 0xFF;
  *p++ = 0xFE;
  const char16_t* chars = text.GetWideText();
  for (uint32_t i = 0; i < length; ++i) {
    *p++ = static_cast<uint8_t>(chars[i]);
    *p++ = static_cast<uint8_t>(chars[i] >> 8);
  }
  *p++ = 0;
  *p++ = 0;
  // Moved once all the bytes are in place. They were stored directly, in the same order of align,
  // settle and reserve as in PutBytes.
  m_WritePos += static_cast<uint32_t>(bytes);
}

bool CMessageStream::ReadString(CString& text) {
  AlignRead();
  StorePending();
  uint32_t pos = GetReadPosition();
  if (HasBytes(2) && StartsWithWideMark(m_Buffer + pos)) {
    // The mark is consumed before the search, so that the search steps through whole characters
    // from the first one.
    pos += 2;
    m_ReadBit = uint64_t{pos} * 8;
    const uint32_t end = FindTerminator(pos, 2);
    if (!end) {
      m_ReadPastTheEnd = true;
      text.Empty();
      return false;
    }
    std::u16string chars;
    chars.reserve((end - pos) / 2);
    // The bound leaves out the terminator: with pos 2 and end 8 the loop takes the characters at 2
    // and 4 and stops at 6.
    for (uint32_t i = pos; i + 2 < end; i += 2)
      chars.push_back(static_cast<char16_t>(m_Buffer[i] | (m_Buffer[i + 1] << 8)));
    text.AssignWideChars(chars.c_str(), static_cast<int>(chars.size()));
    m_ReadBit = uint64_t{end} * 8;
    return true;
  }
  const uint32_t end = FindTerminator(pos, 1);
  if (!end) {
    m_ReadPastTheEnd = true;
    text.Empty();
    return true;
  }
  // end lies just past the 0 byte, hence the - 1.
  text.AssignChars(reinterpret_cast<const char*>(m_Buffer + pos), static_cast<int>(end - pos - 1));
  m_ReadBit = uint64_t{end} * 8;
  return true;
}

// ---- Packed points ---------------------------------------------------------

uint32_t CMessageStream::WidePackedOffset(float value, int32_t min, int32_t max) {
  double v = value;
  // Written as a negated test so that NaN, which fails every comparison, becomes min as well.
  if (!(v >= min)) v = min;
  if (v > max) v = max;
  // Near 1.5 * 2^52 doubles are whole numbers, so the addition rounds away the fraction and the
  // subtraction restores the size: 2.5 becomes 2 and 3.5 becomes 4 in the default rounding mode.
  v = (v + 0x1.8p52) - 0x1.8p52;
  // The difference is taken in 64 bits because it can exceed an int32_t: the full range from
  // -2147483648 to 2147483647 gives 4294967295, which still fits the result.
  return static_cast<uint32_t>(static_cast<int64_t>(v) - min);
}

