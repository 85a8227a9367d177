// docs/FIELDS.md, the glossary of the fields, is written from the field
// table (quest/QuestFields.h) and the editor's captions (FieldCaptions.cpp):
// this test writes it again and compares. It also holds the two tables to
// each other (one control per field, one field per control), finds every
// control in the real window, every decoder and encoder it names in its
// source file and every test file it names in the tree.
//
// After a change of either table: ORBA_UPDATE_DOCS=1 ctest -R gui_fields_doc_test

#include <QApplication>
#include <QTest>
#include <QTranslator>
#include <QWidget>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/FieldCaptions.h"
#include "editor/FieldHelp.h"
#include "editor/Unit1.h"
#include "quest/QuestFields.h"

namespace {

namespace fs = std::filesystem;
using namespace orba::fields;

// The build passes in the root of the source tree, so the paths below do not depend on the
// directory the test is run from.
const fs::path kSource = ORBA_SOURCE_DIR;

// Reads in binary, so that line ends stay as they are and the comparison with the document is byte
// for byte. A file that cannot be opened gives an empty string, which then fails the caller's
// check.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One section of the glossary: a list of records (or the header) and the
// code that reads and writes it.
struct Section {
  // Becomes the section's heading in the document.
  const char* title;
  const char* located;  // where its records lie
  // "supply[]." and the key "itemId" give "supply[].itemId", the shape by which controls, help and
  // golden edits are looked up. It is empty for the header, whose fields have no parent.
  std::string prefix;   // the path of a field is prefix + key
  const char* decoder;
  const char* encoder;
  // Relative to the source root. The last test searches this file for both function names.
  const char* source;  // where both are defined
  std::vector<const char*> tests;
};

// The meaning the control's tooltip gives, in the window's English.
std::string EnglishMeaning(const std::string& shape) {
  // The translator is installed just for the one help lookup and removed again, so the captions
  // that Row fetches stay in the window's own language.
  QTranslator english;
  // If the translation is not built in, this placeholder lands in the text and the comparison with
  // the document shows it.
  if (!english.load(QStringLiteral(":/i18n/orba2_quest_en.qm"))) return "(no translation)";
  QCoreApplication::installTranslator(&english);
  FieldHelpText help = FieldHelpOf(shape);
  QCoreApplication::removeTranslator(&english);
  QString meaning = help.meaning;
  // The unit becomes a short sentence of its own after the meaning, and is left out for fields
  // without one.
  if (!help.unit.isEmpty()) meaning += QStringLiteral(" Unit: ") + help.unit + u'.';
  // A bare "|" would end the table cell in Markdown, so it is escaped.
  return meaning.replace(u'|', QStringLiteral("\\|")).toStdString();
}

// Gives both notations, so 80 is printed as "0x50 (80)".
std::string Hex(std::size_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%zX (%zu)", value, value);
  return text;
}

// The switch has no default, so a compiler that checks enum switches can point out a width added
// later.
const char* WidthText(Width width) {
  switch (width) {
    case Width::U8: return "u8";
    case Width::U16: return "u16";
    case Width::Minutes: return "u32 ticks, in minutes";
    case Width::I32: return "i32";
    case Width::KeptUpper16: return "i32, low half written";
  }
  return "";
}

// The golden edits (tests/golden/*.json) that set each field, by shape.
std::map<std::string, std::set<std::string>> GoldenEditsByField() {
  // Both containers are sorted, so the names come out in the same order whatever order the
  // directory is read in.
  std::map<std::string, std::set<std::string>> edits;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const nlohmann::json&, const std::string&, const std::string&)> walk =
      [&](const nlohmann::json& value, const std::string& shape, const std::string& edit) {
        if (value.is_object()) {
          // Joins the keys with dots, without one before the first: {"supply": [{"itemId": 5}]}
          // ends up as "supply[].itemId".
          for (const auto& [key, member] : value.items()) walk(member, shape.empty() ? key : shape + "." + key, edit);
        } else if (value.is_array()) {
          // Elements share one "[]", so edits of different rows count for the same field. An empty
          // array records nothing.
          for (const auto& element : value) walk(element, shape + "[]", edit);
        } else {
          edits[shape].insert(edit);
        }
      };
  for (const auto& entry : fs::directory_iterator(kSource / "tests/golden")) {
    // The expected bytes lie beside the edits with another extension and are passed over.
    if (entry.path().extension() != ".json") continue;
    const std::string edit = entry.path().stem().string();
    const auto document = nlohmann::json::parse(ReadText(entry.path()));
    // A golden edit comes in two forms: an object shaped like the dump, whose leaves are the
    // edited fields, or an array of patch operations.
    if (!document.is_array()) {
      walk(document, "", edit);
      continue;
    }
    for (const auto& operation : document) {  // a JSON Patch: "/supply/1/itemId" is supply[].itemId
      std::string shape;
      std::string pointer = operation["path"].get<std::string>();
      // Starts after the leading slash. For "/supply/1/itemId" the shape grows from "supply" to
      // "supply[]" and then to "supply[].itemId".
      for (std::size_t at = 1; at <= pointer.size();) {
        // After the last slash find gives npos, which min turns into the end of the text. The next
        // start is then past the end and the loop stops.
        const std::size_t end = std::min(pointer.find('/', at), pointer.size());
        const std::string token = pointer.substr(at, end - at);
        // A token made only of digits is taken as a row's index.
        const bool index = !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
        shape += index ? "[]" : (shape.empty() ? "" : ".") + token;
        at = end + 1;
      }
      // Only the path is recorded. The operation's value is not walked.
      edits[shape].insert(edit);
    }
  }
  return edits;
}

