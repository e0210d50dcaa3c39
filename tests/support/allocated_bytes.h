// What the test program holds allocated on its heap now, by the allocator's
// own count (the sanitizer's when the program is built with it): a
// deterministic measure of the memory a piece of code keeps, where a bound
// on the process's resident size would move with what the system does.
#pragma once

#include <cstdint>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime answers it (its allocator_interface.h, which not
// every compiler ships).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace testsupport {

inline int64_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

}  // namespace testsupport
