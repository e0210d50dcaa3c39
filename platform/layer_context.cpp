/*
 * Reports a layer reached without a current context: names it on stderr, then aborts, so no exit
 * handlers run.
 */
#include "platform/layer_context.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void ReportMissingContext(const char* layer) {
  std::fprintf(stderr,
               "no %s context: the %s layer was reached before its context was made (or after it was dropped); "
               "the program must make the context of every layer it uses\n",
               layer, layer);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform
