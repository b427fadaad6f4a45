#include "XEvents.h"

#include <cstdio>
#include <cstdlib>

namespace kivotest {

bool haveXdotool() {
  return std::system("command -v xdotool > /dev/null 2>&1") == 0;
}

bool xdotool(const std::string& args) {
  return std::system(("xdotool " + args + " > /dev/null 2>&1").c_str()) == 0;
}

std::string findWindow(const std::string& title) {
  std::string id;
  if (FILE* out =
          popen(("xdotool search --sync --name '^" + title + "$' 2>/dev/null").c_str(), "r")) {
    char line[64] = {};
    if (fgets(line, sizeof line, out) != nullptr) {
      id = std::string(line).substr(0, std::string(line).find_first_not_of("0123456789"));
    }
    pclose(out);
  }
  return id;
}

} // namespace kivotest
