#include "codec/QuestSurvey.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "codec/BlockLayout.h"
#include "quest/QuestFields.h"

namespace orba {
namespace {

using Partition = std::vector<std::uint32_t>;  // per quest, its value's number in order of first appearance

// The quests' values as a partition: two value lists tell apart the same
// quests exactly when their partitions are equal.
template <class Key>
Partition PartitionOf(const std::vector<Key>& values, std::size_t& distinct) {
  std::map<Key, std::uint32_t> numbers;
  Partition partition(values.size());
  for (std::size_t q = 0; q < values.size(); ++q) {
    partition[q] = numbers.try_emplace(values[q], static_cast<std::uint32_t>(numbers.size())).first->second;
  }
  distinct = numbers.size();
  return partition;
}

// Whether `of` fixes `range`: quests with one value of `of` share one value of `range`.
bool Fixes(const Partition& of, std::size_t ofDistinct, const Partition& range) {
  std::vector<std::int64_t> image(ofDistinct, -1);
  for (std::size_t q = 0; q < of.size(); ++q) {
    std::int64_t& seen = image[of[q]];
    if (seen < 0) seen = range[q];
    if (seen != range[q]) return false;
  }
  return true;
}

// The bytes of every varying unowned byte, per quest.
class Columns {
 public:
  Columns(const QuestImage& first, std::size_t quests) : first_(first), quests_(quests) {}

  void Add(std::size_t offset, std::size_t quest, std::uint8_t value) {
    auto [at, made] = columnOf_.try_emplace(offset, columns_.size());
    if (made) columns_.emplace_back(quests_, first_[offset]);
    columns_[at->second][quest] = value;
  }
  bool Varies(std::size_t offset) const { return columnOf_.count(offset) != 0; }
  const std::vector<std::uint8_t>& Column(std::size_t offset) const { return columns_[columnOf_.at(offset)]; }

 private:
  const QuestImage& first_;
  std::size_t quests_;
  std::map<std::size_t, std::size_t> columnOf_;
  std::vector<std::vector<std::uint8_t>> columns_;
};

// The quests in which a byte holds another value than its most common one.
std::vector<bool> DifferingQuests(const std::vector<std::uint8_t>& column) {
  std::array<std::size_t, 256> counts{};
  for (std::uint8_t value : column) ++counts[value];
  const auto mode = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  std::vector<bool> differing(column.size());
  for (std::size_t q = 0; q < column.size(); ++q) differing[q] = column[q] != mode;
  return differing;
}

// The values of a range with their counts, most common first. A value is
// keyed by its bytes as a string.
std::vector<SurveyValue> ValuesOf(const std::vector<std::string>& perQuest) {
  std::map<std::string, std::size_t> counts;
  for (const std::string& bytes : perQuest) ++counts[bytes];
  std::vector<SurveyValue> values;
  for (const auto& [bytes, quests] : counts)
    values.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), quests});
  std::stable_sort(values.begin(), values.end(),
                   [](const SurveyValue& a, const SurveyValue& b) { return a.quests > b.quests; });
  return values;
}

}  // namespace

void QuestSurvey::Add(const QuestImage& image, const QuestModel& model) {
  const std::vector<std::uint8_t> owned = OwnedBytes(image, model);
  if (quests_ == 0) {
    first_ = image;
    unowned_.assign(kQuestImageSize, 1);
    fieldValues_.resize(fields::kHeaderFields.size());
  }
  for (std::size_t i = 0; i < kQuestImageSize; ++i) unowned_[i] &= static_cast<std::uint8_t>(owned[i] ^ 1);
  // Quests mostly agree: whole runs of bytes equal to the first quest's are skipped at once.
  constexpr std::size_t kRun = 64;
  std::vector<Difference> differences;
  for (std::size_t from = 0; from < kQuestImageSize; from += kRun) {
    const std::size_t to = std::min(kQuestImageSize, from + kRun);
    if (std::memcmp(image.data() + from, first_.data() + from, to - from) == 0) continue;
    for (std::size_t i = from; i < to; ++i) {
      if (unowned_[i] && image[i] != first_[i]) differences.push_back({static_cast<std::uint16_t>(i), image[i]});
    }
  }
  differences_.push_back(std::move(differences));
  for (std::size_t f = 0; f < fields::kHeaderFields.size(); ++f)
    fieldValues_[f].push_back(fields::kHeaderFields[f].Get(model));
  ++quests_;
}

