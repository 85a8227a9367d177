// Build step: asks the C library's iconv ("CP932") about every cp932 byte and
// byte pair and every Unicode code point, and writes the answers as the
// constant tables declared in quest/Cp932Tables.h.
//
//   GenerateCp932Tables OUTPUT.cpp
//
// The build stops with a message when iconv has no CP932 converter or answers
// in a way the tables cannot hold (a character of more than three UTF-8 or
// two cp932 bytes, an ASCII character of two, a lead byte that needs a third).

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "quest/Cp932Tables.h"

namespace {

struct Failure {
  std::string message;
};

// What iconv does with one input: converts all of it, refuses it (EILSEQ),
// or finds it cut short (EINVAL).
enum class Outcome { Converted, Refused, CutShort };

struct Probe {
  Outcome outcome;
  std::string output;
};

Probe Ask(iconv_t converter, const std::string& input) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char buffer[64];
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char* out = buffer;
  std::size_t outLeft = sizeof buffer;
  const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  const int error = errno;
  if (result == static_cast<std::size_t>(-1)) {
    if (error == EILSEQ && inLeft == input.size()) return {Outcome::Refused, {}};
    if (error == EINVAL && inLeft == input.size()) return {Outcome::CutShort, {}};
    throw Failure{"iconv stopped inside a " + std::to_string(input.size()) + "-byte input"};
  }
  iconv(converter, nullptr, nullptr, &out, &outLeft);
  return {Outcome::Converted, std::string(buffer, static_cast<std::size_t>(out - buffer))};
}

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

std::string EncodeUtf8(std::uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// One cp932 character's UTF-8, as a table entry.
std::string Utf8Entry(const Probe& probe, const std::string& input) {
  if (probe.outcome != Outcome::Converted) return "{{0,0,0},0}";
  if (probe.output.empty() || probe.output.size() > 3) {
    throw Failure{"cp932 byte " + Hex(static_cast<unsigned char>(input[0])) + " gives " +
                  std::to_string(probe.output.size()) + " UTF-8 bytes"};
  }
  std::string entry = "{{";
  for (std::size_t i = 0; i < 3; ++i) {
    // As the values a char holds: bytes from 0x80 up are negative.
    entry += std::to_string(i < probe.output.size() ? static_cast<signed char>(probe.output[i]) : 0);
    entry += i < 2 ? "," : "},";
  }
  entry += std::to_string(probe.output.size());
  entry += "}";
  return entry;
}

// The table form of the cp932 bytes of one code point.
std::uint16_t Code(const Probe& probe, std::uint32_t cp) {
  if (probe.outcome != Outcome::Converted) return orba::cp932::kNoCode;
  const std::string& bytes = probe.output;
  if (bytes.empty()) return orba::cp932::kNothing;
  if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
  // The converter sizes its output by this: a one-byte UTF-8 character never grows.
  if (bytes.size() == 2 && cp >= 0x80 && static_cast<unsigned char>(bytes[0]) != 0) {
    const auto code =
        static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]));
    if (code > 0xFF && code != orba::cp932::kNoCode && code != orba::cp932::kNothing) return code;
  }
  throw Failure{"U+" + Hex(cp) + " gives " + std::to_string(bytes.size()) + " cp932 bytes"};
}

void AppendRow(std::string& out, const std::vector<std::string>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) out += entries[i] + (i % 8 == 7 ? ",\n" : ",");
}

std::string Cp932Tables(iconv_t toUtf8) {
  std::vector<std::string> single;
  std::vector<int> leads;
  std::string leadRows;
  // Every byte pair, indexed by lead | trail << 8; nothing where the first byte is no lead.
  std::vector<std::string> pairs(0x10000, "{{0,0,0},0}");
  for (int b = 0; b < 256; ++b) {
    const std::string input(1, static_cast<char>(b));
    const Probe probe = Ask(toUtf8, input);
    single.push_back(Utf8Entry(probe, input));
    if (probe.outcome == Outcome::CutShort) leads.push_back(b);
    leadRows += std::to_string(probe.outcome == Outcome::CutShort ? leads.size() : 0) + (b % 16 == 15 ? ",\n" : ",");
  }
  std::string out = "const Utf8Char kSingleByte[256] = {\n";
  AppendRow(out, single);
  out += "};\n\nconst std::uint8_t kLeadRow[256] = {\n" + leadRows + "};\n\nconst Utf8Char kDoubleByte[][256] = {\n";
  for (int lead : leads) {
    std::vector<std::string> row;
    for (int trail = 0; trail < 256; ++trail) {
      const std::string input{static_cast<char>(lead), static_cast<char>(trail)};
      const Probe probe = Ask(toUtf8, input);
      if (probe.outcome == Outcome::CutShort) {
        throw Failure{"lead byte " + Hex(static_cast<unsigned>(lead)) + " needs a third byte"};
      }
      row.push_back(Utf8Entry(probe, input));
      pairs[static_cast<std::size_t>(lead | trail << 8)] = row.back();
    }
    out += "{\n";
    AppendRow(out, row);
    out += "},\n";
  }
  out += "};\n\nconst Utf8Char kPair[0x10000] = {\n";
  AppendRow(out, pairs);
  return out + "};\n";
}

