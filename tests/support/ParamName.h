#pragma once
#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace kivotest {

// The name of a printed test parameter: quotes dropped, every character
// other than a letter or digit an underscore. A parameter without a printer
// of its own prints as raw bytes (addresses among them); that text is kept as
// it is, so the test program refuses the name instead of listing a different
// one in every build.
inline std::string paramName(const std::string& printed) {
  if (printed.find("-byte object <") != std::string::npos) {
    return printed;
  }
  std::string name;
  for (char c : printed) {
    if (c != '"') {
      name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
  }
  return name;
}

// Names each case of a parameterised suite after how its parameter prints
// (its PrintTo or operator<<): readable, and the same in every build.
struct PrintedName {
  template <typename T> std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    return paramName(::testing::PrintToString(info.param));
  }
};

} // namespace kivotest
