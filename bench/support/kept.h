// Objects a bench keeps between its benchmarks (a copied game folder, a
// scene, a played game) and gives up before the layers' contexts go.
//
// Model
// - Kept<T>() makes one T on first use and answers the same one after. The
//   main of every bench binary (ratios.cpp) drops every kept object when
//   the benchmarks are over, the newest first, while the contexts it made
//   still stand: a fixture's destructor may unmount archives, dispose
//   catalogs or leave a profile list, as it would at the end of a test.
// - A function-local static would instead be destroyed after main returns,
//   when the contexts are gone, and the first layer its destructor reaches
//   would abort the process after the results were printed.
//
// Threads: main thread only.
#pragma once

#include <functional>

namespace benchbits {

// Registers what drops a kept object; DropKept runs them newest first.
void KeepUntilEnd(std::function<void()> drop);
// Drops every kept object, the newest first (the bench main, before the
// contexts go).
void DropKept();

template <class T>
T& Kept() {
  static T* s_Kept = nullptr;
  if (!s_Kept) {
    s_Kept = new T();
    KeepUntilEnd([] {
      delete s_Kept;
      s_Kept = nullptr;
    });
  }
  return *s_Kept;
}

}  // namespace benchbits
