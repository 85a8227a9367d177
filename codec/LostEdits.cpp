/*
 * Finds lost edits by crossing two comparisons: loaded against edited gives the edits, and edited
 * against the decoded saved block gives the places that differ after the save. A path found in
 * both is a lost edit, reported with the value given and the value read back. Texts take a
 * separate route, compared by their stored bytes.
 */
#include "codec/LostEdits.h"

#include <map>
#include <set>

#include "codec/QuestCodec.h"
#include "quest/QuestFields.h"
#include "codec/StoredValues.h"
#include "quest/QuestText.h"

namespace orba {
namespace {

constexpr std::string_view kTextPrefix = "texts.";

std::set<std::string> PathsNotStoredAsGiven(const QuestImage& image, const QuestModel& edited) {
  std::set<std::string> paths;
  for (const Error& problem : CheckStoredValues(image, edited)) paths.insert(problem.path);
  return paths;
}

// A zero byte ends a text on the next read, so only the bytes before it count.
std::string_view UpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// Looks the text up through the offsets of the reread quest, as the next read would. A text that
// cannot be found there counts as lost.
bool TextComesBack(const QuestModel& reread, const QuestImage& saved, const std::string& editedText, int slot) {
  const std::string bytes = EncodeQuestTextBytes(editedText);
  const auto stored = ImageTextAt(saved, TextOffsets(reread)[slot]);
  return stored && *stored == UpToNul(bytes);
}

// `path` must begin with kTextPrefix: "texts.client" leaves "client" to look up. Returns -1 for an
// unknown key.
int TextSlotOf(std::string_view path) {
  const auto key = path.substr(kTextPrefix.size());
  for (int slot = 0; slot < kTextCount; ++slot)
    if (key == fields::kTextKeys[slot]) return slot;
  return -1;
}

}  // namespace

std::vector<LostEdit> FindLostEdits(const QuestImage& image, const QuestModel& loaded, const QuestTexts& loadedTexts,
                                    const QuestModel& edited, const QuestTexts& editedTexts,
                                    const QuestImage& saved) {
  const std::vector<QuestChange> edits = DescribeQuestChanges(loaded, loadedTexts, edited, editedTexts);
  if (edits.empty()) return {};
  QuestModel reread;
  DecodeQuestImage(saved, reread);
  // Where the saved block reads back otherwise than the edited quest.
  std::map<std::string, ChangeValue> rereadValues;
  // Here `after` is what the saved block gives back, keyed by the same paths the edits use.
  for (QuestChange& difference : DescribeQuestChanges(edited, editedTexts, reread, reread.loadedTexts))
    rereadValues.emplace(std::move(difference.path), std::move(difference.after));
  const std::set<std::string> notStoredAsGiven = PathsNotStoredAsGiven(image, edited);

  std::vector<LostEdit> lost;
  for (const QuestChange& edit : edits) {
    // An edit without a new value has nothing that could come back.
    if (std::holds_alternative<std::monostate>(edit.after) || notStoredAsGiven.count(edit.path)) continue;
    if (edit.path.starts_with(kTextPrefix)) {
      const int slot = TextSlotOf(edit.path);
      if (slot < 0 || TextComesBack(reread, saved, editedTexts[slot], slot)) continue;
      lost.push_back({edit.path, edit.after, DisplayTextToUtf8(reread.loadedTexts[slot])});
      continue;
    }
    // A row the next read no longer holds reads back as nothing.
    const auto difference = rereadValues.find(edit.path);
    // A path without a difference means the edit was stored.
    if (difference == rereadValues.end() || std::holds_alternative<std::monostate>(difference->second)) continue;
    lost.push_back({edit.path, edit.after, difference->second});
  }
  return lost;
}

std::string DescribeLostEdit(const LostEdit& lost) {
  return lost.path + ": " + FormatChangeValue(lost.given) +
         " would not be stored: the block's sections overlap there and the next read gives " +
         FormatChangeValue(lost.reread);
}

}  // namespace orba
