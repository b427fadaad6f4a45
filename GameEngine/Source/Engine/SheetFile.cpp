#include "Engine/SheetFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

#include <nlohmann/json.hpp>

#include "Engine/DebugPrinter.h"
#include "Engine/JsonWalk.h"

namespace KIVO::SHEET_FILE {

namespace {

// Kept in file order: a hash of frames numbers its frames as they stand.
using Json = nlohmann::ordered_json;

constexpr double MILLISECONDS = 1000.0;

// Counts the members of the top-level "frames" object as written, repeats
// included: the parser keeps one member of a name given twice.
class FrameNameCounter : public JsonWalk<Json> {
public:
  size_t count = 0;

private:
  bool named(const string_t& name, int level) override {
    if (level == 1) {
      in_frames = name == "frames";
    } else if (level == 2 && in_frames) {
      ++count;
    }
    return true;
  }
  bool in_frames = false;
};

size_t frameNamesIn(const std::string& text) {
  FrameNameCounter counter;
  Json::sax_parse(text, &counter);
  return counter.count;
}

class SheetReader {
public:
  explicit SheetReader(std::string folder) : folder(std::move(folder)) {}

  // False with `why` set at the first fault.
  bool read(const std::string& text, Parsed& out) {
    source = &text;
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
      return fail("not JSON");
    }
    if (!root.is_object()) {
      return fail("the top level is not an object");
    }
    return readMeta(root, out) && readFrames(root, out) && readTags(root, out);
  }

  std::string why;

private:
  bool fail(std::string reason) {
    why = std::move(reason);
    return false;
  }

  static const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  }