// Gathers the document in three separate buffers, for the field sections, the links and the lists,
// and Text joins them between fixed passages. Calls that add links and lists may therefore be
// mixed freely, while the rows of a section must directly follow its Open. Only fields added
// through Row enter shapes_, the record that the control checks use.
class Glossary {
 public:
  // The template takes any record's field table, since only the key, offset and width are read.
  // inBlock tells whether the offsets count from the start of the block, or from the record and so
  // get a "+".
  template <class Record, std::size_t N>
  void Add(const Section& section, const std::array<Field<Record>, N>& table, bool inBlock) {
    Open(section);
    for (const auto& field : table)
      Row(section.prefix + field.key, (inBlock ? "" : "+") + Hex(field.at), WidthText(field.width));
  }

  void AddTexts(const Section& section) {
    Open(section);
    // The slot's position in kTextKeys gives its entry's offset in the text table, so the order of
    // the keys matters.
    for (std::size_t slot = 0; slot < kTextKeys.size(); ++slot) {
      Row(section.prefix + kTextKeys[slot], "text table +" + Hex(kTextTableEntrySize * slot), "UTF-8, zero-terminated");
    }
  }

  // Works like Add, but a link is not an edited field: it gets no control, caption or meaning, and
  // is not put into shapes_.
  template <class Record, std::size_t N>
  void AddLinks(const char* record, const std::array<Field<Record>, N>& table, bool inBlock) {
    for (const auto& field : table)
      AddLink(record, std::string("`") + field.key + "`", (inBlock ? "" : "+") + Hex(field.at), WidthText(field.width));
  }

  // One row of the lists' table, from the list's descriptor.
  void AddList(const char* name, const ListShape& list) {
    const std::string at = "+" + Hex(list.link.at);
    std::string link;
    // The source of a list's offset decides the wording. For HeaderPointer the header leads to a
    // second place that holds the offset, so one more step is named.
    switch (list.link.from) {
      case LinkFrom::Header: link = "header " + at; break;
      case LinkFrom::HeaderPointer: link = "the u16 that header " + at + " leads to"; break;
      case LinkFrom::RewardGroupEntry: link = "reward-group entry " + at; break;
      case LinkFrom::MonsterHeader: link = "large-monster header or area entry " + at; break;
    }
    // For a list ended by a zero u16 at the start of an entry this reads "0x0 (0), u16 at +0x0
    // (0)".
    std::string end =
        Hex(static_cast<std::size_t>(list.end.value)) + ", " + WidthText(list.end.width) + " at +" + Hex(list.end.at);
    // Added for lists where a row itself may take the end value, which cuts the list off at that
    // row.
    if (list.end.shortens) end += ", a value a row may take to shorten the list";
    // A list without a JSON key gets an empty cell, so the row keeps its six columns.
    lists_ += "| " + std::string(name) + " | " + (list.key ? "`" + std::string(list.key) + "`" : "") + " | " + link +
              " | " + std::to_string(list.entrySize) + " | " + std::to_string(list.capacity) + " | " + end + " |\n";
  }

  // Takes ready-made texts, so that entries which stand in no field table can be listed as well.
  // Rows appear in the order of the calls.
  void AddLink(const char* record, const std::string& name, const std::string& offset, const std::string& width) {
    links_ += "| " + std::string(record) + " | " + name + " | " + offset + " | " + width + " |\n";
  }

