// Where characters begin, by Unicode's extended grapheme cluster rules: the
// boundaries the text field moves and deletes by.
#include "Engine/GraphemeClusters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistring/version.h>

namespace kivotest {
namespace {

// The byte offsets where a cluster begins.
std::vector<std::size_t> clusterStarts(const std::string& text) {
  std::vector<char> starts;
  const std::size_t count = KIVO::findClusterStarts(text, starts);
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at < starts.size(); ++at) {
    if (starts[at] != 0) {
      offsets.push_back(at);
    }
  }
  EXPECT_EQ(count, offsets.size());
  return offsets;
}

// Unicode 15.1 joined a consonant, a virama and a consonant into one cluster
// (the conjunct rule); libunistring follows from 1.2 on. Before, the virama
// stays with the first consonant and the second starts a cluster.
std::vector<std::size_t> conjunctStarts() {
  return _libunistring_version >= 0x010200 ? std::vector<std::size_t>{0}
                                           : std::vector<std::size_t>{0, 6};
}

struct ClusterCase {
  const char* name;
  std::string text;
  std::vector<std::size_t> starts;
};

const std::vector<ClusterCase>& clusterCases() {
  static const std::vector<ClusterCase> cases = {
      {"ASCII", "abc", {0, 1, 2}},
      {"precomposed e acute", "Jos\xc3\xa9", {0, 1, 2, 3}},
      {"e and a combining acute", "e\xcc\x81x", {0, 3}},
      {"two combining marks",
       "a\xcc\x81\xcc\xa3"
       "b",
       {0, 5}},
      {"a lone combining mark",
       "\xcc\x81"
       "a",
       {0, 2}},
      {"family joined by U+200D",
       "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d"
       "\xf0\x9f\x91\xa7x",
       {0, 18}},
      {"thumb and skin tone", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd!", {0, 8}},
      {"two flags", "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", {0, 8}},
      {"a flag and an odd indicator", "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xf0\x9f\x87\xa9", {0, 8}},
      {"Hangul jamo L V T", "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8x", {0, 9}},
      {"Hangul syllable LV and a T jamo", "\xea\xb0\x80\xe1\x86\xa8\xea\xb0\x80", {0, 6}},
      {"CR LF", "a\r\nb", {0, 1, 3}},
      {"LF CR", "\n\r", {0, 1}},
      {"Devanagari ka virama ssa", "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7", conjunctStarts()},
      {"Devanagari ka and a spacing vowel sign", "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\x95", {0, 6}},
      {"Arabic number sign prepended",
       "\xd8\x80"
       "1"
       "2",
       {0, 3}},
      {"empty", "", {}},
  };
  return cases;
}

TEST(GraphemeClustersTest, ClustersBeginWhereUnicodeSays) {
  for (const ClusterCase& c : clusterCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clusterStarts(c.text), c.starts);
  }
}

TEST(GraphemeClustersTest, NextAndPreviousStepOverWholeClusters) {
  for (const ClusterCase& c : clusterCases()) {
    SCOPED_TRACE(c.name);
    std::vector<char> starts;
    KIVO::findClusterStarts(c.text, starts);
    std::vector<std::size_t> forward;
    for (std::size_t at = 0; at < c.text.size(); at = KIVO::nextClusterStart(starts, at)) {
      forward.push_back(at);
    }
    EXPECT_EQ(forward, c.starts);
    std::vector<std::size_t> backward;
    for (std::size_t at = c.text.size(); at > 0;) {
      at = KIVO::previousClusterStart(starts, at);
      backward.insert(backward.begin(), at);
    }
    EXPECT_EQ(backward, c.starts);
    EXPECT_TRUE(KIVO::isClusterBoundary(starts, 0));
    EXPECT_TRUE(KIVO::isClusterBoundary(starts, c.text.size()));
  }
}

TEST(GraphemeClustersTest, OnlyWellFormedUtf8IsValid) {
  const struct {
    std::string text;
    bool valid;
    std::size_t bad_offset;
  } cases[] = {
      {"", true, 0},
      {"name", true, 0},
      {"Jos\xc3\xa9 \xe2\x82\xac \xf0\x9f\x87\xab", true, 0},
      {"\xf4\x8f\xbf\xbf", true, 0},     // U+10FFFF, the last scalar value
      {"\xef\xbf\xbf", true, 0},         // U+FFFF, a noncharacter but a scalar value
      {"a\xff", false, 1},               // never in UTF-8
      {"ab\x80", false, 2},              // a continuation byte alone
      {"\xc3", false, 0},                // cut short
      {"\xe2\x82", false, 0},            // cut short
      {"\xc0\xaf", false, 0},            // overlong '/'
      {"\xe0\x80\xaf", false, 0},        // overlong '/'
      {"x\xed\xa0\x80", false, 1},       // U+D800, a surrogate
      {"\xf4\x90\x80\x80", false, 0},    // past U+10FFFF
      {std::string("a\0b", 3), true, 0}, // NUL is a character (a control one)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t bad_offset = 99;
    EXPECT_EQ(KIVO::isValidUtf8(c.text, bad_offset), c.valid);
    if (!c.valid) {
      EXPECT_EQ(bad_offset, c.bad_offset);
    }
  }
}

} // namespace
} // namespace kivotest