  // A whole number in [low, high] at object[key].
  bool whole(const Json& object, const char* key, long long low, long long high,
             const std::string& where, long long& value) {
    const Json* field = member(object, key);
    if (field == nullptr) {
      return fail(where + "." + key + " is missing");
    }
    if (!field->is_number_integer()) {
      return fail(where + "." + key + " is not a whole number");
    }
    if (field->is_number_unsigned()) {
      const auto number = field->get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(high)) {
        return fail(where + "." + key + " is out of range");
      }
      value = static_cast<long long>(number);
    } else {
      value = field->get<long long>();
    }
    if (value < low || value > high) {
      return fail(where + "." + key + " is out of range");
    }
    return true;
  }

  bool text(const Json& object, const char* key, const std::string& where, std::string& value) {
    const Json* field = member(object, key);
    if (field == nullptr) {
      return fail(where + "." + key + " is missing");
    }
    if (!field->is_string()) {
      return fail(where + "." + key + " is not a string");
    }
    value = field->get<std::string>();
    if (value.empty()) {
      return fail(where + "." + key + " is empty");
    }
    return true;
  }

  bool readMeta(const Json& root, Parsed& out) {
    const Json* meta = member(root, "meta");
    if (meta == nullptr || !meta->is_object()) {
      return fail(meta == nullptr ? "meta is missing" : "meta is not an object");
    }
    std::string image;
    if (!text(*meta, "image", "meta", image)) {
      return false;
    }
    out.picture = folder.empty() ? image : folder + "/" + image;
    const Json* size = member(*meta, "size");
    if (size == nullptr || !size->is_object()) {
      return fail(size == nullptr ? "meta.size is missing" : "meta.size is not an object");
    }
    long long w = 0;
    long long h = 0;
    if (!whole(*size, "w", 1, SpriteSheet::MAX_PICTURE_SIDE, "meta.size", w) ||
        !whole(*size, "h", 1, SpriteSheet::MAX_PICTURE_SIDE, "meta.size", h)) {
      return false;
    }
    out.size[0] = static_cast<int>(w);
    out.size[1] = static_cast<int>(h);
    return true;
  }

  bool readFrames(const Json& root, Parsed& out) {
    const Json* frames = member(root, "frames");
    if (frames == nullptr) {
      return fail("frames is missing");
    }
    if (!frames->is_object() && !frames->is_array()) {
      return fail("frames is neither an object nor an array");
    }
    if (frames->empty()) {
      return fail("frames holds no frame");
    }
    if (frames->size() > SpriteSheet::MAX_REGIONS) {
      return fail("more than " + std::to_string(SpriteSheet::MAX_REGIONS) + " frames");
    }
    out.regions.reserve(frames->size());
    if (frames->is_object() && frames->size() != frameNamesIn(*source)) {
      return fail("frames names a frame twice");
    }
    if (frames->is_object()) {
      for (const auto& entry : frames->items()) {
        SheetRegion region;
        region.name = entry.key();
        if (!readFrame(entry.value(), "frames[\"" + printable(entry.key()) + "\"]", out, region)) {
          return false;
        }
        out.regions.push_back(std::move(region));
      }
    } else {
      for (size_t i = 0; i < frames->size(); ++i) {
        const std::string where = "frames[" + std::to_string(i) + "]";
        const Json& entry = (*frames)[i];
        SheetRegion region;
        if (!entry.is_object()) {
          return fail(where + " is not an object");
        }
        if (!text(entry, "filename", where, region.name) || !readFrame(entry, where, out, region)) {
          return false;
        }
        out.regions.push_back(std::move(region));
      }
    }
    return true;
  }

  bool readFrame(const Json& entry, const std::string& where, const Parsed& out,
                 SheetRegion& region) {
    if (!entry.is_object()) {
      return fail(where + " is not an object");
    }
    if (region.name.empty()) {
      return fail(where + " has an empty name");
    }
    const Json* rotated = member(entry, "rotated");
    if (rotated != nullptr && (!rotated->is_boolean() || rotated->get<bool>())) {
      return fail(where + ".rotated: rotated frames are not supported");
    }
    const Json* frame = member(entry, "frame");
    if (frame == nullptr || !frame->is_object()) {
      return fail(where + (frame == nullptr ? ".frame is missing" : ".frame is not an object"));
    }
    const std::string rect = where + ".frame";
    long long x = 0;
    long long y = 0;
    long long w = 0;
    long long h = 0;
    if (!whole(*frame, "x", 0, out.size[0] - 1, rect, x) ||
        !whole(*frame, "y", 0, out.size[1] - 1, rect, y) ||
        !whole(*frame, "w", 1, out.size[0], rect, w) ||
        !whole(*frame, "h", 1, out.size[1], rect, h)) {
      return false;
    }
    if (x + w > out.size[0] || y + h > out.size[1]) {
      return fail(rect + " reaches outside the picture");
    }
    region.x = static_cast<int>(x);
    region.y = static_cast<int>(y);
    region.width = static_cast<int>(w);
    region.height = static_cast<int>(h);
    region.seconds = SpriteSheet::DEFAULT_FRAME_SECONDS;
    if (member(entry, "duration") != nullptr) {
      long long milliseconds = 0;
      // A day a frame is beyond any animation.
      if (!whole(entry, "duration", 1, 86400000, where, milliseconds)) {
        return false;
      }
      region.seconds = static_cast<double>(milliseconds) / MILLISECONDS;
    }
    return true;
  }

  bool readTags(const Json& root, Parsed& out) {
    const Json* tags = member(*member(root, "meta"), "frameTags"); // readMeta found it
    if (tags == nullptr) {
      return true;
    }
    if (!tags->is_array()) {
      return fail("meta.frameTags is not an array");
    }
    if (tags->size() > SpriteSheet::MAX_REGIONS) {
      return fail("more than " + std::to_string(SpriteSheet::MAX_REGIONS) + " tags");
    }
    const long long last = static_cast<long long>(out.regions.size()) - 1;
    for (size_t i = 0; i < tags->size(); ++i) {
      const std::string where = "meta.frameTags[" + std::to_string(i) + "]";
      const Json& entry = (*tags)[i];
      if (!entry.is_object()) {
        return fail(where + " is not an object");
      }
      SheetTag tag;
      long long from = 0;
      long long to = 0;
      if (!text(entry, "name", where, tag.name) || !whole(entry, "from", 0, last, where, from) ||
          !whole(entry, "to", from, last, where, to) || !direction(entry, where, tag)) {
        return false;
      }
      tag.from = static_cast<int>(from);
      tag.to = static_cast<int>(to);
      out.tags.push_back(std::move(tag));
    }
    return true;
  }

  bool direction(const Json& entry, const std::string& where, SheetTag& tag) {
    if (member(entry, "direction") == nullptr) {
      tag.direction = SheetTag::FORWARD;
      return true;
    }
    std::string name;
    if (!text(entry, "direction", where, name)) {
      return false;
    }
    static const std::pair<const char*, SheetTag::Direction> NAMES[] = {
        {"forward", SheetTag::FORWARD},
        {"reverse", SheetTag::REVERSE},
        {"pingpong", SheetTag::PING_PONG},
        {"pingpong_reverse", SheetTag::PING_PONG_REVERSE}};
    for (const auto& known : NAMES) {
      if (name == known.first) {
        tag.direction = known.second;
        return true;
      }
    }
    return fail(where + ".direction \"" + printable(name) + "\" is none of forward, reverse, " +
                "pingpong, pingpong_reverse");
  }

  std::string folder;
  const std::string* source = nullptr; ///< the text being read
};

} // namespace

bool read(const std::string& text, const std::string& folder, Parsed& out, std::string& why) {
  SheetReader reader(folder);
  try {
    if (reader.read(text, out)) {
      return true;
    }
  } catch (const std::bad_alloc&) {
    reader.why = "out of memory";
  } catch (const nlohmann::json::exception& error) {
    reader.why = error.what();
  }
  why = reader.why;
  return false;
}

std::string folderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

std::vector<int> sortedByName(const std::vector<SheetRegion>& regions) {
  std::vector<int> order(regions.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<int>(i);
  }
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return regions[a].name < regions[b].name; });
  return order;
}

const std::string* repeatedName(const std::vector<SheetRegion>& regions,
                                const std::vector<int>& order) {
  for (size_t i = 1; i < order.size(); ++i) {
    if (regions[order[i - 1]].name == regions[order[i]].name) {
      return &regions[order[i]].name;
    }
  }
  return nullptr;
}

} // namespace KIVO::SHEET_FILE
