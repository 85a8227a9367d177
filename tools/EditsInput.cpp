/*
 * Turns a path, or '-' for standard input, into parsed JSON values, each paired with the label
 * that later messages use for it. The text is read whole under a size cap, split into lines to
 * tell one document from one value a line, and each piece then goes through the strict parser.
 * Trouble leaves as a ToolError: system errors with kExitFile, unacceptable input with kExitUsage.
 * Nothing is kept between calls, but reading standard input uses it up.
 */
#include "tools/EditsInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "document/StrictJson.h"
#include "document/ToolMessages.h"
#include "storage/FilePlatform.h"
#include "tools/ToolCommands.h"

namespace orba::tool {
namespace {

constexpr const char* kStandardInput = "-";

[[noreturn]] void Refuse(const std::string& name, const std::string& reason) {
  throw ToolError{kExitUsage, EditsLabel(name) + ": " + reason + "; nothing was written"};
}

[[noreturn]] void FileFailure(const std::string& what, const std::string& name, int err) {
  throw ToolError{kExitFile, what + " " + QuotedName(name) + ": " + platform::ErrorText(err)};
}

std::string LimitText() { return std::to_string(kEditsLimit / (1024 * 1024)) + " MiB"; }

// Exactly kEditsLimit bytes still pass; one byte more is refused. Both readers call this after
// each piece, so the text never outgrows the limit by more than one 64 KiB buffer, even when the
// input has no end.
void RefuseOverLimit(const std::string& text, const std::string& name) {
  if (text.size() > kEditsLimit) Refuse(name, "edits are limited to " + LimitText());
}

std::string ReadStandardInput() {
  const std::string name = EditsName(kStandardInput);
  std::string text;
  char buffer[65536];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin)) {
    text.append(buffer, n);
    RefuseOverLimit(text, name);
  }
  // fread returns 0 at the end of input and on an error alike, so only ferror tells a complete
  // text from one cut short.
  if (std::ferror(stdin)) FileFailure("cannot read", name, errno);
  return text;
}

// Reads the file to its end, refusing more than kEditsLimit bytes.
std::string ReadLimited(const platform::Fd& fd, const std::string& name) {
  std::string text;
  std::uint8_t buffer[65536];
  for (;;) {
    std::size_t n = 0;
    int err = 0;
    // The offset is the number of bytes held so far, so a short read is simply continued by the
    // next one; only a read of zero bytes ends the loop.
    if (!platform::ReadAt(fd, buffer, sizeof buffer, static_cast<std::int64_t>(text.size()), n, err)) {
      FileFailure("cannot read", name, err);
    }
    if (n == 0) break;
    text.append(reinterpret_cast<const char*>(buffer), n);
    RefuseOverLimit(text, name);
  }
  return text;
}

std::string ReadEditsText(const std::string& path) {
  if (path == kStandardInput) return ReadStandardInput();
  // The seam's open does not wait for a writer of a FIFO.
  int err = 0;
  const platform::Fd fd = platform::OpenPath(path, platform::Access::Read, platform::Create::No, err);
  if (!fd.valid()) FileFailure("cannot open", path, err);
  platform::Status status;
  if (!platform::StatusOf(fd, status, err)) FileFailure("cannot read", path, err);
  if (status.kind == platform::Kind::Directory) FileFailure("cannot read", path, platform::kIsFolder);
  // The kind is settled before the size, since the size of a FIFO or a device says nothing about
  // how much it would deliver.
  if (status.kind != platform::Kind::Regular) {
    const std::string kind = platform::KindName(status.kind);
    Refuse(path, "is " + (kind == "not a regular file" ? kind : kind + ", not a regular file") +
                     " (give '-' to read edits from standard input)");
  }
  // Refusing here lets the message give the real size and saves the reading. ReadLimited still
  // counts for itself, as the file may grow after this look.
  if (static_cast<std::uint64_t>(status.size) > kEditsLimit) {
    Refuse(path, "is " + std::to_string(status.size) + " bytes; edits are limited to " + LimitText());
  }
  return ReadLimited(fd, path);
}

}  // namespace

std::string EditsName(const std::string& path) { return path == kStandardInput ? "standard input" : path; }

std::string EditsLabel(const std::string& name, std::size_t line) {
  return QuotedName(name) + (line == 0 ? "" : " line " + std::to_string(line));
}

Json ParseEdits(const std::string& text, const std::string& name, std::size_t line) {
  auto parsed = ParseStrictJson(text);
  if (const auto* refusal = std::get_if<JsonRefusal>(&parsed)) {
    // A line of a batch is parsed alone, so the parser's own line number would count within that
    // one line; the batch's number is used instead. For a single document only a nesting refusal
    // puts its line in the label, and otherwise 0 leaves the line out.
    const std::size_t at = refusal->tooDeep && line == 0 ? refusal->line : line;
    throw ToolError{kExitUsage, EditsLabel(name, at) + ": " + refusal->reason + "; nothing was written"};
  }
  return std::get<Json>(std::move(parsed));
}

Json ReadEditsFile(const std::string& path) {
  // Going through the batch reader lets a JSON Lines file be refused with its count of values
  // instead of as malformed JSON.
  const std::vector<EditsValue> values = ReadEditsValues(path);
  if (values.size() > 1) {
    Refuse(EditsName(path), "holds " + std::to_string(values.size()) +
                                " JSON values, one a line (JSON Lines); leave out FILE to apply each line to the "
                                "file it names");
  }
  if (values.empty()) Refuse(EditsName(path), "not valid JSON: the input is empty");
  return values.front().json;
}

// JSON Lines when the first line that is not blank holds a whole value and
// more lines follow; else the text is one document (which may span lines).
std::vector<EditsValue> ReadEditsValues(const std::string& path) {
  const std::string text = ReadEditsText(path);
  const std::string name = EditsName(path);
  std::vector<std::pair<std::size_t, std::string>> lines;  // number, text
  std::size_t number = 0;
  for (std::size_t at = 0; at < text.size();) {
    // Without a final line break find gives npos, which min turns into the text's end. For "{}" on
    // two lines with no break at the end (5 bytes), the lines end at 2 and 5, and `at` becomes 6,
    // which stops the loop.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    ++number;
    const std::string line = text.substr(at, end - at);
    // Blank lines are dropped after being counted, so labels keep the numbers an editor shows. The
    // '\r' makes an empty line of a CRLF file blank too.
    if (line.find_first_not_of(" \t\r") != std::string::npos) lines.emplace_back(number, line);
    at = end + 1;
  }
  // The count is tested first because front() needs a line to exist. A document that opens with a
  // lone "{" fails accept and is parsed whole, and so is a batch whose first line is malformed.
  if (lines.size() < 2 || !Json::accept(lines.front().second)) return {{ParseEdits(text, name), EditsLabel(name)}};
  std::vector<EditsValue> values;
  for (const auto& [line, lineText] : lines)
    values.push_back({ParseEdits(lineText, name, line), EditsLabel(name, line)});
  return values;
}

}  // namespace orba::tool
