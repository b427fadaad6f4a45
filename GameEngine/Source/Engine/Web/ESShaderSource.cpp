/*
 * Rewrites desktop GLSL as GLSL ES 3.00 by text substitution, without parsing it. The version line
 * is replaced by a header with precisions, interface blocks are flattened into plain variables,
 * and output indices are removed. Source already marked as ES 3.00 passes through unchanged.
 */
#include "Engine/Web/ESShaderSource.h"

#include <regex>
#include <sstream>

namespace KIVO {

namespace {
// highp everywhere: positions in game pixels and atlas coordinates need it,
// and WebGL 2 guarantees it in both stages.
constexpr const char* ES_HEADER = "#version 300 es\n"
                                  "precision highp float;\n"
                                  "precision highp int;\n"
                                  "precision highp sampler2D;\n";

// The first line that starts with #version, as [start, end) with its newline.
bool findVersionLine(const std::string& source, size_t& start, size_t& end) {
  size_t line = 0;
  while (line < source.size()) {
    size_t next = source.find('\n', line);
    next = next == std::string::npos ? source.size() : next + 1;
    const size_t text = source.find_first_not_of(" \t", line);
    if (text != std::string::npos && text < next && source.compare(text, 8, "#version") == 0) {
      start = line;
      end = next;
      return true;
    }
    line = next;
  }
  return false;
}

std::string replaceVersionLine(const std::string& source) {
  size_t start = 0;
  size_t end = 0;
  if (findVersionLine(source, start, end)) {
    // Blank lines before it go: OpenGL ES wants the version first.
    const std::string before = source.substr(0, start);
    const bool blank = before.find_first_not_of(" \t\r\n") == std::string::npos;
    // Anything but white space ahead of the version line, such as a comment, is kept in front of
    // the header.
    return (blank ? std::string() : before) + ES_HEADER + source.substr(end);
  }
  return ES_HEADER + source;
}

// `in Block { vec2 uvs; } fs_in;` becomes `in vec2 Block_uvs;`, and every
// `fs_in.uvs` becomes `Block_uvs`.
std::string flattenInterfaceBlocks(std::string source) {
  // Matches only blocks with an instance name after the closing brace; uniform blocks are left
  // alone, since the direction must be in or out.
  static const std::regex block(
      R"(\b(flat\s+|smooth\s+|noperspective\s+)?(in|out)\s+(\w+)\s*\{([^}]*)\}\s*(\w+)\s*;)");
  static const std::regex member(R"(([^;]*?)\b(\w+)\s*;)");
  std::smatch found;
  // Each pass replaces the first remaining block with declarations that have no braces, so the
  // loop runs out of matches. The captures are copied to strings because `found` refers into
  // `source`, which is reassigned at the end of the pass.
  while (std::regex_search(source, found, block)) {
    const std::string qualifier = found[1].str();
    const std::string direction = found[2].str();
    const std::string name = found[3].str();
    const std::string members = found[4].str();
    const std::string instance = found[5].str();
    std::ostringstream plain;
    for (std::sregex_iterator it(members.begin(), members.end(), member), end; it != end; ++it) {
      std::string type = (*it)[1].str();
      type = std::regex_replace(type, std::regex(R"(^\s+|\s+$)"), "");
      type = std::regex_replace(type, std::regex(R"(\s+)"), " ");
      // Named after the block, not the instance, so that two stages agree: `vs_out` in one and
      // `fs_in` in the other both yield `Block_uvs`.
      plain << qualifier << direction << ' ' << type << ' ' << name << '_' << (*it)[2].str()
            << ";\n";
    }
    std::string rest = found.suffix().str();
    rest = std::regex_replace(rest, std::regex("\\b" + instance + R"(\s*\.\s*(\w+))"),
                              name + "_$1");
    source = found.prefix().str() + plain.str() + rest;
  }
  return source;
}

std::string dropOutputIndex(const std::string& source) {
  // The comma before it goes too: `layout(location = 0, index = 1)` becomes `layout(location =
  // 0)`. GLSL ES 3.00 has no such qualifier.
  static const std::regex index(R"(\s*,\s*index\s*=\s*\d+)");
  return std::regex_replace(source, index, "");
}
} // namespace

std::string esShaderSource(const std::string& source) {
  size_t start = 0;
  size_t end = 0;
  if (findVersionLine(source, start, end)) {
    static const std::regex es_version(R"(#\s*version\s+300\s+es\b)");
    // Only the version line is searched, so the same words elsewhere in the shader do not count.
    if (std::regex_search(source.substr(start, end - start), es_version)) {
      return source;
    }
  }
  return dropOutputIndex(flattenInterfaceBlocks(replaceVersionLine(source)));
}

} // namespace KIVO
