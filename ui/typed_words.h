// CTypedWordList: watches the stream of typed characters for whole words
// and runs a function when one has been typed, wherever the focus is and
// without taking the characters away from the windows.
//
// Model
// - One list per window toolkit context (GetTypedWordList), made on first
//   use and dropped with the context. Entries form a singly linked list; a new word goes to
//   the head, so later words are tested first.
// - An entry keeps a pointer to the caller's text (never copied: the text
//   must outlive the list, as string literals do), the function to run and
//   a cursor on the next character expected.
// - The list starts disabled: characters are ignored until Enable.
// - The list's character handler is installed with the current keyboard on
//   the first registration and removed when the list goes; it never takes
//   a character, so every character still reaches the windows.
// - Matching ignores letter case (toupper). A wrong character sends the
//   cursor back to the word's start and is not tried again against the
//   first letter, so a new attempt starts with the next character.
// - Nothing is reported: an empty word or a missing function is stored
//   and never runs anything.
//
// Threads: main thread only (the keyboard's).
#pragma once

class CKeyboard;

class CTypedWordList {
 public:
  using Function = void (*)();

  CTypedWordList() = default;
  CTypedWordList(const CTypedWordList&) = delete;
  CTypedWordList& operator=(const CTypedWordList&) = delete;
  // Frees the entries, the newest first.
  ~CTypedWordList();

  // ---- Registration ----
  // Puts the word at the head of the list with its cursor at the start;
  // the first registration installs the list's character handler.
  void Register(const char* word, Function function);
  // Frees every entry (shut-down and tests); the handler stays installed
  // and sees an empty list.
  void Clear();

  // ---- Switching ----
  void Enable() { m_Enabled = true; }
  void Disable() { m_Enabled = false; }
  bool IsEnabled() const { return m_Enabled; }

  // ---- Characters ----
  // Advances every entry by the typed character and runs the functions of
  // the words it completes; false, so the character goes on to the windows.
  bool OnCharacter(int character);

 private:
  struct Entry {
    const char* word;
    Function function;
    Entry* next;
    const char* cursor;
  };

  static bool HandleCharacter(void* object, int character);

  Entry* m_First = nullptr;
  CKeyboard* m_Keyboard = nullptr;  // the keyboard the handler is installed with
  bool m_Enabled = false;
};

// The typed-word list of the current window toolkit context.
CTypedWordList& GetTypedWordList();

// Registers the word with the list (CTypedWordList::Register).
void RegisterTypedWord(CTypedWordList& list, const char* word, CTypedWordList::Function function);
