// schema/quest.schema.json, the JSON Schema of a dump, is written from the
// field table and the list descriptors (quest/QuestFields.h): this test
// writes it again and compares. The tool prints the committed file
// (`orba2_questtool schema`), and questtool_schema_test holds the dumps of
// the tool's tests to it.
//
// After a change of the table: ORBA_UPDATE_DOCS=1 ctest -R questtool_schema_file_test

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "quest/QuestFields.h"

namespace orba::fields {
namespace {

// Builds the schema as text in a Lines buffer and compares it byte for byte with the committed
// file, so spacing, wrapping and member order count as much as content. QuestSchema drives the
// helpers: AddField turns a field's width into an inline range or a reference, RowObject gathers
// the fields of one row, and AddArray wraps such rows as a list. Nested parts are built in buffers
// of their own and appended unshifted, so each caller passes absolute indents. No helper ends its
// last line with a comma except AddRequired; the caller adds one when another member follows. A
// second test parses the text and matches references with definitions.
constexpr std::size_t kLineLimit = 120;
// Indexed by kRewardGroups for a description, so that count must stay within 0..9.
constexpr const char* kNumberWords[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// A file that cannot be opened reads as an empty string, so the comparison fails instead of
// throwing. Binary mode keeps line ends as they are stored.
std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Adds the quotes only and escapes nothing: a quote or backslash in the text must arrive already
// escaped.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Pad(int indent) { return std::string(static_cast<std::size_t>(indent), ' '); }

// The text of a schema, one line at a time.
class Lines {
 public:
  void Add(int indent, const std::string& text) { lines_.push_back(Pad(indent) + text); }
  // A comma after the last line, where another member follows it.
  void Comma() { lines_.back() += ','; }
  // Copies the lines with the indents they already have. The other buffer must therefore be built
  // for its final depth: rows of an array at indent 4 are built at 8.
  void Append(const Lines& other) { lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end()); }
  std::string Text() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
  }

 private:
  // One entry per line, without its newline; Text ends each with one, the last included. Comma
  // changes the last entry, so a line must have been added before it is called.
  std::vector<std::string> lines_;
};

std::string Ref(std::string_view def) { return "{\"$ref\": \"#/$defs/" + std::string(def) + "\"}"; }

// Gives bare members without braces, so the range can stand alone in a definition or follow a
// description. 64-bit bounds hold both the lowest int32 and limits derived from uint32.
std::string IntegerRange(std::int64_t min, std::int64_t max) {
  return "\"type\": \"integer\", \"minimum\": " + std::to_string(min) + ", \"maximum\": " + std::to_string(max);
}

// "required": [...], wrapped under its first entry where a line would pass the limit.
void AddRequired(Lines& lines, int indent, const std::vector<std::string>& keys) {
  // A line no longer than this opening holds no entry yet. Continuation lines are padded to the
  // same length, so that one test covers the first line and the wrapped ones.
  const std::string opening = Pad(indent) + "\"required\": [";
  std::string line = opening;
  std::vector<std::string> wrapped;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The closing bracket comes with the last entry, so keys must not be empty, and its comma
    // means another member has to follow the list.
    const std::string entry = Quoted(keys[i]) + (i + 1 < keys.size() ? "," : "],");
    // The 1 is the space before the entry. With 110 characters on the line, a 9-character entry
    // makes 120 and stays; with 111 it would make 121 and wraps. The first entry of a line is
    // placed whatever its length.
    if (line.size() > opening.size() && line.size() + 1 + entry.size() > kLineLimit) {
      wrapped.push_back(line);
      line = std::string(opening.size(), ' ');
    } else if (line.size() > opening.size()) {
      line += ' ';
    }
    line += entry;
  }
  wrapped.push_back(line);
  // Indent 0, because the wrapped lines already contain their padding.
  for (const std::string& text : wrapped) lines.Add(0, text);
}

// The names returned must exist under "$defs" in QuestSchema. KeptUpper16 shares i32 because the
// value is read as 32 bits; Minutes has no definition, since AddField writes its range in place.
const char* WidthDef(Width width) {
  switch (width) {
    case Width::U8: return "u8";
    case Width::U16: return "u16";
    case Width::I32:
    case Width::KeptUpper16: return "i32";
    case Width::Minutes: break;
  }
  return "";
}

// A field whose value can end its list by accident has a definition of its
// own, named by its key, that says so.
template <class Record>
bool EndsItsList(const Field<Record>& field, const ListShape* list) {
  // Header fields come with a null list and never match. Where the end value is an accepted way to
  // shorten the list, the field keeps the plain definition of its width; otherwise the field at
  // the end mark's offset refers to a definition named by its key, as "probability" does.
  return list && !list->end.shortens && field.at == list->end.at;
}

