// The table conversions against the C library's iconv, the source of truth:
// every cp932 byte and byte pair, every code point of the BMP and a sample
// above it, and malformed input of every short shape plus random strings.

#include <iconv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "quest/QuestText.h"

namespace orba {
namespace {

// The conversion as iconv does it, with the replacement rules of
// quest/QuestText.cpp: on a refusal one '?' stands for one well-formed
// character (UTF-8) or lead/trail pair (cp932), else for one byte.
bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsCp932Trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

std::size_t SkipCp932(std::string_view rest) {
  return rest.size() >= 2 && IsCp932Lead(static_cast<unsigned char>(rest[0])) &&
                 IsCp932Trail(static_cast<unsigned char>(rest[1]))
             ? 2
             : 1;
}

std::size_t SkipUtf8(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || length > rest.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 1;
  const auto second = static_cast<unsigned char>(rest.size() > 1 ? rest[1] : 0);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F))
    return 1;
  return length;
}

class IconvReference {
 public:
  IconvReference(const char* to, const char* from, std::size_t (*skip)(std::string_view))
      : converter_(iconv_open(to, from)), skip_(skip) {}
  ~IconvReference() {
    if (IsOpen()) iconv_close(converter_);
  }
  bool IsOpen() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

  std::string operator()(std::string_view input) const {
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char buffer[1024];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
      char* put = buffer;
      std::size_t putLeft = sizeof buffer;
      const std::size_t result = iconv(converter_, &in, &inLeft, &put, &putLeft);
      const int error = errno;
      out.append(buffer, static_cast<std::size_t>(put - buffer));
      if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
      const std::size_t skipped = std::min(inLeft, skip_(std::string_view(in, inLeft)));
      in += skipped;
      inLeft -= skipped;
      out += '?';
      iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    }
    char* put = buffer;
    std::size_t putLeft = sizeof buffer;
    iconv(converter_, nullptr, nullptr, &put, &putLeft);
    return out.append(buffer, static_cast<std::size_t>(put - buffer));
  }

 private:
  iconv_t converter_;
  std::size_t (*skip_)(std::string_view);
};

class Cp932Tables : public ::testing::Test {
 protected:
  IconvReference toCp932_{"CP932", "UTF-8", SkipUtf8};
  IconvReference toUtf8_{"UTF-8", "CP932", SkipCp932};

  void SetUp() override { ASSERT_TRUE(toCp932_.IsOpen() && toUtf8_.IsOpen()) << "iconv has no CP932"; }

  // Counts the differences and reports the first few, so one fault does not
  // print thousands of lines.
  template <typename Table, typename Reference>
  void ExpectSame(const std::vector<std::string>& inputs, Table table, const Reference& reference) {
    int mismatches = 0;
    for (const std::string& input : inputs) {
      const std::string expected = reference(input);
      const std::string actual = table(input);
      if (actual == expected) continue;
      if (++mismatches <= 5)
        ADD_FAILURE() << "input " << ::testing::PrintToString(input) << ": table gives "
                      << ::testing::PrintToString(actual) << ", iconv " << ::testing::PrintToString(expected);
    }
    EXPECT_EQ(mismatches, 0);
  }
  void ExpectSameToCp932(const std::vector<std::string>& inputs) { ExpectSame(inputs, Utf8ToCp932, toCp932_); }
  void ExpectSameToUtf8(const std::vector<std::string>& inputs) { ExpectSame(inputs, Cp932ToUtf8, toUtf8_); }
};

std::string Utf8Of(std::uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
  } else if (cp < 0x10000) {
    out += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
  } else {
    out += {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
  }
  return out;
}

std::vector<std::string> EveryByteAndPair() {
  std::vector<std::string> inputs;
  for (int first = 0; first < 256; ++first) {
    inputs.push_back(std::string(1, static_cast<char>(first)));
    for (int second = 0; second < 256; ++second)
      inputs.push_back({static_cast<char>(first), static_cast<char>(second)});
  }
  return inputs;
}

