#include "base/park.h"

#include "base/run_loop.h"

namespace qh {

void parkMainThread() {
  for (;;) RunLoop::main().runFor(3600);
}

}  // namespace qh