template <class Record>
void AddField(Lines& lines, int indent, const Field<Record>& field, const ListShape* list) {
  const std::string key = Quoted(field.key) + ": ";
  if (field.width == Width::Minutes) {
    lines.Add(indent, key + "{");
    lines.Add(indent + 2, "\"description\": \"Whole minutes; the block holds 1/30 s ticks in 32 bits.\",");
    // The largest whole minute whose ticks fit 32 bits: at 1800 ticks a minute, 4294967295 / 1800
    // gives 2386092, and one minute more would need 4294967400.
    lines.Add(indent + 2, IntegerRange(0, std::numeric_limits<std::uint32_t>::max() / kTicksPerMinute));
    lines.Add(indent, "}");
  } else if (field.width == Width::KeptUpper16) {
    lines.Add(indent, key + "{");
    lines.Add(indent + 2,
              "\"description\": \"Read as 32 bits; only the lower 16 are written back, so an edit keeps "
              "the upper 16.\",");
    // Draft 2020-12 lets "$ref" stand beside other members, so the description and the shared
    // range both apply.
    lines.Add(indent + 2, "\"$ref\": \"#/$defs/" + std::string(WidthDef(field.width)) + "\"");
    lines.Add(indent, "}");
  } else {
    lines.Add(indent, key + Ref(EndsItsList(field, list) ? field.key : WidthDef(field.width)));
  }
  // The name follows its identifier as a property of its own. RowObject and QuestSchema collect
  // only field keys as required, so a dump without --names still validates.
  if (field.names != Names::None) {
    lines.Comma();
    lines.Add(indent, Quoted(NameKey(field.names)) + ": " + Ref("name"));
  }
}

template <class Record, std::size_t N>
void AddFields(Lines& lines, int indent, const std::array<Field<Record>, N>& fields, const ListShape* list) {
  for (std::size_t i = 0; i < N; ++i) {
    AddField(lines, indent, fields[i], list);
    // JSON allows no comma after the last member, so the caller decides whether something follows
    // the fields.
    if (i + 1 < N) lines.Comma();
  }
}

// The object of one row; `more` are members after its fields (an area's placements).
template <class Row, std::size_t N>
Lines RowObject(int indent, const ListOf<Row, N>& list, const Lines* more = nullptr,
                const std::vector<std::string>& moreKeys = {}) {
  // Holds only the members of the row's object; the braces around them are written by AddArray or
  // by the enclosing "items".
  Lines lines;
  lines.Add(indent, "\"type\": \"object\",");
  lines.Add(indent, "\"properties\": {");
  AddFields(lines, indent + 2, list.fields, &list);
  // A property passed in `more` becomes required only if its key is also in moreKeys, so the two
  // go together.
  if (more) {
    lines.Comma();
    lines.Append(*more);
  }
  lines.Add(indent, "},");
  // Each field is required because the schema describes a whole dump; edits may leave fields out
  // and are not held to this.
  std::vector<std::string> required;
  for (const auto& field : list.fields) required.push_back(field.key);
  required.insert(required.end(), moreKeys.begin(), moreKeys.end());
  AddRequired(lines, indent, required);
  lines.Add(indent, "\"additionalProperties\": false");
  return lines;
}

// "KEY": {an array of up to the list's capacity of `items`}.
void AddArray(Lines& lines, int indent, const char* key, const std::string& description, const std::string& size,
              const Lines& items) {
  lines.Add(indent, Quoted(key) + ": {");
  // An empty description leaves the member out, as for the spawns inside an area.
  if (!description.empty()) lines.Add(indent + 2, "\"description\": " + Quoted(description) + ",");
  lines.Add(indent + 2, "\"type\": \"array\", " + size + ",");
  lines.Add(indent + 2, "\"items\": {");
  // The items must have been built at indent + 4, one level below the "items" line.
  lines.Append(items);
  lines.Add(indent + 2, "}");
  lines.Add(indent, "}");
}

std::string MaxItems(int capacity) { return "\"maxItems\": " + std::to_string(capacity); }

