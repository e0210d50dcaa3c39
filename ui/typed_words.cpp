// The typed-word list: its entries and the keyboard character handler.
#include "ui/typed_words.h"

#include <cctype>

#include "app/input/keyboard.h"
#include "ui/ui_context.h"

namespace {

int Upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }

}  // namespace

CTypedWordList::~CTypedWordList() {
  if (m_Keyboard) m_Keyboard->RemoveCharacterHandler(&CTypedWordList::HandleCharacter, this);
  Clear();
}

void CTypedWordList::Register(const char* word, Function function) {
  m_First = new Entry{word, function, m_First, word};
  // Installed once, however often the list is emptied.
  if (!m_Keyboard) {
    m_Keyboard = &GetKeyboard();
    m_Keyboard->AddCharacterHandler(&CTypedWordList::HandleCharacter, this);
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

CTypedWordList& GetTypedWordList() { return CUiContext::Current().TypedWords(); }

void RegisterTypedWord(CTypedWordList& list, const char* word, CTypedWordList::Function function) {
  list.Register(word, function);
}
