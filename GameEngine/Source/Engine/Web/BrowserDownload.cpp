/*
 * Starts a browser download by wrapping the bytes in a Blob, pointing a hidden link at it and
 * clicking that link from script. Exceptions are caught on the JavaScript side and come back as
 * text in a fixed buffer, with 0 as the result.
 */
#ifdef __EMSCRIPTEN__

#include "Engine/Web/BrowserDownload.h"

#include <emscripten.h>

namespace KIVO {

namespace {
constexpr int REASON_BYTES = 256;
} // namespace

bool offerDownload(const std::string& name, const char* mime_type, const void* bytes, size_t size,
                   std::string& why) {
  char reason[REASON_BYTES] = {};
  // The link's address is given back to the browser once the download has
  // had time to begin.
  const int started = EM_ASM_INT(
      {
        try {
          // slice copies the bytes out of the program's memory, so the caller may free or reuse
          // its buffer after the call.
          var data = HEAPU8.slice($2, $2 + $3);
          var options = {};
          options.type = UTF8ToString($1);
          var url = URL.createObjectURL(new Blob([data], options));
          var link = document.createElement("a");
          link.href = url;
          link.download = UTF8ToString($0);
          link.style.display = "none";
          document.body.appendChild(link);
          link.click();
          document.body.removeChild(link);
          var revoke = function() {
            URL.revokeObjectURL(url);
          };
          setTimeout(revoke, 60000);
          return 1;
        } catch (e) {
          // $5 caps the text at the buffer's 256 bytes, terminator included.
          stringToUTF8(String(e && e.message ? e.message : e), $4, $5);
          return 0;
        }
      },
      name.c_str(), mime_type, bytes, size, reason, REASON_BYTES);
  if (started == 0) {
    why = reason[0] != '\0' ? reason : "the page refused";
  }
  return started != 0;
}

} // namespace KIVO

#endif
