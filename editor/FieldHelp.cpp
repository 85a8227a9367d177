/*
 * Composes the help of a field from two sources: the wording in kMeanings, found by shape, and the
 * range and byte position worked out from the field tables of the quest format. FieldHelpOf turns
 * the shape into a concrete path, parses it and has PlaceOf look up the offset, width and name
 * list, which RangeText and BytesText put into words. FieldToolTip gives the result as plain
 * lines, and FieldWhatsThis as HTML with the byte position added. A shape without help gives an
 * empty result all the way through.
 */
#include "editor/FieldHelp.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "editor/FieldCaptions.h"
#include "quest/FieldPath.h"
#include "quest/QuestFields.h"

namespace {

using orba::fields::Names;
using orba::fields::Part;
using orba::fields::Width;

// Covers just the strings marked in this file; captions arrive from ControlCaption already
// translated under their own context.
constexpr const char* kContext = "FieldHelp";

QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

struct Meaning {
  std::string_view shape;
  const char* meaning;
  // Null for a field that is a plain number, code or text; FieldHelpOf then leaves the unit empty
  // and its line is dropped.
  const char* unit = nullptr;
};

// One entry per field of the caption table (FieldCaptions.cpp).
constexpr Meaning kMeanings[] = {
    {"questNumber",
     QT_TRANSLATE_NOOP(
         "FieldHelp",
         "クエストの番号。保存のたびに、ブロックの終わりのクエストのファイル名 m?????.mi もこの番号から書き直されます。")},
    {"timeLimit", QT_TRANSLATE_NOOP("FieldHelp", "クエストの制限時間。"),
     QT_TRANSLATE_NOOP("FieldHelp", "分（ファイルには 1/30 秒単位、1 分 = 1800）")},
    {"contractFee", QT_TRANSLATE_NOOP("FieldHelp", "クエストを受けるときに払う契約金。")},
    {"rewardMoney", QT_TRANSLATE_NOOP("FieldHelp", "クエストを達成したときに受け取る報酬金。")},
    {"penaltyFee", QT_TRANSLATE_NOOP("FieldHelp", "クエストに失敗したときの罰則金。")},
    {"gPoint", QT_TRANSLATE_NOOP("FieldHelp", "クエストで得られるGポイント。")},
    {"starLevel", QT_TRANSLATE_NOOP("FieldHelp", "クエストのレベル。選択肢の 1〜8 がそのままコード 1〜8 です。")},
    {"place",
     QT_TRANSLATE_NOOP("FieldHelp", "クエストに表示する狩り場。表示だけに使う値で、コード 1〜26（26 は「なし」）。")},
    {"specialCondition", QT_TRANSLATE_NOOP("FieldHelp", "受注や参加の条件。コード 0〜17（0 は「なし」）。")},
    {"eventType",
     QT_TRANSLATE_NOOP("FieldHelp", "クエストの種別。コード 1、2、4、129、136（討伐、採集、狩猟、討伐、特殊）。")},
    {"texts.questName", QT_TRANSLATE_NOOP("FieldHelp", "クエストの名前。")},
    {"texts.successCondition", QT_TRANSLATE_NOOP("FieldHelp", "達成の条件として表示する文。")},
    {"texts.failureCondition", QT_TRANSLATE_NOOP("FieldHelp", "失敗の条件として表示する文。")},
    {"texts.request", QT_TRANSLATE_NOOP("FieldHelp", "依頼の内容の文。")},
    {"texts.mainMonsters", QT_TRANSLATE_NOOP("FieldHelp", "主なモンスターとして表示する文。")},
    {"texts.client", QT_TRANSLATE_NOOP("FieldHelp", "依頼主の名前。")},
    {"supply[].itemId",
     QT_TRANSLATE_NOOP(
         "FieldHelp",
         "クエストの始めに渡されるアイテム。アイテム 0 はリストの終わりの印で、その後の行は読まれません。")},
    {"supply[].count", QT_TRANSLATE_NOOP("FieldHelp", "渡される個数。")},
    {"rewards[][].probability",
     QT_TRANSLATE_NOOP(
         "FieldHelp",
         "この報酬グループからこの行のアイテムが選ばれる確率。グループの確率の合計は 100 にします。入力は 100 まで、65535 はリストの終わりの印です。"),
     QT_TRANSLATE_NOOP("FieldHelp", "%")},
    {"rewards[][].itemId", QT_TRANSLATE_NOOP("FieldHelp", "報酬のアイテム。")},
    {"rewards[][].count", QT_TRANSLATE_NOOP("FieldHelp", "報酬の個数。")},
    {"largeMonsters[].monsterId",
     QT_TRANSLATE_NOOP("FieldHelp", "出現する大型モンスター。65535 は出現リストの終わりの印です。")},
    {"largeMonsters[].count", QT_TRANSLATE_NOOP("FieldHelp", "出現する数。")},
    {"largeMonsters[].areaId", QT_TRANSLATE_NOOP("FieldHelp", "大型モンスターが出現するエリア（マップ）。")},
    {"largeMonsters[].special",
     QT_TRANSLATE_NOOP("FieldHelp", "出現のしかたを決めるゲームの特別な値。数のまま残します。")},
    {"largeMonsters[].x", QT_TRANSLATE_NOOP("FieldHelp", "出現位置のＸ座標（配置図の横方向、右が正）。"),
     QT_TRANSLATE_NOOP("FieldHelp", "ゲームの座標の単位")},
    {"largeMonsters[].y", QT_TRANSLATE_NOOP("FieldHelp", "出現位置のＹ座標（配置図の縦方向、下が正）。"),
     QT_TRANSLATE_NOOP("FieldHelp", "ゲームの座標の単位")},
    {"largeMonsters[].z", QT_TRANSLATE_NOOP("FieldHelp", "出現位置の高さ（Ｚ座標）。"),
     QT_TRANSLATE_NOOP("FieldHelp", "ゲームの座標の単位")},
    {"largeMonsters[].angle", QT_TRANSLATE_NOOP("FieldHelp", "出現したときの向き。"),
     QT_TRANSLATE_NOOP("FieldHelp", "ゲームの角度の値")},
    {"areas[].areaId",
     QT_TRANSLATE_NOOP(
         "FieldHelp", "この小型モンスターのグループが出現するエリア（マップ）。エリア 0 はマップ表の終わりの印です。")},
    {"areas[].spawns[].monsterId",
     QT_TRANSLATE_NOOP("FieldHelp", "出現する小型モンスター。65535 は出現リストの終わりの印です。")},
    {"areas[].spawns[].count", QT_TRANSLATE_NOOP("FieldHelp", "出現する数。")},
    {"areas[].spawns[].special",
     QT_TRANSLATE_NOOP("FieldHelp", "出現のしかたを決めるゲームの特別な値。数のまま残します。")},
    {"areas[].spawns[].x", QT_TRANSLATE_NOOP("FieldHelp", "出現位置のＸ座標（配置図の横方向、右が正）。"),
     QT_TRANSLATE_NOOP("FieldHelp", "ゲームの座標の単位")},
    {"areas[].spawns[].y", QT_TRANSLATE_NOOP("FieldHelp", "出現位置のＹ座標（配置図の縦方向、下が正）。"),
     QT_TRANSLATE_NOOP("FieldHelp", "ゲームの座標の単位")},
    {"areas[].spawns[].z", QT_TRANSLATE_NOOP("FieldHelp", "出現位置の高さ（Ｚ座標）。"),
     QT_TRANSLATE_NOOP("FieldHelp", "ゲームの座標の単位")},
    {"areas[].spawns[].angle",
     QT_TRANSLATE_NOOP("FieldHelp", "出現したときの向き。読むときは 32 ビット、書き込むのは下の 16 ビットだけです。"),
     QT_TRANSLATE_NOOP("FieldHelp", "ゲームの角度の値")},
};

const Meaning* MeaningOf(std::string_view shape) {
  // The match is exact, so a path with row indices such as "supply[2].count" finds nothing: the
  // help functions have to be given shapes.
  const auto found =
      std::find_if(std::begin(kMeanings), std::end(kMeanings), [&](const Meaning& m) { return m.shape == shape; });
  return found == std::end(kMeanings) ? nullptr : &*found;
}

// Where a number field lies: its offset (in the block, or in each entry of
// its list), its width, whose names it takes, and the list's entry size
// (0 for the header).
struct Place {
  std::size_t at = 0;
  Width width = Width::U8;
  Names names = Names::None;
  // BytesText tells a header field from a list field by this 0, and reads the list name below only
  // when it is not 0.
  std::size_t entrySize = 0;
  const char* list = nullptr;  // the list's name, untranslated
};

// A template because the tables are passed in with their own types; it needs entries that have
// key, at, width and names.
template <class Table>
std::optional<Place> Find(const Table& fields, const char* key, std::size_t entrySize, const char* list) {
  for (const auto& field : fields)
    if (std::string_view(field.key) == key) return Place{field.at, field.width, field.names, entrySize, list};
  return std::nullopt;
}

std::optional<Place> PlaceOf(const orba::fields::FieldPath& path) {
  using namespace orba::fields;
  // A path that names a row or a whole list has no single place, and Find must not be given a null
  // key.
  if (!path.key) return std::nullopt;
  switch (path.part) {
    case Part::Header: return Find(kHeaderFields, path.key, 0, nullptr);
    case Part::Supply:
      return Find(kSupplyList.fields, path.key, kSupplyList.entrySize, QT_TRANSLATE_NOOP("FieldHelp", "支給品リスト"));
    case Part::Rewards:
      return Find(kRewardList.fields, path.key, kRewardList.entrySize, QT_TRANSLATE_NOOP("FieldHelp", "報酬リスト"));
    case Part::LargeMonsters:
      return Find(kLargeMonsterList.fields, path.key, kLargeMonsterList.entrySize,
                  QT_TRANSLATE_NOOP("FieldHelp", "大型モンスターの出現リスト"));
    case Part::Areas:
      return Find(kAreaList.fields, path.key, kAreaList.entrySize, QT_TRANSLATE_NOOP("FieldHelp", "マップ表"));
    case Part::Spawns:
      return Find(kSpawnList.fields, path.key, kSpawnList.entrySize,
                  QT_TRANSLATE_NOOP("FieldHelp", "各エリアの小型モンスターの出現リスト"));
    // A text has no fixed offset and width of its own; FieldHelpOf words its range and bytes
    // without coming here.
    case Part::Text: break;
  }
  return std::nullopt;
}

// The C locale writes digits without group separators, so 65535 reads the same in both languages.
QString Number(std::int64_t value) { return QLocale(QLocale::C).toString(static_cast<qlonglong>(value)); }

// Gives what the stored width can hold. Narrower limits of single fields are told in the words of
// kMeanings, such as the 100 for a reward's probability.
QString RangeText(const Place& place) {
  QString range;
  switch (place.width) {
    case Width::U8: range = Tr(QT_TRANSLATE_NOOP("FieldHelp", "%1〜%2")).arg(0).arg(255); break;
    case Width::U16: range = Tr(QT_TRANSLATE_NOOP("FieldHelp", "%1〜%2")).arg(0).arg(Number(65535)); break;
    case Width::Minutes:
      // The file stores ticks in 32 bits while the field is edited in minutes, so the top is the
      // largest tick count divided down to whole minutes: with the 1800 ticks a minute of the help
      // text, 4294967295 / 1800 gives 2386092.
      range = Tr(QT_TRANSLATE_NOOP("FieldHelp", "%1〜%2"))
                  .arg(0)
                  .arg(Number(std::numeric_limits<std::uint32_t>::max() / orba::fields::kTicksPerMinute));
      break;
    case Width::I32:
      range =
          Tr(QT_TRANSLATE_NOOP("FieldHelp", "%1〜%2"))
              .arg(Number(std::numeric_limits<std::int32_t>::min()), Number(std::numeric_limits<std::int32_t>::max()));
      break;
    case Width::KeptUpper16:
      // Four bytes are read but just the lower two are written, so the range is that of 16 bits.
      range = Tr(QT_TRANSLATE_NOOP("FieldHelp", "%1〜%2（書き込むのは下の 16 ビット）")).arg(0).arg(Number(65535));
      break;
  }
  // Added after the numbers, so an item field of 16 bits gets its 0 to 65535 followed by the note
  // that the value is a number from the item list.
  switch (place.names) {
    case Names::None: break;
    case Names::Item: range += Tr(QT_TRANSLATE_NOOP("FieldHelp", "、アイテムの一覧の番号")); break;
    case Names::Area: range += Tr(QT_TRANSLATE_NOOP("FieldHelp", "、エリアの一覧の番号")); break;
    case Names::Monster: range += Tr(QT_TRANSLATE_NOOP("FieldHelp", "、モンスターの一覧の番号")); break;
  }
  return range;
}

QString WidthText(Width width) {
  switch (width) {
    case Width::U8: return Tr(QT_TRANSLATE_NOOP("FieldHelp", "1 バイト（u8）"));
    case Width::U16: return Tr(QT_TRANSLATE_NOOP("FieldHelp", "2 バイト（u16、下位バイトが先）"));
    case Width::Minutes: return Tr(QT_TRANSLATE_NOOP("FieldHelp", "4 バイト（u32、1/30 秒単位、下位バイトが先）"));
    case Width::I32: return Tr(QT_TRANSLATE_NOOP("FieldHelp", "4 バイト（i32、下位バイトが先）"));
    case Width::KeptUpper16:
      return Tr(QT_TRANSLATE_NOOP("FieldHelp", "4 バイト（i32 として読み、下の 2 バイトを書き込む）"));
  }
  // Reached just for a value outside the enumerators; a Width added without a case would give an
  // empty text here and no range numbers in RangeText.
  return {};
}

// Only the digits are put in upper case, so the prefix keeps its small x: 28 becomes "0x1C".
QString Hex(std::size_t value) { return QStringLiteral("0x") + QString::number(value, 16).toUpper(); }

QString BytesText(const Place& place) {
  if (place.entrySize == 0)
    return Tr(QT_TRANSLATE_NOOP("FieldHelp", "ブロックの %1 から %2")).arg(Hex(place.at), WidthText(place.width));
  // Each arg call fills the lowest markers still open, so the calls must stay in the order list,
  // entry size, offset, width. A field 4 bytes into entries of 8 is told as +0x4 of each row of 8
  // bytes.
  return Tr(QT_TRANSLATE_NOOP("FieldHelp", "%1 の各行（%2 バイト）の +%3 から %4"))
      .arg(Tr(place.list))
      .arg(place.entrySize)
      .arg(Hex(place.at), WidthText(place.width));
}

}  // namespace

