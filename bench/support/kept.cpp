#include "bench/support/kept.h"

#include <utility>
#include <vector>

namespace benchbits {

namespace {

std::vector<std::function<void()>>& Drops() {
  static std::vector<std::function<void()>> drops;
  return drops;
}

}  // namespace

void KeepUntilEnd(std::function<void()> drop) { Drops().push_back(std::move(drop)); }

void DropKept() {
  // A destructor may keep another object (rarely): take them one by one.
  while (!Drops().empty()) {
    std::function<void()> drop = std::move(Drops().back());
    Drops().pop_back();
    drop();
  }
}

}  // namespace benchbits
