// A corpus of odd inputs, each read as a QUE file and from each slot: the
// open either fails with a message that names the file and the reason, or
// the read gives the bytes the file has there and zeros after them. The
// decoder and encoder then run on that block. Each case runs in a child
// process with an alarm, so a crash or hang fails that case by name; the
// command-line tool's dump is run on every case the same way.

#include <sys/stat.h>

#include <cstring>

#include "FaultSupport.h"
#include "codec/QuestCodec.h"
#include "quest/QuestModel.h"

namespace orba::faults {
namespace {

struct Input {
  std::string name;
  std::string path;
  std::optional<Bytes> contents;  // nullopt: the open must fail
  std::string reason;             // part of the open failure's message
};

// The first `length` bytes of `bytes`, as a file cut short holds them.
Bytes Cut(const Bytes& bytes, std::size_t length) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

std::vector<Input> MakeCorpus(const ScratchDir& dir) {
  auto file = [&](const std::string& name, Bytes bytes) {
    WriteAll(dir / name, bytes);
    return Input{name, dir / name, bytes, ""};
  };
  QuestImage sample = SampleBlock(31);
  Bytes save = SaveDataFile(kSaveDataSize, 32);
  std::vector<Input> corpus = {
      file("empty", {}),
      file("one-byte", {0x5A}),
      file("one-block", Bytes(sample.begin(), sample.end())),
      file("block-of-ff", Bytes(kQuestImageSize, 0xFF)),
      file("random-block", Pattern(kQuestImageSize, 33)),
      file("random-odd-size", Pattern(kQuestImageSize + 1234, 34)),
      file("save-data", save),
      file("save-data-cut-in-slot-2", Cut(save, kSlotOffsets[2] + 5000)),
      file("save-data-cut-in-slot-1", Cut(save, kSlotOffsets[1] + 106)),
      file("save-data-cut-before-slot-3", Cut(save, kSlotOffsets[3] - 1)),
      file("save-data-cut-in-slot-3", Cut(save, kSlotOffsets[3] + kQuestImageSize - 1)),
      file("one-block-cut-in-the-header", Cut(Bytes(sample.begin(), sample.end()), 50)),
      file("one-block-cut-in-the-lists", Cut(Bytes(sample.begin(), sample.end()), kQuestImageSize / 2)),
      file("one-block-less-one-byte", Cut(Bytes(sample.begin(), sample.end()), kQuestImageSize - 1)),
      {"directory", dir / "folder", std::nullopt, "directory"},
      {"device", "/dev/zero", std::nullopt, "device"},
      {"fifo", dir / "fifo", std::nullopt, "FIFO"},
      {"dangling-link", dir / "dangling", std::nullopt, std::strerror(ENOENT)},
      {"missing", dir / "missing", std::nullopt, std::strerror(ENOENT)},
  };
  fs::create_directory(dir / "folder");
  mkfifo((dir / "fifo").c_str(), 0644);
  symlink("nowhere", (dir / "dangling").c_str());
  if (geteuid() != 0) {
    WriteAll(dir / "unreadable", Bytes(kQuestImageSize, 1));
    chmod((dir / "unreadable").c_str(), 0200);
    corpus.push_back({"unreadable", dir / "unreadable", std::nullopt, std::strerror(EACCES)});
  }
  return corpus;
}

// The block a read at `offset` must give: the file's bytes there, then zeros.
QuestImage ExpectedBlock(const Bytes& contents, std::size_t offset) {
  QuestImage image{};
  for (std::size_t i = 0; i < kQuestImageSize && offset + i < contents.size(); ++i) image[i] = contents[offset + i];
  return image;
}

// Open, read, decode, encode and decode again, as the editor's open and save
// do. Exit 0 when the outcome is the documented one.
int ReadAndDecode(const Input& input, std::size_t offset) {
  FileError error;
  auto handle = OpenQuestFileForReading(input.path, error);
  if (!input.contents) {
    if (handle) return std::printf("opened, but must not\n"), 1;
    if (error.code != ErrorCode::FileOpen || error.path.find(input.path) == std::string::npos ||
        error.detail.find(input.reason) == std::string::npos) {
      return std::printf("unexpected failure: %s\n", (error.path + ": " + error.detail).c_str()), 1;
    }
    return 0;
  }
  if (!handle) return std::printf("open failed: %s\n", (error.path + ": " + error.detail).c_str()), 1;
  QuestModel model;
  QuestImage image{};
  PrepareForLoad(model, image);
  if (!ReadQuestImage(*handle, offset, image, error))
    return std::printf("read failed: %s\n", (error.path + ": " + error.detail).c_str()), 1;
  if (image != ExpectedBlock(*input.contents, offset)) return std::printf("read gave other bytes\n"), 1;
  DecodeQuestImage(image, model);
  EncodeQuestImage(image, model, model.loadedTexts);
  QuestModel again;
  again = QuestModel{};
  DecodeQuestImage(image, again);
  return 0;
}

TEST(BadInput, EveryCaseGivesTheMessageOrTheZeroFilledBlock) {
  ScratchDir dir;
  for (const Input& input : MakeCorpus(dir)) {
    for (int slot = 0; slot <= 3; ++slot) {
      SCOPED_TRACE(input.name + ", " + (slot == 0 ? std::string("QUE") : "slot " + std::to_string(slot)));
      ChildResult r = RunInChild([&] { return ReadAndDecode(input, kSlotOffsets[slot]); }, {}, 10);
      EXPECT_EQ(r.exitCode, 0) << Describe(r);
    }
  }
}

TEST(BadInput, ToolDumpsOrReportsTheOpenFailure) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  for (const Input& input : MakeCorpus(dir)) {
    for (int slot = 0; slot <= 3; ++slot) {
      SCOPED_TRACE(input.name + ", " + (slot == 0 ? std::string("QUE") : "slot " + std::to_string(slot)));
      std::vector<std::string> args = {"dump", input.path, "--force"};  // odd sizes on purpose
      if (slot > 0) args.insert(args.end(), {"--slot", std::to_string(slot)});
      ChildResult r = RunTool(args);
      if (input.contents) {
        EXPECT_EQ(r.exitCode, 0) << Describe(r);
        EXPECT_EQ(r.output.rfind("{", 0), 0u) << Describe(r);
      } else {
        EXPECT_EQ(r.exitCode, 1) << Describe(r);
        EXPECT_NE(r.output.find(input.path), std::string::npos) << Describe(r);
        EXPECT_NE(r.output.find(input.reason), std::string::npos) << Describe(r);
      }
    }
  }
}

}  // namespace
}  // namespace orba::faults
