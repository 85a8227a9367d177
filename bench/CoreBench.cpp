// Core benchmarks: copying one block (the physical floor) against a whole
// decode and encode of the largest quest the block holds, with all six texts
// changed so that every one of them is converted and written again.

#include <benchmark/benchmark.h>

#include <cstring>

#include "codec/QuestCodec.h"
#include "quest/QuestModel.h"
#include "util/QuestBuilder.h"

namespace {

using namespace orba;

void BM_memcpy(benchmark::State& state) {
  const QuestImage source = test::BuildQuest(test::MaximalQuest(), 1).image;
  QuestImage target{};
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kQuestImageSize);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_memcpy)->Name("memcpy_ns")->Unit(benchmark::kNanosecond);

// The loaded texts with their last character replaced: just as long, so each
// still fits its room, but different, so the encoder converts and writes it.
QuestTexts ChangedTexts(const QuestModel& model) {
  QuestTexts texts = model.loadedTexts;
  for (std::string& text : texts) {
    if (text.size() >= 2) text.resize(text.size() - 2);  // one full-width character
    text += "AB";
  }
  return texts;
}

void BM_codec_roundtrip(benchmark::State& state) {
  const QuestImage source = test::BuildQuest(test::MaximalQuest(), 1).image;
  QuestModel probe;
  DecodeQuestImage(source, probe);
  const QuestTexts texts = ChangedTexts(probe);
  // Always decode the quest as read: decoding the re-encoded block would find
  // the changed texts already in place and skip their encoding.
  QuestImage image = source;
  for (auto _ : state) {
    QuestModel model;
    DecodeQuestImage(source, model);
    if (EncodeQuestImage(image, model, texts)) state.SkipWithError("a changed text did not fit");
    benchmark::DoNotOptimize(image.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_codec_roundtrip)->Name("codec_roundtrip_ns")->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