  // Puts the document together without changing the buffers. The fixed passages are part of the
  // comparison, so a change of wording here needs the document written again too.
  std::string Text() const {
    std::string text =
        "# Fields of a quest\n\n"
        "One quest is a block of 26,640 bytes. This glossary lists every field the programs read and write:\n"
        "where it lies, how it is stored, the code that decodes and encodes it, the editor's control and\n"
        "caption for it, what it means (as its tooltip says), its JSON path in `orba2_questtool`'s dump (`[]`\n"
        "stands for a row's index) and the tests that cover it.\n\n"
        "It is written from the field table, `quest/QuestFields.h`, and the editor's captions and help,\n"
        "`editor/FieldCaptions.cpp` and `editor/FieldHelp.cpp`, by `tests/gui/FieldsDocTest.cpp`, which fails when this file differs;\n"
        "`ORBA_UPDATE_DOCS=1 ctest -R gui_fields_doc_test` writes it again. Every field is also covered by\n"
        "the JSON tests (`tests/tools/QuestJsonTest.cpp`), the change description\n"
        "(`tests/codec/QuestChangesTest.cpp`), the stored-value check (`tests/codec/StoredValuesTest.cpp`),\n"
        "the sweeps over every byte and length of the block (`tests/faults/ByteSweepTest.cpp`) and the\n"
        "table's own checks (`tests/quest/QuestFieldsTest.cpp`). The golden edits are `tests/golden/NAME.json`,\n"
        "applied to `samples/`, with the bytes they change in `tests/golden/NAME.golden`.\n\n"
        "Widths: `u8`, `u16` and `i32` are little-endian; a value past 0..65535 goes into a `u16` as its low\n"
        "byte, then the low byte of value / 256 (-1 as FF 00). The time limit is a `u32` of 1/30 s ticks,\n"
        "shown in whole minutes (ticks / 1800). A small monster's angle is read as an `i32` and only its low\n"
        "half is written back.\n";
    text += body_;
    // The entry sizes come from the constants the decoder's tables declare, so this sentence
    // follows them when they change.
    text +=
        "\n## Links and tables\n\nNot edited: where the decoder finds the sections, and what ends them. Offsets "
        "with `+` are inside their record. Entry sizes: supply " +
        std::to_string(kSupplyEntrySize) + ", reward-group " + std::to_string(kRewardTableEntrySize) + ", reward " +
        std::to_string(kRewardEntrySize) + ", large-monster header " + std::to_string(kLargeHeaderSize) + ", area " +
        std::to_string(kAreaEntrySize) + ", identifier " + std::to_string(kIdEntrySize) + ", spawn record " +
        std::to_string(kSpawnRecordSize) + " bytes.\n\n| record | name | offset | width |\n|---|---|---|---|\n" +
        links_;
    text +=
        "\n## Lists\n\nEach list as its descriptor beside the fields declares it: where its offset comes from,\n"
        "the size and number of its entries, and the entry after its last row that ends it (none after\n"
        "a list read to its capacity).\n\n| list | JSON key | offset from | entry size | capacity | ended by |\n"
        "|---|---|---|---|---|---|\n" +
        lists_;
    return text;
  }

 private:
  // Writes the heading, the introduction and the table's header line. It leaves the table open at
  // the end of body_, where Row appends.
  void Open(const Section& section) {
    body_ += "\n## " + std::string(section.title) + "\n\n" + section.located + "\n\nDecoded by `" + section.decoder +
             "`, encoded by `" + section.encoder + "` (`" + section.source + "`). Tested in";
    for (const char* test : section.tests) body_ += std::string(" `") + test + "`";
    body_ +=
        ".\n\n| JSON path | offset | width | control | caption | meaning | golden edits |\n|---|---|---|---|---|---|---|\n";
  }

  // Looks the shape up in the control table, the help and the golden edits, and writes one line of
  // seven cells.
  void Row(const std::string& shape, const std::string& offset, const char* width) {
    // Null for a field without a control. The row is still written, and
    // everyFieldHasOneControlAndEveryControlOneField reports the gap.
    const FieldControl* control = FieldControlOf(shape);
    std::string golden;
    // A field that no golden edit sets gets an empty set from the map, and so an empty cell.
    for (const std::string& edit : golden_[shape]) golden += (golden.empty() ? "" : ", ") + edit;
    // Without a control the separator alone is written, which keeps the control and caption cells
    // present but empty.
    body_ += "| `" + shape + "` | " + offset + " | " + width + " | " +
             (control ? "`" + std::string(control->control) + "` | " + ControlCaption(shape).toStdString() : " | ") +
             " | " + EnglishMeaning(shape) + " | " + golden + " |\n";
    // Recorded even when the shape is already there, so that a test can find duplicates by
    // counting.
    shapes_.push_back(shape);
  }

