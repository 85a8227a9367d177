/*
 * Turns the core's error codes, refused file kinds and the side effects of a save into one-line
 * English messages. ErrorText gets its sentence from ErrorReason and, for three codes, puts the
 * field's path in front. ErrorReason picks the sentence by code, and the same members of Error
 * mean different things from one code to the next. File names go through QuotedName, while field
 * paths are put in as they are.
 */
#include "document/ToolMessages.h"

#include <cstdio>

#include "codec/QuestChanges.h"
#include "quest/QuestText.h"
#include "storage/FileKind.h"

namespace orba::tool {

std::string QuotedName(const std::string& path) { return FormatChangeValue(ChangeValue(path), ""); }
namespace {

std::string Number(std::int64_t number) { return std::to_string(number); }

std::string Quoted(const std::string& path) { return QuotedName(path); }

// Pads to at least four hex digits. Twelve bytes hold the longest case: "U+", eight digits and the
// terminator.
std::string CodePointName(const std::string& character) {
  char name[12];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(CodePointOf(character)));
  return name;
}

// An empty string gives 0x00. The cast to unsigned char keeps a byte such as 0xE9 from being
// sign-extended to 0xFFFFFFE9 where char is signed.
std::string ByteName(const std::string& byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte.empty() ? 0u : static_cast<unsigned char>(byte[0]));
  return hex;
}

std::string NotStored(const Error& error) {
  std::string text =
      Number(error.value) + " does not fit its field, which holds " + Number(error.min) + ".." + Number(error.max);
  // Both tests are needed: "areas[1].spawns[0].angle" gets the note, an angle outside a spawn row
  // or another field of that row does not.
  if (error.path.find(".spawns[") != std::string::npos && error.path.ends_with(".angle"))
    text += " (the record keeps the upper 16 bits of this angle)";
  return text + "; it would be stored as " + Number(error.stored);
}

// The room counts the terminator, so a room of 20 bytes takes 19 bytes of text. A room of 0 has
// its own wording, as not even a terminator fits there.
std::string TooLong(const Error& error) {
  const std::string room = error.max == 0 ? "this quest has no room for it (room 0 bytes)"
                                          : "its room holds " + Number(error.max) + " bytes with the terminator";
  return "the new text is " + Number(error.value) + " bytes of UTF-8, but " + room;
}

}  // namespace

// error.value is a position for the character errors, a byte count for the length errors and the
// refused number for the field errors.
std::string ErrorReason(const Error& error) {
  const std::string character = "character " + Number(error.value);
  switch (error.code) {
    case ErrorCode::None: return {};
    case ErrorCode::ValueNotStored: return NotStored(error);
    case ErrorCode::ValueEndsList:
      return Number(error.value) +
             " would make this row its list's end mark, so it and every later row would no "
             "longer be read; the field holds " +
             Number(error.min) + ".." + Number(error.max) + " here";
    case ErrorCode::TextTooLong: return TooLong(error);
    case ErrorCode::TextMissingCharacter:
      return character + " '" + error.detail + "' (" + CodePointName(error.detail) + ") has no cp932 form";
    // detail is one byte of a broken sequence, so it is shown in hex: put in raw, it would make
    // the message malformed UTF-8 too.
    case ErrorCode::TextMalformed: return character + " is a malformed UTF-8 byte " + ByteName(error.detail);
    case ErrorCode::TextNul: return character + " is a NUL, which would end the text there";
    case ErrorCode::TextTooManyDisplayBytes:
      return "the text is " + Number(error.value) + " bytes in cp932 with CR LF line breaks; at most " +
             Number(error.max) + " are stored";
    case ErrorCode::TextTooManyConvertedBytes:
      return "the text is " + Number(error.value) + " bytes of UTF-8; at most " + Number(error.max) + " are stored";
    case ErrorCode::UserFieldLength:
      return Number(error.value) + " bytes given; the field is " + Number(error.max) + " bytes long";
    case ErrorCode::FileOpen: return "Cannot open " + Quoted(error.path) + ": " + error.detail;
    case ErrorCode::FileInUse: return "Cannot use " + Quoted(error.path) + ": in use by another program";
    case ErrorCode::FileRead: return "Cannot read " + Quoted(error.path) + ": " + error.detail;
    case ErrorCode::FileWrite: return "Cannot write " + Quoted(error.path) + ": " + error.detail;
    case ErrorCode::FileChangedOnDisk:
      return "Not saved: " + Quoted(error.path) + " " + error.detail + "; reload it or save again to overwrite";
    case ErrorCode::FileBackup:
      // folder is where the backup was to go; for FileWriteUnsure below, the same member names the
      // backup that was made, and is empty when there is none.
      return "Cannot back up " + Quoted(error.path) + " into " + Quoted(error.folder) + ": " + error.detail +
             "; nothing was saved";
    case ErrorCode::FileTooLarge:
      return "Cannot use " + Quoted(error.path) + ": it is " + GroupedNumber(static_cast<std::uint64_t>(error.value)) +
             " bytes, larger than any quest file (at most " + GroupedNumber(static_cast<std::uint64_t>(error.max)) +
             " bytes); nothing was read";
    case ErrorCode::FileWriteUndone:
      return "Cannot write " + Quoted(error.path) + ": " + error.detail +
             "; the save had begun writing into it, and its old bytes were written back, so it is as it was";
    case ErrorCode::FileWriteUnsure:
      return "Cannot write " + Quoted(error.path) + ": " + error.detail +
             "; the new block was written into it and its old bytes could not be put back: it may hold the new "
             "block, the old one or part of each, and may not be on disk" +
             (error.folder.empty() ? "; no backup was made"
                                   : "; the backup " + Quoted(error.folder) + " holds it as it was");
  }
  return {};
}