// For the first two bytes of a three-byte UTF-8 character (first | second
// << 8), the run of the code point they start; the run of U+0000 (offset 0,
// single-byte codes only) where they cannot start one (not such bytes, an
// overlong form, a surrogate).
std::string ThreeByteRunTable(const std::vector<std::size_t>& runOffsets) {
  std::string out = "const std::uint16_t kThreeByteRun[0x10000] = {\n";
  for (std::uint32_t index = 0; index < 0x10000; ++index) {
    const std::uint32_t first = index & 0xFF;
    const std::uint32_t second = index >> 8;
    std::size_t offset = 0;
    if (first >= 0xE0 && first <= 0xEF && (second & 0xC0) == 0x80) {
      const std::uint32_t base = (first & 0x0F) << 12 | (second & 0x3F) << 6;
      if (base >= 0x800 && !(base >= 0xD800 && base <= 0xDFFF)) offset = runOffsets[base >> 6];
    }
    out += std::to_string(offset) + (index % 16 == 15 ? ",\n" : ",");
  }
  return out + "};\n";
}

// The BMP's codes in runs of 64, each distinct run stored once.
std::string BmpTables(const std::vector<std::uint16_t>& codes) {
  std::map<std::vector<std::uint16_t>, std::size_t> stored;
  std::string runs = "const std::uint16_t kBmpRun[0x400] = {\n";
  std::string pool = "const std::uint16_t kBmpCodes[] = {\n";
  std::vector<std::size_t> runOffsets;  // the run of U+0000 comes first, at offset 0
  for (std::size_t run = 0; run < 0x400; ++run) {
    const std::vector<std::uint16_t> values(codes.begin() + static_cast<std::ptrdiff_t>(run * 64),
                                            codes.begin() + static_cast<std::ptrdiff_t>(run * 64 + 64));
    auto [at, added] = stored.emplace(values, stored.size() * 64);
    if (added) {
      for (std::size_t i = 0; i < values.size(); ++i) pool += std::to_string(values[i]) + (i % 16 == 15 ? ",\n" : ",");
    }
    runs += std::to_string(at->second) + (run % 16 == 15 ? ",\n" : ",");
    runOffsets.push_back(at->second);
  }
  if (stored.size() * 64 > 0x10000) throw Failure{"the BMP's code runs do not fit 16-bit offsets"};
  return runs + "};\n\n" + pool + "};\n\n" + ThreeByteRunTable(runOffsets);
}

std::string UnicodeTables(iconv_t toCp932) {
  std::vector<std::uint16_t> bmp(0x10000);
  for (std::uint32_t cp = 0; cp < 0x10000; ++cp) {
    // Surrogates are not characters: they have no well-formed UTF-8.
    bmp[cp] = (cp >= 0xD800 && cp <= 0xDFFF) ? orba::cp932::kNoCode : Code(Ask(toCp932, EncodeUtf8(cp)), cp);
  }
  std::string out = BmpTables(bmp) + "\n";
  std::string astral;
  std::size_t count = 0;
  for (std::uint32_t cp = 0x10000; cp <= 0x10FFFF; ++cp) {
    const std::uint16_t code = Code(Ask(toCp932, EncodeUtf8(cp)), cp);
    if (code == orba::cp932::kNoCode) continue;
    astral += "{";
    astral += std::to_string(cp);
    astral += ",";
    astral += std::to_string(code);
    astral += "},\n";
    ++count;
  }
  if (count == 0) astral = "{0,0},\n";  // an array cannot be empty; the count says there is nothing
  return out + "const AstralCode kFromAstral[] = {\n" + astral +
         "};\nconst std::size_t kFromAstralCount = " + std::to_string(count) + ";\n";
}

iconv_t Open(const char* to, const char* from) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw Failure{std::string("the C library has no ") + from + " to " + to + " converter"};
  }
  return converter;
}

void Write(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  if (!file.flush()) throw Failure{path + ": cannot be written"};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: GenerateCp932Tables OUTPUT.cpp\n";
    return 2;
  }
  try {
    iconv_t toUtf8 = Open("UTF-8", "CP932");
    iconv_t toCp932 = Open("CP932", "UTF-8");
    const std::string source =
        "// Generated by GenerateCp932Tables from the C library's iconv. Do not edit.\n"
        "#include \"quest/Cp932Tables.h\"\n\n"
        "namespace orba::cp932 {\n\n" +
        Cp932Tables(toUtf8) + "\n" + UnicodeTables(toCp932) + "\n}  // namespace orba::cp932\n";
    iconv_close(toUtf8);
    iconv_close(toCp932);
    Write(argv[1], source);
  } catch (const Failure& failure) {
    std::cerr << "GenerateCp932Tables: error: " << failure.message << "\n";
    return 1;
  }
  return 0;
}