  // Filled when a Glossary is made, so the golden files are read before the first row is added.
  std::map<std::string, std::set<std::string>> golden_ = GoldenEditsByField();
  std::string body_;
  std::string links_;
  std::string lists_;

 public:
  // Open to the tests, which hold it against the control table.
  std::vector<std::string> shapes_;  // every field listed
};

// MakeGlossary picks these by position, so a section that is moved or inserted needs its indexes
// changed there as well. The paths and function names are checked against the tree by the last
// test, the descriptions in words only by the comparison with the document.
const std::vector<Section> kSections = {
    {"Header",
     "At fixed offsets of the block.",
     "",
     "DecodeBasicData",
     "EncodeBasicData",
     "codec/QuestCodec.cpp",
     {"tests/codec/QuestCodecTest.cpp", "tests/gui/MainWindowCommandsTest.cpp"}},
    {"Texts",
     "Six texts, each at the offset its entry of the text table gives (the header's `textTablePointer` "
     "leads to a u16 that holds the table's offset). A changed text takes at most its room: its bytes as "
     "read, and the zero bytes after them that nothing else uses.",
     "texts.",
     "DecodeQuestText",
     "EncodeQuestTextBytes",
     "quest/QuestText.cpp",
     {"tests/quest/QuestTextTest.cpp", "tests/codec/TextRoomsTest.cpp", "tests/gui/TextRoomTest.cpp"}},
    {"Supply list",
     "Up to 30 entries of 4 bytes from the header's `supplyOffset`; item 0 ends the list.",
     "supply[].",
     "DecodeSupplyList",
     "EncodeSupplyList",
     "sections/SupplyList.cpp",
     {"tests/sections/ItemListsTest.cpp", "tests/gui/ItemPagesTest.cpp"}},
    {"Reward lists",
     "Seven lists, one per entry of the reward-group table (8-byte entries from the header's "
     "`rewardTableOffset`), of up to 15 entries of 6 bytes; probability 0xFFFF ends a list.",
     "rewards[][].",
     "DecodeRewardLists",
     "EncodeRewardLists",
     "sections/RewardLists.cpp",
     {"tests/sections/ItemListsTest.cpp", "tests/gui/ItemPagesTest.cpp"}},
    {"Large monsters",
     "Up to 20 spawn records of 60 bytes from the spawn list of the large-monster header (at "
     "the header's `largeMonsterHeaderOffset`); 0xFFFF in a record's first two bytes ends the list.",
     "largeMonsters[].",
     "DecodeLargeMonsterSection",
     "EncodeLargeMonsterSection",
     "sections/SpawnLists.cpp",
     {"tests/sections/SpawnListsTest.cpp", "tests/gui/MonsterPagesTest.cpp"}},
    {"Areas",
     "Up to 15 entries of 16 bytes of the map table (the header's `mapTablePointer` leads to a u16 that "
     "holds its offset); area 0 ends the table.",
     "areas[].",
     "DecodeSmallMonsterSections",
     "EncodeSmallMonsterSections",
     "sections/SpawnLists.cpp",
     {"tests/sections/SpawnListsTest.cpp", "tests/gui/MonsterPagesTest.cpp"}},
    {"Small monsters",
     "Up to 20 spawn records of 60 bytes from the spawn list of each area entry, ended like the "
     "large monsters' list.",
     "areas[].spawns[].",
     "DecodeSmallMonsterSections",
     "EncodeSmallMonsterSections",
     "sections/SpawnLists.cpp",
     {"tests/sections/SpawnListsTest.cpp", "tests/gui/MonsterPagesTest.cpp"}},
};

