// Writes a stored zip archive: fuzz_seed_zip OUT.zip NAME=FILE...
// Each entry NAME holds the bytes of FILE (empty when FILE is empty).
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "support/ZipWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: fuzz_seed_zip OUT.zip NAME=FILE...\n";
    return 2;
  }
  kivotest::ZipWriter zip;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::string bytes;
    if (equals != std::string::npos && equals + 1 < arg.size()) {
      std::ifstream in(arg.substr(equals + 1), std::ios::binary);
      if (!in) {
        std::cerr << "cannot read " << arg.substr(equals + 1) << "\n";
        return 1;
      }
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    zip.add(name, bytes);
  }
  std::ofstream out(argv[1], std::ios::binary);
  const std::string archive = zip.bytes();
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  return out ? 0 : 1;
}