FieldHelpText FieldHelpOf(std::string_view shape) {
  const Meaning* meaning = MeaningOf(shape);
  // The shape has to be in both tables: the wording comes from kMeanings and the caption from the
  // caption table. Callers recognise the empty result by its empty meaning.
  if (!meaning || !FieldControlOf(shape)) return {};
  FieldHelpText help;
  help.caption = ControlCaption(shape);
  help.meaning = Tr(meaning->meaning);
  if (meaning->unit) help.unit = Tr(meaning->unit);
  // A shape with its rows as row 0: "supply[0].count".
  std::string path(shape);
  // Every pair of brackets gets row 0 so that the path names a concrete field:
  // "areas[].spawns[].angle" becomes "areas[0].spawns[0].angle". The search goes on from the place
  // just replaced, where "[0]" no longer matches "[]", so the loop moves on and ends.
  for (std::size_t at = path.find("[]"); at != std::string::npos; at = path.find("[]", at)) path.replace(at, 2, "[0]");
  const auto parsed = orba::fields::ParseFieldPath(path);
  if (parsed && parsed->part == Part::Text) {
    help.range = Tr(QT_TRANSLATE_NOOP("FieldHelp", "このテキストの場所に入るバイト数まで（欄の横の「残り」）"));
    // The row of a text path is its slot. The entry is counted from 1 for the reader but the
    // offset from 0, so the first text is entry 1 at +0x0 and each later one lies one entry size
    // further on.
    help.bytes = Tr(QT_TRANSLATE_NOOP("FieldHelp", "テキスト表の項目 %1（+%2）が指す位置の、0 で終わる UTF-8 の文字列"))
                     .arg(parsed->row + 1)
                     .arg(Hex(orba::fields::kTextTableEntrySize * static_cast<std::size_t>(parsed->row)));
  } else if (const auto place = parsed ? PlaceOf(*parsed) : std::nullopt) {
    help.range = RangeText(*place);
    help.bytes = BytesText(*place);
  }
  // Range and bytes stay empty when the path does not parse or no table has its key; the functions
  // below then leave those lines out.
  return help;
}

