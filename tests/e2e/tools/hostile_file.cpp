// Writes one of the hostile test files to OUT, for the end-to-end scripts:
//   hostile_file png OUT WIDTH HEIGHT       a valid black PNG
//   hostile_file zeros-zip OUT NAME MIB     an archive with NAME of MIB MiB of zeros
//   hostile_file nested-zip OUT TOP DEPTH   an archive DEPTH folders deep under TOP
#include <fstream>
#include <iostream>
#include <string>

#include "support/HostileFiles.h"

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  std::string bytes;
  if (kind == "png" && argc == 5) {
    bytes = kivotest::blackPng(std::stoul(argv[3]), std::stoul(argv[4]));
  } else if (kind == "zeros-zip" && argc == 5) {
    bytes = kivotest::zerosZip(argv[3], std::stoull(argv[4]) << 20);
  } else if (kind == "nested-zip" && argc == 5) {
    bytes = kivotest::nestedZip(argv[3], std::stoi(argv[4]));
  } else {
    std::cerr << "usage: hostile_file png|zeros-zip|nested-zip OUT ARG ARG\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