// Kinds without a case of their own take the default wording, so this is for a look that was
// already refused: an acceptable kind would be called "not a regular file" too. TooLarge leaves
// out the sentence on regular files, as its size is what rules it out.
std::string FileKindRefusal(const std::string& path, const FileLook& look) {
  const std::string regularOnly = ": a quest is read from and saved in regular files only";
  switch (look.kind) {
    case FileKind::TooLarge:
      return Quoted(path) + " is " + GroupedNumber(look.size) + " bytes, larger than any quest file (at most " +
             GroupedNumber(kLargestQuestFileSize) + " bytes)";
    case FileKind::Folder: return Quoted(path) + " is a directory" + regularOnly;
    case FileKind::Fifo: return Quoted(path) + " is a FIFO" + regularOnly;
    case FileKind::Device: return Quoted(path) + " is a device" + regularOnly;
    case FileKind::Socket: return Quoted(path) + " is a socket" + regularOnly;
    default: return Quoted(path) + " is not a regular file" + regularOnly;
  }
}

std::string ErrorText(const Error& error) {
  // These three sentences do not say which field they speak of. The file errors quote their path
  // inside the reason, so a prefix would name it twice.
  const bool namesField = error.code == ErrorCode::ValueNotStored || error.code == ErrorCode::ValueEndsList ||
                          error.code == ErrorCode::TextTooLong;
  const std::string reason = ErrorReason(error);
  return namesField && !error.path.empty() ? error.path + ": " + reason : reason;
}

// expected is what the edits ask for and reread what the next read would give. For ListEnded,
// expected is instead the value of the field endedBy names; for SectionChanged both are offsets.
std::string CollateralText(const CollateralChange& change) {
  switch (change.kind) {
    case CollateralKind::ListEnded:
      return change.path + " will no longer be read: " + change.endedBy + " is " + FormatChangeValue(change.expected) +
             ", which ends the list there";
    case CollateralKind::NotRead:
      return change.path +
             " will no longer be read: the block's sections overlap, and the save ends the list "
             "before it";
    case CollateralKind::NewlyRead:
      return change.path +
             " will be read as a new entry: the block's sections overlap, and the save moves the "
             "end of the list past it";
    case CollateralKind::ReadsOtherwise:
      return change.path + " was not edited but will read " + FormatChangeValue(change.reread) + " instead of " +
             FormatChangeValue(change.expected) + ": the block's sections overlap there";
    case CollateralKind::Lost:
      return change.path + ": " + FormatChangeValue(change.expected) +
             " would not be stored: the block's sections overlap there, and the next read gives " +
             FormatChangeValue(change.reread);
    case CollateralKind::SectionChanged:
      // An empty value stands for a section that is not there: empty expected means it appears,
      // empty reread that it is lost, two offsets that it moves. Both tests come before the last
      // return, which prints two offsets.
      if (std::holds_alternative<std::monostate>(change.expected))
        return change.path + " will be read as a new section at offset " + FormatChangeValue(change.reread) +
               ": the save writes over its presence byte, an end mark or a link";
      if (std::holds_alternative<std::monostate>(change.reread))
        return change.path + " will no longer be read: the save writes over its presence byte, an end mark or a link";
      return change.path + " will be read at offset " + FormatChangeValue(change.reread) + " instead of " +
             FormatChangeValue(change.expected) + ": the save writes over a link to it";
    case CollateralKind::WrittenOver:
      return "the identifier list of " + change.path + " would be written over " + change.overwrites +
             ": it grows to name the monsters of the rows";
  }
  return change.path;
}

}  // namespace orba::tool
