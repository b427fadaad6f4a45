#pragma once

#include "Image.h"

#include <string>
#include <vector>

// Writes the generated files below the data folder and remembers every
// picture for the contact sheet.
class AssetSink {
public:
  explicit AssetSink(std::string data_dir);

  // Removes a folder below the data folder with everything in it, so that no
  // file from an older build stays behind in a folder the game lists.
  void clearFolder(const std::string& relative_path);
  // Writes data_dir/relative_path; false (and a message) on failure.
  bool picture(const std::string& relative_path, const Image& image);
  bool bytes(const std::string& relative_path, const std::vector<unsigned char>& content);

  struct Entry {
    std::string name;
    Image image;
  };
  const std::vector<Entry>& pictures() const { return written; }
  bool failed() const { return any_failure; }

private:
  std::string prepare(const std::string& relative_path);

  std::string root;
  std::vector<Entry> written;
  bool any_failure = false;
};
