#include "document/StrictJson.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orba {
namespace {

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
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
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
class StrictReader {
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

std::variant<Json, JsonRefusal> ParseStrictJson(std::string_view text) {
  if (const auto deep = FirstTooDeep(text)) {
    return JsonRefusal{"nests arrays and objects " + std::to_string(deep->depth) + " deep; edits may nest at most " +
                           std::to_string(kJsonDepthLimit),
                       true, deep->line};
  }
  StrictReader reader;
  try {
    Json::sax_parse(text, &reader);
  } catch (const Json::exception& e) {
    // sax_parse throws only for input it cannot read at all.
    reader.parse_error(0, "", e);
  }
  if (reader.refusal()) return JsonRefusal{*reader.refusal()};
  return std::move(reader.document());
}

}  // namespace orba
