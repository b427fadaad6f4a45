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

void AssetSink::keepOnly(std::map<std::string, std::vector<std::string>> copies) {
  selective = true;
  kept = std::move(copies);
}

std::vector<std::string> AssetSink::notWritten() const {
  std::vector<std::string> missing;
  for (const auto& [name, folders] : kept) {
    if (kept_written.count(name) == 0) {
      missing.push_back(name);
    }
  }
  return missing;
}

std::vector<std::string> AssetSink::destinations(const std::string& relative_path) const {
  if (!selective) {
    return {relative_path};
  }
  const auto found = kept.find(relative_path);
  if (found == kept.end()) {
    return {};
  }
  std::vector<std::string> paths;
  for (const std::string& folder : found->second) {
    paths.push_back(folder + "/" + relative_path);
  }
  return paths;
}

bool AssetSink::picture(const std::string& relative_path, const Image& image) {
  const std::vector<std::string> targets = destinations(relative_path);
  for (const std::string& target : targets) {
    const std::string path = prepare(target);
    if (!image.writePng(path)) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
      any_failure = true;
      return false;
    }
  }
  if (!targets.empty()) {
    written.push_back({relative_path, image});
    kept_written.insert(relative_path);
  }
  return true;
}

bool AssetSink::bytes(const std::string& relative_path, const std::vector<unsigned char>& content) {
  for (const std::string& target : destinations(relative_path)) {
    const std::string path = prepare(target);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
    if (!out) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
      any_failure = true;
      return false;
    }
    kept_written.insert(relative_path);
  }
  return true;
}