SurveyResult QuestSurvey::Result() const {
  SurveyResult result;
  result.quests = quests_;
  if (quests_ == 0) return result;
  Columns columns(first_, quests_);
  for (std::size_t q = 0; q < quests_; ++q) {
    for (const Difference& d : differences_[q]) {
      if (unowned_[d.offset]) columns.Add(d.offset, q, d.value);
    }
  }

  // The ranges: runs of constant bytes, and runs of varying bytes that differ in the same quests.
  std::vector<Partition> partitions;  // of each range, empty for a constant one
  for (std::size_t i = 0; i < kQuestImageSize;) {
    if (!unowned_[i]) {
      ++i;
      continue;
    }
    const bool varies = columns.Varies(i);
    std::size_t end = i + 1;
    if (varies) {
      const std::vector<bool> differing = DifferingQuests(columns.Column(i));
      while (end < kQuestImageSize && unowned_[end] && columns.Varies(end) &&
             DifferingQuests(columns.Column(end)) == differing)
        ++end;
    } else {
      while (end < kQuestImageSize && unowned_[end] && !columns.Varies(end)) ++end;
    }
    SurveyRange range{i, end - i, 0, {}, {}};
    result.unowned += range.length;
    if (!varies) {
      range.values.push_back({std::vector<std::uint8_t>(first_.begin() + static_cast<std::ptrdiff_t>(i),
                                                        first_.begin() + static_cast<std::ptrdiff_t>(end)),
                              quests_});
      partitions.emplace_back();
    } else {
      result.varying += range.length;
      std::vector<std::string> perQuest(quests_, std::string(range.length, '\0'));
      for (std::size_t b = i; b < end; ++b) {
        const std::vector<std::uint8_t>& column = columns.Column(b);
        for (std::size_t q = 0; q < quests_; ++q) perQuest[q][b - i] = static_cast<char>(column[q]);
      }
      range.values = ValuesOf(perQuest);
      range.differing = quests_ - range.values.front().quests;
      std::size_t distinct = 0;
      partitions.push_back(PartitionOf(perQuest, distinct));
    }
    result.ranges.push_back(std::move(range));
    i = end;
  }

  // Ranges that tell apart the same quests.
  std::map<Partition, std::vector<std::size_t>> bySamePartition;
  for (std::size_t r = 0; r < result.ranges.size(); ++r) {
    if (!partitions[r].empty()) bySamePartition[partitions[r]].push_back(r);
  }
  for (const auto& [partition, members] : bySamePartition) {
    for (std::size_t r : members) {
      for (std::size_t other : members) {
        if (other == r) continue;
        const SurveyRange& o = result.ranges[other];
        result.ranges[r].partners.push_back({SurveyPartner::Kind::SameQuests, o.offset, o.length, nullptr});
      }
    }
  }

  // Header fields that tell apart the same quests, or fix the range's value.
  for (std::size_t f = 0; f < fields::kHeaderFields.size(); ++f) {
    std::size_t distinct = 0;
    const Partition field = PartitionOf(fieldValues_[f], distinct);
    if (distinct < 2) continue;
    const bool repeats = static_cast<double>(distinct) <= kFieldRepeatShare * static_cast<double>(quests_);
    for (std::size_t r = 0; r < result.ranges.size(); ++r) {
      if (partitions[r].empty()) continue;
      const char* key = fields::kHeaderFields[f].key;
      if (partitions[r] == field) {
        result.ranges[r].partners.push_back({SurveyPartner::Kind::SameAsField, 0, 0, key});
      } else if (repeats && Fixes(field, distinct, partitions[r])) {
        result.ranges[r].partners.push_back({SurveyPartner::Kind::FunctionOfField, 0, 0, key});
      }
    }
  }
  return result;
}

}  // namespace orba