QString FieldToolTip(std::string_view shape) {
  const FieldHelpText help = FieldHelpOf(shape);
  // A field without help gives an empty string, for which Qt shows no tooltip.
  if (help.meaning.isEmpty()) return {};
  QString text = help.meaning;
  // Unit and range are added just where they exist, so no label stands without a value. The byte
  // position is left to FieldWhatsThis.
  if (!help.unit.isEmpty()) text += u'\n' + Tr(QT_TRANSLATE_NOOP("FieldHelp", "単位: %1")).arg(help.unit);
  if (!help.range.isEmpty()) text += u'\n' + Tr(QT_TRANSLATE_NOOP("FieldHelp", "範囲: %1")).arg(help.range);
  return text;
}

QString FieldWhatsThis(std::string_view shape) {
  const FieldHelpText help = FieldHelpOf(shape);
  if (help.meaning.isEmpty()) return {};
  const auto line = [](const char* label, const QString& value) {
    // The value is escaped because the result is read as HTML; an empty one drops the whole line,
    // its break included.
    return value.isEmpty() ? QString() : QStringLiteral("<br>") + Tr(label).arg(value.toHtmlEscaped());
  };
  // Both texts go into one arg call, which fills the markers in a single pass, so a "%2" inside
  // the caption would not be taken for a marker. The labels are marked for translation here and
  // translated inside the lambda.
  return QStringLiteral("<b>%1</b><p>%2").arg(help.caption.toHtmlEscaped(), help.meaning.toHtmlEscaped()) +
         line(QT_TRANSLATE_NOOP("FieldHelp", "単位: %1"), help.unit) +
         line(QT_TRANSLATE_NOOP("FieldHelp", "範囲: %1"), help.range) +
         line(QT_TRANSLATE_NOOP("FieldHelp", "バイト: %1"), help.bytes) + QStringLiteral("</p>");
}