TEST_F(Cp932Tables, EveryCp932ByteAndPairConvertsAsIconvDoes) {
  std::vector<std::string> inputs = EveryByteAndPair();
  ExpectSameToUtf8(inputs);
  // Between other characters too: a pair after ASCII, a lead byte before one.
  for (std::string& input : inputs) input = "A" + input + "B";
  ExpectSameToUtf8(inputs);
}

TEST_F(Cp932Tables, EveryCodePointOfTheBmpAndASampleAboveConvertAsIconvDoes) {
  std::vector<std::string> inputs;
  for (std::uint32_t cp = 0; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) inputs.push_back(Utf8Of(cp));
  for (std::uint32_t cp = 0x10000; cp <= 0x10FFFF; cp += 251) inputs.push_back(Utf8Of(cp));
  for (std::uint32_t cp = 0xE0000; cp <= 0xE0080; ++cp) inputs.push_back(Utf8Of(cp));  // tags, which iconv drops
  inputs.push_back(Utf8Of(0x10FFFF));
  ExpectSameToCp932(inputs);
  for (std::string& input : inputs) input = "A" + input + "B";
  ExpectSameToCp932(inputs);
}

TEST_F(Cp932Tables, MalformedUtf8IsReplacedAsIconvReplacesIt) {
  // Every one- and two-byte input, and three bytes after every lead byte.
  std::vector<std::string> inputs = EveryByteAndPair();
  const std::string thirds = std::string("\x00\x41\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC2\xE3\xF0\xFF", 14);
  for (int lead = 0xC0; lead < 256; ++lead)
    for (int second = 0x70; second < 0xD0; ++second)
      for (char third : thirds) inputs.push_back({static_cast<char>(lead), static_cast<char>(second), third});
  // Four-byte shapes: cut short, overlong, beyond U+10FFFF, a stray byte inside.
  for (const char* shape :
       {"\xF0\x9F\x98", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF0\x9F\x41\x80",
        "\xF8\x88\x80\x80\x80", "\xFC\x84\x80\x80\x80\x80", "\xED\xA0\x80", "\xED\xBF\xBF\xE3\x81\x82",
        "\xEF\xBB\xBF"
        "A"})
    inputs.push_back(shape);
  ExpectSameToCp932(inputs);
}

// Random strings from bytes that make every kind of sequence likely.
std::vector<std::string> RandomStrings(std::uint32_t seed, const std::string& alphabet) {
  std::mt19937 random(seed);
  std::vector<std::string> inputs;
  for (int n = 0; n < 20000; ++n) {
    std::string input(1 + random() % 12, '\0');
    for (char& c : input) c = random() % 4 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
    inputs.push_back(input);
  }
  return inputs;
}

TEST_F(Cp932Tables, RandomInputConvertsAsIconvDoes) {
  ExpectSameToCp932(RandomStrings(1, "A\n\x80\x81\x9F\xA0\xBF\xC2\xDF\xE0\xE3\xED\xEF\xF0\xF4\xF5\xFF"));
  ExpectSameToUtf8(RandomStrings(2, "A\n\x40\x7F\x80\x81\x82\x85\x9F\xA0\xA1\xDF\xE0\xEF\xF0\xFC\xFD\xFF"));
}

TEST_F(Cp932Tables, LongTextsConvertAsIconvDoes) {
  // Every character of the BMP in one text, and every cp932 pair in one text,
  // so the converters run through long inputs as the quest texts are.
  std::string utf8;
  for (std::uint32_t cp = 1; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) utf8 += Utf8Of(cp);
  ExpectSameToCp932({utf8});
  std::string cp932;
  for (int lead = 0x81; lead < 256; ++lead)
    for (int trail = 0x40; trail < 256; ++trail) cp932 += {static_cast<char>(lead), static_cast<char>(trail)};
  ExpectSameToUtf8({cp932, Utf8ToCp932(utf8)});
}

}  // namespace
}  // namespace orba