std::string QuestSchema() {
  Lines lines;
  lines.Add(0, "{");
  lines.Add(2, "\"$schema\": \"https://json-schema.org/draft/2020-12/schema\",");
  lines.Add(2, "\"title\": \"ORBA2_QUEST quest\",");
  lines.Add(2,
            "\"description\": \"One quest as `orba2_questtool dump` prints it: one such object per line (JSON "
            "Lines), or indented with --pretty. The same keys, any subset of them, are the edits `orba2_questtool "
            "apply` takes; without FILE, apply takes such lines and edits the file and slot each names. Each value "
            "is what the quest's bytes hold, read the way the game reads that field; lists have the length the "
            "quest's data gives them, and an edit may make them longer or shorter up to the lengths given here "
            "(areas only shorter).\",");
  lines.Add(2, "\"type\": \"object\",");
  lines.Add(2, "\"properties\": {");
  lines.Add(4, "\"file\": {");
  lines.Add(6,
            "\"description\": \"The path given on the command line ('-' for standard input): the name itself "
            "where it is valid UTF-8, else {\\\"bytes\\\": HEX}, two lowercase hex digits for each byte of the name, "
            "which apply turns back into the very bytes. Not a field of the quest: apply with FILE skips it; apply "
            "without FILE edits this file.\",");
  lines.Add(6, "\"oneOf\": [{\"type\": \"string\"}, " + Ref("bytes") + "]");
  lines.Add(4, "},");
  lines.Add(4, "\"slot\": {");
  lines.Add(6,
            "\"description\": \"The slot of the save-data file the quest was read from (dump --slot N); absent "
            "for a QUE file. Not a field of the quest: apply with FILE skips it; apply without FILE edits this "
            "slot.\",");
  lines.Add(6, IntegerRange(1, 3));
  lines.Add(4, "},");
  // Null because the header is no list: none of its fields can be an end mark.
  AddFields(lines, 4, kHeaderFields, nullptr);
  lines.Comma();

  lines.Add(4, "\"texts\": {");
  lines.Add(6,
            "\"description\": \"The six quest texts as the block stores them: their UTF-8 bytes exactly (line "
            "breaks as LF), or {\\\"bytes\\\": HEX} where the bytes are not UTF-8; apply keeps a text given back "
            "as stored byte for byte.\",");
  lines.Add(6, "\"type\": \"object\",");
  lines.Add(6, "\"properties\": {");
  for (std::size_t slot = 0; slot < kTextKeys.size(); ++slot) {
    lines.Add(8, Quoted(kTextKeys[slot]) + ": {\"oneOf\": [{\"type\": \"string\"}, " + Ref("bytes") + "]}");
    if (slot + 1 < kTextKeys.size()) lines.Comma();
  }
  lines.Add(6, "},");
  AddRequired(lines, 6, std::vector<std::string>(kTextKeys.begin(), kTextKeys.end()));
  lines.Add(6, "\"additionalProperties\": false");
  lines.Add(4, "},");

  AddArray(lines, 4, kSupplyList.key, "The supply box: up to " + std::to_string(kSupplyList.capacity) + " rows.",
           MaxItems(kSupplyList.capacity), RowObject(8, kSupplyList));
  lines.Comma();

  // Rewards are an array of arrays. This buffer holds the members of the inner array, one group,
  // whose rows sit a level deeper at 10.
  Lines group;
  group.Add(8, "\"type\": \"array\", " + MaxItems(kRewardList.capacity) + ",");
  group.Add(8, "\"items\": {");
  group.Append(RowObject(10, kRewardList));
  group.Add(8, "}");
  AddArray(lines, 4, kRewardList.key,
           std::string("The ") + kNumberWords[kRewardGroups] + " reward groups, each up to " +
               std::to_string(kRewardList.capacity) + " rows.",
           "\"minItems\": " + std::to_string(kRewardGroups) + ", " + MaxItems(kRewardGroups), group);
  lines.Comma();

  AddArray(lines, 4, kLargeMonsterList.key,
           "The large monsters: up to " + std::to_string(kLargeMonsterList.capacity) + " rows, each with its own area.",
           MaxItems(kLargeMonsterList.capacity), RowObject(8, kLargeMonsterList));
  lines.Comma();

  // Built at 10, where RowObject(8) puts an area's properties, so the array lines up with the
  // area's own fields; its rows then start at 14.
  Lines spawns;
  AddArray(spawns, 10, kSpawnList.key, "", MaxItems(kSpawnList.capacity), RowObject(14, kSpawnList));
  AddArray(lines, 4, kAreaList.key,
           "The areas with small monsters: up to " + std::to_string(kAreaList.capacity) + ", each with up to " +
               std::to_string(kSpawnList.capacity) + " rows.",
           MaxItems(kAreaList.capacity), RowObject(8, kAreaList, &spawns, {kSpawnList.key}));
  lines.Comma();
  lines.Add(4, "\"extra\": {");
  lines.Add(6,
            "\"description\": \"The fields named in the user's field files (--fields; see "
            "schema/fields.schema.json), by name, where the quest leaves their bytes to them: a number, a text (a "
            "string, or {\\\"bytes\\\": HEX}) or {\\\"bytes\\\": HEX}. Absent without such fields; apply sets those "
            "given.\",");
  lines.Add(6, "\"type\": \"object\",");
  lines.Add(6, "\"additionalProperties\": {\"oneOf\": [{\"type\": \"integer\"}, {\"type\": \"string\"}, " +
                   Ref("bytes") + "]}");
  lines.Add(4, "}");
  lines.Add(2, "},");

  // "file", "slot" and "extra" stay out, as a dump can lack them: "slot" is absent for a QUE file
  // and "extra" without named fields.
  std::vector<std::string> required;
  for (const auto& field : kHeaderFields) required.push_back(field.key);
  for (const char* key : {"texts", kSupplyList.key, kRewardList.key, kLargeMonsterList.key, kAreaList.key})
    required.push_back(key);
  AddRequired(lines, 2, required);
  lines.Add(2, "\"additionalProperties\": false,");

  // These definitions are written by hand, while the references come from the field table. A new
  // width or a new end-mark field needs an entry here, which the second test checks.
  lines.Add(2, "\"$defs\": {");
  lines.Add(4, "\"bytes\": {");
  lines.Add(6, "\"description\": \"A name or a text whose bytes are not UTF-8: two lowercase hex digits a byte.\",");
  lines.Add(6, "\"type\": \"object\",");
  // The pattern takes whole pairs only, so "7" fails, while an empty string passes.
  lines.Add(6, "\"properties\": {\"bytes\": {\"type\": \"string\", \"pattern\": \"^([0-9a-f]{2})*$\"}},");
  lines.Add(6, "\"required\": [\"bytes\"],");
  lines.Add(6, "\"additionalProperties\": false");
  lines.Add(4, "},");
  lines.Add(4, "\"u8\": {" + IntegerRange(0, 0xFF) + "},");
  lines.Add(4, "\"u16\": {" + IntegerRange(0, 0xFFFF) + "},");
  lines.Add(4, "\"monsterId\": {");
  lines.Add(6,
            "\"description\": \"0..255; 255 is refused where the record's next byte is 0xFF, which would make the "
            "record the end mark of its list.\",");
  // The full byte range stays, because the refusal of 255 depends on a neighbouring byte that a
  // schema of the value alone cannot express.
  lines.Add(6, IntegerRange(0, 0xFF));
  lines.Add(4, "},");
  lines.Add(4, "\"probability\": {");
  lines.Add(6, "\"description\": \"" + std::to_string(kRewardList.end.value) +
                   " is the end mark of the reward list: a row holding it would end the list there.\",");
  // The end value itself is excluded: with an end mark of 65535 the highest probability is 65534.
  lines.Add(6, IntegerRange(0, kRewardList.end.value - 1));
  lines.Add(4, "},");
  lines.Add(4, "\"i32\": {" +
                   IntegerRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()) +
                   "},");
  lines.Add(4, "\"name\": {");
  lines.Add(6,
            "\"description\": \"Written by dump --names: the catalogue name of the identifier before it, null "
            "when the catalogue has none.\",");
  lines.Add(6, "\"type\": [\"string\", \"null\"]");
  lines.Add(4, "}");
  lines.Add(2, "}");
  lines.Add(0, "}");
  return lines.Text();
}

