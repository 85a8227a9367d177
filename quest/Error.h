#pragma once
// The one error type of the core. A failure or a check reports a code, what it
// concerns (a field by its JSON path, or a file) and the values involved; the
// core writes no sentence. Each front end turns an Error into its own words,
// from its own message table: the tool's in English (document/ToolMessages.h),
// the editor's through Qt's translations (editor/Messages.h).
//
// Which members a code fills is listed with the code; the others stay 0 or
// empty.

#include <cstdint>
#include <string>

namespace orba {

enum class ErrorCode {
  None,

  // A typed value its field cannot hold. path: the field; value: as given;
  // min..max: what its bytes hold; stored: what the next read gives instead.
  ValueNotStored,
  // A typed value that would turn its record into the end mark of its list
  // (a reward probability of 65,535; a monster identifier of 255 where the
  // record's next byte is 0xFF): that row and every later one would no
  // longer be read. path, value; min..max: the values the field takes.
  ValueEndsList,

  // A changed text longer than its room. path: "texts.KEY"; value: the UTF-8
  // bytes of the new text (terminator not counted); max: the room in bytes,
  // terminator included (0: the quest has no room for this text).
  TextTooLong,
  // Why a text would not come back as given after a save. value: the 1-based
  // number of the character; detail: its UTF-8 bytes (one malformed byte
  // alone).
  TextMissingCharacter,  // cp932 lacks it (or comes back as another one)
  TextMalformed,         // not UTF-8
  TextNul,               // a zero byte, which would end the text there
  // value: the text's bytes; max: the limit they pass.
  TextTooManyDisplayBytes,    // cp932 with CR LF line breaks, past what a save takes of a display text
  TextTooManyConvertedBytes,  // UTF-8 in the block, past what a save stores

  // Bytes for a field the user named (codec/UserFields.h) of another length
  // than the field's. path: "extra.NAME"; value: the bytes given; max: the length.
  UserFieldLength,

  // A file that could not be used. path: the file; detail: the reason, as
  // the system or the file layer gives it.
  FileOpen,  // missing, not a regular file, access denied, bad path
  // Larger than any file a quest lives in (a save-data file and room to
  // spare): refused before a byte is read. value: its size; max: the limit.
  FileTooLarge,
  FileInUse,  // another program held the lock for the whole wait
  FileRead,
  FileWrite,          // the save failed; the file keeps every byte it had
  FileChangedOnDisk,  // the file is no longer what the save expected; nothing written
  FileBackup,         // the backup copy could not be made; nothing written (folder: where it was to go)
  // A save into the file itself failed after it had written: the old bytes
  // were written back and flushed, so the file holds what it held.
  FileWriteUndone,
  // The same, but the old bytes could not be put back either: the file may
  // hold the new block, the old bytes or part of each, and what it holds may
  // not be on disk yet. folder: the backup that holds the file as it was
  // (empty: none was made).
  FileWriteUnsure,
};

struct Error {
  ErrorCode code = ErrorCode::None;
  std::string path;        // the field ("contractFee", "texts.client") or the file
  std::int64_t value = 0;  // the value given, or a count
  std::int64_t min = 0;    // the range the field holds, or the limit (max)
  std::int64_t max = 0;
  std::int64_t stored = 0;  // what a save would store instead
  std::string detail;       // a character, or the reason a file could not be used
  std::string folder;       // FileBackup: the backup folder
};

}  // namespace orba
