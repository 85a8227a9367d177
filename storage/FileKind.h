#pragma once
// The two kinds of file a quest lives in, told apart by their size: a QUE file
// is the block alone (exactly 26,640 bytes); a save-data file holds all three
// quest slots (at least 342,064 bytes, the end of the third slot).

#include <cstdint>
#include <string>

namespace orba {

inline constexpr std::uint64_t kQueFileSize = 26640;
inline constexpr std::uint64_t kSaveDataMinSize = 0x4D020 + 26640;  // 342,064

enum class FileKind {
  Que,       // exactly kQueFileSize bytes
  SaveData,  // at least kSaveDataMinSize bytes
  Other,     // any other size, empty included
};

FileKind FileKindOfSize(std::uint64_t size);

// What a file of `size` bytes looks like, for a message that says so:
// "a QUE file (26,640 bytes)", "a save-data file (1,048,576 bytes, with its
// three quest slots)", "an empty file", "a file of 26,641 bytes, neither a QUE
// file (exactly 26,640 bytes) nor a save-data file (at least 342,064 bytes)".
std::string DescribeFileSize(std::uint64_t size);

// The same in Japanese (UTF-8), to follow "このファイルは":
// "QUEファイルの大きさです（26,640 バイト）。", "セーブデータの大きさです（…）。",
// "空です（0 バイト）。", "26,641 バイトで、QUEファイル（ちょうど 26,640 バイト）
// でもセーブデータ（342,064 バイト以上）でもありません。"
std::string DescribeFileSizeJapanese(std::uint64_t size);

// "1,048,576": a size with thousands separators.
std::string GroupedNumber(std::uint64_t number);

}  // namespace orba
