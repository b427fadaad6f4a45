// Linked into the sanitizer build of the game only, for the end-to-end runs.
// The window system unloads the software GL driver at exit while memory the
// driver allocated is still held by the driver's own globals. Once unmapped,
// the leak checker can neither see those globals nor name the frames, and
// reports the blocks as leaks of an unknown module, which no suppression can
// match. Keeping the driver mapped to the end shows them as what they are:
// memory the driver still holds. Leaks of the game's own stay reported.
#include <dlfcn.h>

#include <initializer_list>

namespace {
const bool driver_kept_mapped = [] {
  bool kept = false;
  for (const char* library :
       {"libGLX_mesa.so.0", "swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
    kept = dlopen(library, RTLD_LAZY | RTLD_NODELETE) != nullptr || kept;
  }
  return kept;
}();
} // namespace
