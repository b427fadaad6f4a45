#include "AssetSink.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

AssetSink::AssetSink(std::string data_dir) : root(std::move(data_dir)) {}

std::string AssetSink::prepare(const std::string& relative_path) {
  const std::filesystem::path path = std::filesystem::path(root) / relative_path;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  return path.string();
}

void AssetSink::clearFolder(const std::string& relative_path) {
  std::error_code error;
  std::filesystem::remove_all(std::filesystem::path(root) / relative_path, error);
}

bool AssetSink::picture(const std::string& relative_path, const Image& image) {
  const std::string path = prepare(relative_path);
  if (!image.writePng(path)) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    any_failure = true;
    return false;
  }
  written.push_back({relative_path, image});
  return true;
}

bool AssetSink::bytes(const std::string& relative_path, const std::vector<unsigned char>& content) {
  const std::string path = prepare(relative_path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(content.data()),
            static_cast<std::streamsize>(content.size()));
  if (!out) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    any_failure = true;
    return false;
  }
  return true;
}
