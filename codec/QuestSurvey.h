#pragma once
// A survey of the bytes no structure owns, over many quests: for each range
// of such bytes, how many quests hold a value other than the most common
// one, the values and how often each is held, and which other ranges and
// header fields vary with it. It is how a modder finds the next field: a
// byte that changes where the star level does, two bytes that always change
// together. Offsets come from the one layout of the block (BlockLayout.h).
//
// A byte counts as no structure's when the layout of every quest surveyed
// gives it no owner. Consecutive such bytes form one range while they all
// keep their most common value in every quest (a constant range), or while
// they all differ from it in the very same quests (a varying range: a field
// wider than a byte changes in one piece).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

// One value a range holds, as its bytes in block order, and in how many quests.
struct SurveyValue {
  std::vector<std::uint8_t> bytes;
  std::size_t quests = 0;
};

// What varies with a range.
struct SurveyPartner {
  enum class Kind {
    SameQuests,       // another range: its values tell apart exactly the quests this range's do
    SameAsField,      // a header field whose values tell apart exactly the same quests
    FunctionOfField,  // a header field that fixes this range's value (each value of the field, one of the range)
  };
  Kind kind = Kind::SameQuests;
  std::size_t offset = 0;  // SameQuests: the other range
  std::size_t length = 0;
  const char* field = nullptr;  // the field's JSON name ("starLevel")
};

struct SurveyRange {
  std::size_t offset = 0;
  std::size_t length = 0;
  std::size_t differing = 0;        // quests whose value is not the most common one
  std::vector<SurveyValue> values;  // most common first (ties: smaller bytes first)
  std::vector<SurveyPartner> partners;
};

struct SurveyResult {
  std::size_t quests = 0;
  std::size_t unowned = 0;          // bytes no structure owns in any quest
  std::size_t varying = 0;          // of these, bytes that differ between quests
  std::vector<SurveyRange> ranges;  // in offset order: every byte no structure owns, once
};

// Takes quests one at a time and keeps of each only the bytes that differ
// from the first quest's and the header fields, so ten thousand quests fit
// in a few megabytes where they agree.
class QuestSurvey {
 public:
  // `model` decoded from `image`.
  void Add(const QuestImage& image, const QuestModel& model);
  std::size_t Quests() const { return quests_; }
  SurveyResult Result() const;

 private:
  struct Difference {
    std::uint16_t offset;
    std::uint8_t value;
  };
  std::size_t quests_ = 0;
  QuestImage first_{};
  std::vector<std::uint8_t> unowned_;                   // 1 where no quest so far owns the byte
  std::vector<std::vector<Difference>> differences_;    // per quest
  std::vector<std::vector<std::int64_t>> fieldValues_;  // per header field, per quest
};

// A field is taken as fixing a range only where it repeats enough to tell:
// it takes at most this share of as many values as there are quests.
inline constexpr double kFieldRepeatShare = 0.5;

}  // namespace orba
