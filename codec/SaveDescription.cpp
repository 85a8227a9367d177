#include "codec/SaveDescription.h"

#include <algorithm>
#include <set>

#include "codec/BlockLayout.h"
#include "codec/NewRows.h"
#include "codec/QuestCodec.h"
#include "quest/FieldPath.h"
#include "quest/QuestFields.h"
#include "quest/QuestText.h"
#include "quest/QuestWalk.h"

namespace orba {
namespace {

using namespace fields;

// The file-name field's bytes as text: ASCII as it is, any other byte as
// the character of the same number, so the text is valid UTF-8 whatever the
// block holds (control characters are escaped where it is printed).
std::string FileNameText(const QuestImage& image) {
  std::string text;
  for (std::size_t i = kQuestFileNameAt; i < kQuestFileNameAt + kQuestFileNameSize; ++i) {
    const std::uint8_t byte = image[i];
    if (byte < 0x80) {
      text += static_cast<char>(byte);
    } else {
      text += static_cast<char>(0xC0 | byte >> 6);
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

QuestModel Decoded(const QuestImage& image) {
  QuestModel model;
  DecodeQuestImage(image, model);
  return model;
}

// The value of a row that ends its list on the next read of `saved`, and
// the field that holds it: the end mark itself, or (a spawn record) its low
// byte, the monster identifier, where the record's next byte is the high one.
template <class Row, std::size_t N>
struct EndValue {
  const Field<Row>* field = nullptr;
  std::int64_t value = 0;

  explicit EndValue(const ListOf<Row, N>& list) {
    for (const auto& f : list.fields)
      if (f.at == list.end.at) field = &f;
    partial = field && field->width != list.end.width;
    value = partial ? list.end.value & 0xFF : list.end.value;
  }

  bool Ends(const QuestImage& saved, const Row& row, std::size_t at) const {
    if (!field || field->Get(row) != value) return false;
    return !partial || (Fits(at, 2) && ReadU8(saved, at + 1) == kEndMark >> 8);
  }

  bool partial = false;
};

// The first row the edited quest holds whose value makes the next read stop
// there; -1 when none does.
template <class Row, std::size_t N, class Rows>
int FirstEnd(const QuestImage& saved, const ListOf<Row, N>& list, const EndValue<Row, N>& end, const Rows& rows) {
  for (int i = 0; i < rows.Held(); ++i)
    if (end.Ends(saved, rows.rows[static_cast<std::size_t>(i)], EntryAt(list, rows.offset, i) + list.end.at)) return i;
  return -1;
}

// The rows and areas one quest holds and the other does not, named as such;
// both models are then cut to the rows they share, so that a comparison of
// their fields sees only rows read on both sides.
void CompareRowCounts(const QuestImage& saved, QuestModel& edited, QuestModel& reread,
                      std::vector<CollateralChange>& out) {
  ForEachList(
      [&](const auto& list, FieldPath path, auto editedRows, auto rereadRows) {
        const EndValue end(list);
        const int held = editedRows.Held();
        const int back = rereadRows.Held();
        const int first = FirstEnd(saved, list, end, editedRows);
        for (int i = back; i < held; ++i) {
          path.row = i;
          CollateralChange change{CollateralKind::NotRead, ToString(path), {}, {}, {}, {}};
          if (first >= 0 && first <= i) {
            change.kind = CollateralKind::ListEnded;
            change.endedBy = ToString(FieldPath{path.part, path.outer, first, end.field->key});
            change.expected = end.value;
          }
          out.push_back(std::move(change));
        }
        for (int i = held; i < back; ++i) {
          path.row = i;
          out.push_back({CollateralKind::NewlyRead, ToString(path), {}, {}, {}, {}});
        }
        if (editedRows.count && rereadRows.count) *editedRows.count = *rereadRows.count = std::min(held, back);
      },
      edited, reread);
}

// A zero byte ends a text on the next read, so only the bytes before it count.
std::string_view UpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// An edited text comes back when its stored bytes do: its display form may
// not (a character cp932 lacks is stored as "?", and reads back so).
bool TextComesBack(const QuestModel& reread, const QuestImage& saved, const std::string& editedText, int slot) {
  const std::string bytes = EncodeQuestTextBytes(editedText);
  const auto stored = ImageTextAt(saved, TextOffsets(reread)[slot]);
  return stored && *stored == UpToNul(bytes);
}

void CompareTexts(const QuestImage& saved, const QuestModel& reread, const QuestTexts& loadedTexts,
                  const QuestTexts& editedTexts, std::vector<CollateralChange>& out) {
  for (int slot = 0; slot < kTextCount; ++slot) {
    const std::string& text = editedTexts[slot];
    const std::string& back = reread.loadedTexts[slot];
    const bool edited = text != loadedTexts[slot];
    if (edited ? TextComesBack(reread, saved, text, slot) : text == back) continue;
    out.push_back({edited ? CollateralKind::Lost : CollateralKind::ReadsOtherwise,
                   TextPath(slot),
                   DisplayTextToUtf8(text),
                   DisplayTextToUtf8(back),
                   {},
                   {}});
  }
}

bool HasLargeMonsterSection(const QuestImage& image, const QuestModel& model) {
  const auto header = static_cast<std::size_t>(model.largeMonsterHeaderOffset);
  return Fits(header, kLargeHeaderSize) && ReadU8(image, header + kLargeHeaderPresentAt) != 0;
}

// Where the list of `rows` lies, nothing where the block holds none: the
// large-monster section has a presence byte, a reward group without a list
// links offset 0, an area's placements are there while the area is.
template <class Rows>
ChangeValue ListWhere(const fields::ListShape& list, const QuestImage& image, const QuestModel& model,
                      const Rows& rows) {
  const bool present = &list == &fields::kLargeMonsterList ? HasLargeMonsterSection(image, model)
                       : &list == &fields::kRewardList     ? rows.offset != 0
                                                           : rows.count != nullptr;
  return present ? ChangeValue(std::int64_t{rows.offset}) : ChangeValue();
}

// The sections and lists that appear, disappear or move: the large-monster
// section, each reward group's list (the table's end mark, its link) and the
// placements of each area both models hold (a link of its area entry).
// Lists linked from the header (supply, the map table) move only by an edit
// of the header, told as such; rows and areas that come or go are named row
// by row.
void CompareSections(const QuestImage& image, const QuestImage& saved, const QuestModel& expected,
                     const QuestModel& reread, std::vector<CollateralChange>& out) {
  fields::ForEachList(
      [&](const fields::ListShape& list, const fields::FieldPath& path, const auto& before, const auto& after) {
        const fields::LinkFrom from = list.link.from;
        if (from == fields::LinkFrom::Header || from == fields::LinkFrom::HeaderPointer) return;
        if (&list == &fields::kSpawnList && (!before.count || !after.count)) return;
        ChangeValue was = ListWhere(list, image, expected, before);
        ChangeValue is = ListWhere(list, saved, reread, after);
        if (was == is) return;
        // An area's placements are named by their area.
        const fields::FieldPath named =
            &list == &fields::kSpawnList ? fields::FieldPath{fields::Part::Areas, -1, path.outer} : path;
        out.push_back({CollateralKind::SectionChanged, fields::ToString(named), std::move(was), std::move(is), {}, {}});
      },
      expected, reread);
}

std::vector<CollateralChange> FindCollateral(const QuestImage& image, const QuestImage& saved,
                                             const QuestTexts& loadedTexts, const QuestModel& edited,
                                             const QuestTexts& editedTexts, const SaveDescription& description) {
  std::vector<CollateralChange> collateral;
  QuestModel expected = edited;
  QuestModel reread = Decoded(saved);
  CompareSections(image, saved, expected, reread, collateral);
  CompareTexts(saved, reread, loadedTexts, editedTexts, collateral);
  CompareRowCounts(saved, expected, reread, collateral);

  std::set<std::string> editedPaths, notAsGiven;
  for (const QuestChange& edit : description.edits) editedPaths.insert(edit.path);
  // A value the block cannot hold as given is told on its own.
  for (const Error& problem : description.notAsGiven) notAsGiven.insert(problem.path);
  const QuestTexts noTexts{};
  for (QuestChange& difference : DescribeQuestChanges(expected, noTexts, reread, noTexts)) {
    if (notAsGiven.count(difference.path)) continue;
    const CollateralKind kind =
        editedPaths.count(difference.path) ? CollateralKind::Lost : CollateralKind::ReadsOtherwise;
    collateral.push_back(
        {kind, std::move(difference.path), std::move(difference.before), std::move(difference.after), {}, {}});
  }
  return collateral;
}

}  // namespace

bool IsFormatListEnd(const CollateralChange& change) {
  if (change.kind != CollateralKind::ListEnded) return false;
  const auto endedBy = ParseFieldPath(change.endedBy);
  const ListShape* list = endedBy ? ListShapeOf(endedBy->part) : nullptr;
  return list && list->end.shortens;
}

std::vector<CollateralChange> RefusedCollateral(const std::vector<CollateralChange>& collateral) {
  std::vector<CollateralChange> refused;
  for (const CollateralChange& change : collateral)
    if (!IsFormatListEnd(change)) refused.push_back(change);
  return refused;
}

SaveDescription DescribeSave(const QuestImage& image, const QuestModel& loaded, const QuestTexts& loadedTexts,
                             const QuestModel& edited, const QuestTexts& editedTexts, const QuestImage* asLoaded,
                             const UserBytes* userBytes) {
  SaveDescription description;
  description.saved = image;
  description.textError = EncodeQuestEdits(description.saved, loaded, loadedTexts, edited, editedTexts, asLoaded);
  if (description.textError) return description;
  // Only the named fields write unknown bytes: the layouts are taken only then.
  if (userBytes && !userBytes->empty()) {
    for (const auto& [offset, bytes] : *userBytes) {
      if (offset + bytes.size() <= kQuestImageSize)
        std::copy(bytes.begin(), bytes.end(), description.saved.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    description.unknownBytes = UnknownBytesChanged(image, loaded, description.saved, edited);
  }
  description.edits = DescribeQuestChanges(loaded, loadedTexts, edited, editedTexts);
  description.changes = DescribeBlockChanges(image, description.saved);
  description.notAsGiven = CheckStoredValues(image, edited);
  // The identifier lists a save writes follow the rows (WithIdentifierLists).
  const QuestModel followed = WithIdentifierLists(loaded, edited);
  description.collateral = FindCollateral(image, description.saved, loadedTexts, followed, editedTexts, description);
  for (RowOverlap& overlap : IdentifiersOverStructures(image, loaded, followed)) {
    description.collateral.push_back(
        {CollateralKind::WrittenOver, std::move(overlap.row), {}, {}, {}, std::move(overlap.structure)});
  }
  return description;
}

std::vector<UnknownBytesChange> UnknownBytesChanged(const QuestImage& image, const QuestModel& loaded,
                                                    const QuestImage& saved, const QuestModel& edited) {
  // A byte is unknown where neither block's layout gives it an owner.
  const std::vector<std::uint8_t> ownedBefore = OwnedBytes(image, loaded);
  const std::vector<std::uint8_t> ownedAfter = OwnedBytes(saved, edited);
  std::vector<UnknownBytesChange> runs;
  for (std::size_t i = 0; i < kQuestImageSize; ++i) {
    if (ownedBefore[i] || ownedAfter[i] || image[i] == saved[i]) continue;
    if (runs.empty() || runs.back().offset + runs.back().before.size() != i) runs.push_back({i, {}, {}});
    runs.back().before.push_back(image[i]);
    runs.back().after.push_back(saved[i]);
  }
  return runs;
}

std::vector<QuestChange> DescribeBlockChanges(const QuestImage& before, const QuestImage& after) {
  const QuestModel a = Decoded(before);
  const QuestModel b = Decoded(after);
  // Texts by the bytes each block stores, shown as stored: two texts the
  // display's code page shows alike ("é" and "ü" both as "?") differ.
  std::vector<QuestChange> changes = DescribeQuestChanges(a, a.loadedTexts, b, a.loadedTexts);
  std::vector<QuestChange> texts;
  const auto offsetsA = TextOffsets(a), offsetsB = TextOffsets(b);
  for (int slot = 0; slot < kTextCount; ++slot) {
    const std::string old(ImageTextAt(before, offsetsA[slot]).value_or(""));
    const std::string now(ImageTextAt(after, offsetsB[slot]).value_or(""));
    if (old != now) texts.push_back({fields::TextPath(slot), old, now, {}, {}});
  }
  // After the header's fields, as DescribeQuestChanges orders them.
  const auto lists = std::find_if(changes.begin(), changes.end(), [](const QuestChange& change) {
    return change.path.find_first_of(".[") != std::string::npos;
  });
  changes.insert(lists, texts.begin(), texts.end());
  const std::string oldName = FileNameText(before), newName = FileNameText(after);
  if (oldName != newName) changes.push_back({kFileNameKey, oldName, newName, {}, {}});
  return changes;
}

}  // namespace orba
