// A layer's table of localized texts, built from a constant list of rows.
//
// Model
// - Every text a layer shows is one row of a constant list: its id, its
//   English text and its translator note. The localization file knows it by
//   the key made of those two, as for every CLocalizedString, so a row keeps
//   the English text and the note exactly as the file has them.
// - The rows stay in the order of their ids, and each names its id: the
//   list's file checks them at compile time with FirstRowOutOfPlace
//   (foundation/lists/rows_by_id.h), so a row cannot slip to another id.
// - A text table (CLocalizedTextTable) holds one CLocalizedString per row,
//   built in the order of the rows. Each registers with the localization
//   table when it is built and leaves it when it dies, so a table made
//   before the localization file is loaded is translated by the load.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <utility>

#include "foundation/lists/rows_by_id.h"
#include "foundation/text/localization.h"

// One row of a layer's constant list of texts.
struct LocalizedTextRow {
  int id;               // the row's id, the same as its place in the list
  const char* english;  // the English text (static)
  const char* note;     // the translator note, or null
};

// The texts of one list, built in its order; not copyable.
template <std::size_t N>
class CLocalizedTextTable {
 public:
  explicit CLocalizedTextTable(const LocalizedTextRow (&rows)[N])
      : CLocalizedTextTable(rows, std::make_index_sequence<N>()) {}
  CLocalizedTextTable(const CLocalizedTextTable&) = delete;
  CLocalizedTextTable& operator=(const CLocalizedTextTable&) = delete;

  const CLocalizedString& operator[](std::size_t index) const { return m_Texts[index]; }
  CLocalizedString& operator[](std::size_t index) { return m_Texts[index]; }
  static constexpr std::size_t size() { return N; }

 private:
  template <std::size_t... I>
  CLocalizedTextTable(const LocalizedTextRow (&rows)[N], std::index_sequence<I...>)
      : m_Texts{CLocalizedString(rows[I].english, rows[I].note)...} {}

  CLocalizedString m_Texts[N];
};
