#include "tools/EditsInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "storage/FilePlatform.h"
#include "tools/ToolCommands.h"
#include "document/ToolMessages.h"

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
  if (status.kind != platform::Kind::Regular) {
    const std::string kind = platform::KindName(status.kind);
    Refuse(path, "is " + (kind == "not a regular file" ? kind : kind + ", not a regular file") +
                     " (give '-' to read edits from standard input)");
  }
  if (static_cast<std::uint64_t>(status.size) > kEditsLimit) {
    Refuse(path, "is " + std::to_string(status.size) + " bytes; edits are limited to " + LimitText());
  }
  return ReadLimited(fd, path);
}

// nlohmann's messages start with "[json.exception.NAME.ID] ".
std::string WithoutExceptionId(const std::string& what) {
  const std::size_t end = what.find("] ");
  return what.rfind("[json.exception.", 0) == 0 && end != std::string::npos ? what.substr(end + 2) : what;
}

// The line and depth where `text` first opens more than kJsonDepthLimit
// arrays and objects, outside strings; nothing when it stays within. Run
// before the parse, so that no deeper document is ever built: copying and
// comparing JSON values recurses once a level.
struct TooDeep {
  std::size_t line = 1;
  std::size_t depth = 0;
};

std::optional<TooDeep> FirstTooDeep(std::string_view text) {
  std::size_t line = 1;
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (c == '\n') ++line;
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > kJsonDepthLimit) return TooDeep{line, depth};
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

// nlohmann's SAX interface, building the document as its own parser does
// while it knows where it is: the path of the value being read, in the
// notation of EditError ("supply[0].itemId"). It refuses a key given twice
// in one object and any number with a fraction or an exponent (every field
// is an integer, and 1e-400 or 1.0000000000000001 would be rounded to one
// silently), naming the path, and turns the library's parse errors into a
// message of our own.
class EditsReader {
 public:
  // The first refusal, when the parse stopped.
  const std::optional<std::string>& refusal() const { return refusal_; }
  Json& document() { return root_; }

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(Json::number_integer_t value) { return Put(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
  bool number_float(Json::number_float_t, const std::string& token) { return RefuseNumber(token); }
  bool string(std::string& value) { return Put(std::move(value)); }
  bool binary(Json::binary_t&) { return Refuse("not valid JSON"); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(std::string& key) {
    Frame& frame = frames_.back();
    if (!frame.keys.insert(key).second) {
      frame.key = key;
      return Refuse(Where(Path()) + "the key is given twice");
    }
    frame.key = std::move(key);
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string& token, const Exception& error) {
    // 406: a number beyond any double ("1e400").
    if (error.id == 406) return RefuseNumber(token);
    return Refuse("not valid JSON: " + WithoutExceptionId(error.what()));
  }

 private:
  struct Frame {
    Json* container = nullptr;
    std::set<std::string> keys;
    std::string key;  // the current key of an object
  };

  static std::string Where(const std::string& path) { return path.empty() ? "" : path + ": "; }

  // The value being read, or "" at the top.
  std::string Path() const {
    std::string path;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const Frame& frame = frames_[i];
      if (frame.container->is_object()) {
        if (frame.keys.empty()) break;
        if (!path.empty()) path += '.';
        path += frame.key;
      } else {
        // An array inside holds the value being read already.
        const std::size_t index = frame.container->size() - (i + 1 < frames_.size() ? 1 : 0);
        path += '[' + std::to_string(index) + ']';
      }
    }
    return path;
  }

  bool Refuse(std::string reason) {
    refusal_ = std::move(reason);
    return false;
  }

  bool RefuseNumber(const std::string& token) {
    const bool integer = token.find_first_of(".eE") == std::string::npos;
    return Refuse(Where(Path()) + "the number " + token +
                  (integer ? " is too large for any field"
                           : " is not an integer as written: every field takes a whole number, without a fraction "
                             "or an exponent"));
  }

  Json* Place(Json value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *frames_.back().container;
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Json& member = parent[frames_.back().key];
    member = std::move(value);
    return &member;
  }

  bool Put(Json value) {
    Place(std::move(value));
    return true;
  }

  bool Open(Json container) {
    frames_.push_back({Place(std::move(container)), {}, {}});
    return true;
  }

  bool Close() {
    frames_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Frame> frames_;
  std::optional<std::string> refusal_;
};

}  // namespace

std::string EditsName(const std::string& path) { return path == kStandardInput ? "standard input" : path; }

std::string EditsLabel(const std::string& name, std::size_t line) {
  return QuotedName(name) + (line == 0 ? "" : " line " + std::to_string(line));
}

Json ParseEdits(const std::string& text, const std::string& name, std::size_t line) {
  if (const auto deep = FirstTooDeep(text)) {
    const std::string label = EditsLabel(name, line != 0 ? line : deep->line);
    throw ToolError{kExitUsage, label + ": nests arrays and objects " + std::to_string(deep->depth) +
                                    " deep; edits may nest at most " + std::to_string(kJsonDepthLimit) +
                                    "; nothing was written"};
  }
  EditsReader reader;
  try {
    Json::sax_parse(text, &reader);
  } catch (const Json::exception& e) {
    // sax_parse throws only for input it cannot read at all.
    reader.parse_error(0, "", e);
  }
  if (reader.refusal()) {
    throw ToolError{kExitUsage, EditsLabel(name, line) + ": " + *reader.refusal() + "; nothing was written"};
  }
  return std::move(reader.document());
}

Json ReadEditsFile(const std::string& path) {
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
    const std::size_t end = std::min(text.find('\n', at), text.size());
    ++number;
    const std::string line = text.substr(at, end - at);
    if (line.find_first_not_of(" \t\r") != std::string::npos) lines.emplace_back(number, line);
    at = end + 1;
  }
  if (lines.size() < 2 || !Json::accept(lines.front().second)) return {{ParseEdits(text, name), EditsLabel(name)}};
  std::vector<EditsValue> values;
  for (const auto& [line, lineText] : lines) values.push_back({ParseEdits(lineText, name, line), EditsLabel(name, line)});
  return values;
}

}  // namespace orba::tool
