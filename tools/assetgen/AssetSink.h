#pragma once

#include "Image.h"

#include <map>
#include <set>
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

  // From now on writes only the files named in copies, each into every
  // folder (below the data folder) it lists, and drops the others: for a
  // data set that holds a few of the game's files in several places.
  void keepOnly(std::map<std::string, std::vector<std::string>> copies);
  // The files keepOnly named that nothing has written yet.
  std::vector<std::string> notWritten() const;

private:
  std::string prepare(const std::string& relative_path);
  // The paths below the data folder a file is written to: none when dropped.
  std::vector<std::string> destinations(const std::string& relative_path) const;

  std::string root;
  std::vector<Entry> written;
  bool any_failure = false;
  bool selective = false;
  std::map<std::string, std::vector<std::string>> kept;
  std::set<std::string> kept_written;
};
