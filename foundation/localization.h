// Localization: user-visible literals and the table that translates them.
//
// Model
// - Every user-visible literal is a CLocalizedString: a static CString built
//   from its English text and a translator note. Its text is the English
//   text until a translation is loaded into it; the English text stays
//   reachable through GetEnglishText.
// - Each literal with a non-empty English text registers itself, with its
//   note, in the table's list of literals (CLocalizedStringList) while it is
//   constructed. The list is built on first use by the first registration,
//   so a literal in any file may be constructed before any other static of
//   this module; registration order is construction order.
// - A literal leaves the list when it is destroyed, so the list never holds
//   a literal that no longer exists. Statics are destroyed in reverse order
//   of construction, and the list is built inside the first registration,
//   so it outlives every literal registered in it.
// - The note travels with the literal's entry in the list: one English word
//   with two meanings is two literals with two notes, translated apart.
//
// Threads: literals are built by static initialisers and translated during
// start-up, on the main thread only.
#pragma once

#include <cstdint>

#include "foundation/arrays.h"
#include "foundation/string.h"

class CLocalizedString : public CString {
 public:
  // The text becomes the English text (null counts as empty); the literal is
  // registered with its note (null counts as no note) unless the English
  // text is empty. Both pointers must outlive the literal (static text).
  CLocalizedString(const char* english, const char* note);
  ~CLocalizedString();
  CLocalizedString(const CLocalizedString&) = delete;
  CLocalizedString& operator=(const CLocalizedString&) = delete;

  // The translation replaces the text through the CString interface.
  using CString::operator=;

  const char* GetEnglishText() const { return m_English; }

 private:
  const char* m_English;
};

// The registered literals, in order of registration.
class CLocalizedStringList {
 public:
  struct Entry {
    CLocalizedString* literal;
    const char* note;  // never null; "" when the literal has no note
  };

  CLocalizedStringList() = default;
  CLocalizedStringList(const CLocalizedStringList&) = delete;
  CLocalizedStringList& operator=(const CLocalizedStringList&) = delete;

  // A full list grows to the larger of count + 1 and 1.2 * capacity.
  void Add(CLocalizedString* literal, const char* note);
  // Removes the literal's entry, keeping the order of the others; the newest
  // entry is looked at first. Returns false when the literal is not listed.
  bool Remove(const CLocalizedString* literal);

  uint32_t GetCount() const { return m_Entries.count; }
  uint32_t GetCapacity() const { return m_Entries.capacity; }
  const Entry& operator[](uint32_t index) const { return m_Entries.data[index]; }

 private:
  HeapArray<Entry> m_Entries;
};

// The translation table. The list of literals belongs to the table as a
// whole and exists before any table is loaded.
class CLocalizationTable {
 public:
  // The list of literals, built on first call and destroyed at exit.
  static CLocalizedStringList& GetLiterals();
};