TEST(QuestSchemaFile, IsWrittenFromTheFieldTable) {
  const std::string schema = QuestSchema();
  // The variable only has to be set, whatever its value. The temporary stream is closed at the end
  // of this statement, so the read below sees the complete new file, and a failed write still
  // shows up as a difference.
  if (std::getenv("ORBA_UPDATE_DOCS")) std::ofstream(ORBA_QUEST_SCHEMA, std::ios::binary) << schema;
  EXPECT_EQ(ReadText(ORBA_QUEST_SCHEMA), schema)
      << "schema/quest.schema.json differs from the table: ORBA_UPDATE_DOCS=1 ctest -R questtool_schema_file_test";
}

// Each definition a field names is there, and each one is named.
TEST(QuestSchemaFile, EveryDefinitionIsUsed) {
  // Parsing throws on malformed text, so a misplaced comma from the helpers fails here too.
  const auto schema = nlohmann::json::parse(QuestSchema());
  std::set<std::string> used;
  // A std::function captured by reference, because the lambda has to call itself.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& value) {
    if (value.is_object()) {
      if (value.contains("$ref")) used.insert(value["$ref"].get<std::string>().substr(std::string("#/$defs/").size()));
      for (const auto& [key, member] : value.items()) walk(member);
    } else if (value.is_array()) {
      for (const auto& element : value) walk(element);
    }
  };
  // Only the properties are walked: a definition referred to solely from another definition would
  // count as unused.
  walk(schema["properties"]);
  std::set<std::string> defined;
  for (const auto& [key, member] : schema["$defs"].items()) defined.insert(key);
  // Equality checks both directions: a reference without a definition and a definition without a
  // reference each fail.
  EXPECT_EQ(used, defined);
}

}  // namespace
}  // namespace orba::fields
