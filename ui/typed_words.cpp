// The typed-word list: its entries, the keyboard character handler and the
// one list of the game.
#include "ui/typed_words.h"

#include <cctype>

#include "app/input/keyboard.h"

namespace {

// The keyboard keeps its handlers to process end, so the list's handler is
// installed once, however often the list is emptied.
bool g_HandlerNotInstalled = true;

// Built during static initialisation, emptied when the program ends.
CTypedWordList g_TypedWords;

int Upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }

}  // namespace

CTypedWordList::~CTypedWordList() { Clear(); }

void CTypedWordList::Register(const char* word, Function function) {
  m_First = new Entry{word, function, m_First, word};
  if (g_HandlerNotInstalled) {
    GetKeyboard().AddCharacterHandler(&CTypedWordList::HandleCharacter, this);
    g_HandlerNotInstalled = false;
  }
}

void CTypedWordList::Clear() {
  while (m_First != nullptr) {
    Entry* next = m_First->next;
    delete m_First;
    m_First = next;
  }
}

bool CTypedWordList::OnCharacter(int character) {
  if (!m_Enabled) return false;
  // Only byte characters can match a letter of an 8-bit word.
  const int typed = character >= 0 && character <= 255 ? std::toupper(character) : -1;
  // A word's function may register more words; they go in front of the
  // head, behind the walk.
  for (Entry* entry = m_First; entry != nullptr; entry = entry->next) {
    if (entry->word == nullptr || *entry->cursor == '\0') continue;
    if (typed == Upper(*entry->cursor)) {
      ++entry->cursor;
      if (*entry->cursor == '\0') {
        entry->cursor = entry->word;
        if (entry->function != nullptr) entry->function();
      }
    } else {
      entry->cursor = entry->word;
    }
  }
  return false;
}

bool CTypedWordList::HandleCharacter(void* object, int character) {
  return static_cast<CTypedWordList*>(object)->OnCharacter(character);
}

CTypedWordList& GetTypedWordList() { return g_TypedWords; }

void RegisterTypedWord(CTypedWordList& list, const char* word, CTypedWordList::Function function) {
  list.Register(word, function);
}