// Pairs each section with its field table, and the calls set the order of the document. Each test
// that needs the glossary builds its own.
Glossary MakeGlossary() {
  Glossary glossary;
  // Only the header's fields and links lie at fixed offsets of the block, hence true here and
  // false for the records that follow.
  glossary.Add(kSections[0], kHeaderFields, true);
  glossary.AddTexts(kSections[1]);
  glossary.Add(kSections[2], kSupplyFields, false);
  glossary.Add(kSections[3], kRewardFields, false);
  glossary.Add(kSections[4], kLargeMonsterFields, false);
  glossary.Add(kSections[5], kAreaFields, false);
  glossary.Add(kSections[6], kSmallMonsterFields, false);
  glossary.AddLinks("header", kHeaderLinks, true);
  glossary.AddLinks("large-monster header, area entry", kMonsterBlockLinks, false);
  // These marks and links are plain constants beside the field tables, so they are added one by
  // one.
  glossary.AddLink("large-monster header", "present (0: no large monsters)", "+" + Hex(kLargeHeaderPresentAt), "u8");
  // Stands for the whole table with a formula, since the entries differ only by their slot.
  glossary.AddLink("text table", "text offset, by slot", "+" + Hex(kTextTableEntrySize) + " x slot", "u16");
  glossary.AddLink("reward-group entry", "end mark (0xFFFF)", "+" + Hex(kRewardTableEndAt), "u16");
  glossary.AddLink("reward-group entry", "list offset", "+" + Hex(kRewardListLinkAt), "u16");
  glossary.AddLink("spawn record", "end mark (0xFFFF)", "+" + Hex(kSpawnEndMarkAt), "u16");
  glossary.AddLink("identifier entry", "monster (end mark 0xFFFF)", "+" + Hex(kIdEntryMonsterAt), "u8 (u16)");
  glossary.AddList("supply list", kSupplyList);
  glossary.AddList("reward-group table", kRewardGroupTable);
  glossary.AddList("reward list, per group", kRewardList);
  glossary.AddList("large monsters", kLargeMonsterList);
  glossary.AddList("map table (areas)", kAreaList);
  glossary.AddList("small monsters, per area", kSpawnList);
  glossary.AddList("identifier list, beside each spawn list", kIdList);
  // Lands at the end of the links' table although lists were added before it. Its offset has no
  // "+" because it counts from the start of the block.
  glossary.AddLink("block", "quest file name, m + five digits of questNumber + .mi", Hex(kQuestFileNameAt),
                   std::to_string(kQuestFileNameSize) + " bytes");
  return glossary;
}

}  // namespace

// Compares the generated text with the document, then checks what the text relies on: that fields
// and controls match one to one, that the window has the controls, and that the named functions
// and test files exist. The checks need no set-up of their own and do not depend on each other's
// order.
class FieldsDocTest : public QObject {
  Q_OBJECT

 private slots:
  void fieldsMdIsWrittenFromTheTables() {
    const std::string text = MakeGlossary().Text();
    const fs::path doc = kSource / "docs/FIELDS.md";
    // The temporary stream is closed at the end of this statement, so the read below sees the
    // complete new file. Binary mode keeps line ends the same on every platform.
    if (qEnvironmentVariableIsSet("ORBA_UPDATE_DOCS")) std::ofstream(doc, std::ios::binary) << text;
    QVERIFY2(ReadText(doc) == text,
             "docs/FIELDS.md differs from the tables: ORBA_UPDATE_DOCS=1 ctest -R gui_fields_doc_test");
  }

  void everyFieldHasOneControlAndEveryControlOneField() {
    const Glossary glossary = MakeGlossary();
    std::set<std::string> fields(glossary.shapes_.begin(), glossary.shapes_.end());
    // The set drops repeats, so equal sizes mean that no field is listed twice.
    QCOMPARE(fields.size(), glossary.shapes_.size());
    std::set<std::string> controlled;
    for (const FieldControl& control : FieldControls()) {
      // Fails for a control whose shape is not a field of the tables.
      QVERIFY2(fields.count(std::string(control.shape)), control.control);
      // insert reports false for a shape already seen, which means a second control for the same
      // field.
      QVERIFY2(controlled.insert(std::string(control.shape)).second, control.control);
    }
    // The loop has shown that controls name only known fields. Equality adds the other direction:
    // no field is left without a control.
    QCOMPARE(controlled, fields);
  }

  void everyControlIsInTheWindow() {
    TForm1 form;
    // Pages must be built before the search by object name can find the controls on them.
    form.BuildAllPages();
    for (const FieldControl& control : FieldControls())
      QVERIFY2(form.findChild<QWidget*>(control.control) != nullptr, control.control);
  }

  void everyDecoderEncoderAndTestNamedExists() {
    for (const Section& section : kSections) {
      const std::string source = ReadText(kSource / section.source);
      for (const char* function : {section.decoder, section.encoder})
        QVERIFY2(source.find(std::string(" ") + function + "(") != std::string::npos, function);
      for (const char* test : section.tests) QVERIFY2(fs::exists(kSource / test), test);
    }
  }
};

QTEST_MAIN(FieldsDocTest)
#include "FieldsDocTest.moc"
