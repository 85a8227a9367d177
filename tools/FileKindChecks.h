#pragma once
// The tool's refusals of a file used as the other kind: a QUE file is
// exactly one 26,640-byte block, a save-data file holds all three slots (at
// least 342,064 bytes). Each check throws ToolError (exit 2) with what the
// file looks like and the option that was probably meant, unless `force`.

#include <cstdint>
#include <optional>
#include <string>

#include "storage/QuestFile.h"

namespace orba::tool {

// What a file of `size` bytes is when it is neither kind: "is 1,000 bytes,
// neither a QUE file (26,640 bytes) nor a save-data file (at least 342,064
// bytes)".
std::string NeitherKindText(std::int64_t size);

// A quest read from `path` (`size` bytes) as a QUE file (slot 0) or from
// slot `slot` of a save-data file; `slotOption` is the option that gives the
// slot (diff reads its second file with --slot-b). `longer`: `size` bytes
// were read of a stream that holds more.
void CheckQuestSource(const std::string& path, std::int64_t size, int slot, bool force,
                      const std::string& slotOption = "--slot", bool longer = false);

// `target`, about to be replaced by one QUE block, must be a QUE file or no
// file yet: not a save-data file (least of all `source`, the file the quest
// came from), nor a file of neither kind. `hint` says what to do instead.
// With `force` a save-data file is replaced with a warning. A folder, a FIFO,
// a device or a file too large for any quest file is refused by its kind,
// with `force` too.
void CheckQueTarget(const std::string& target, const std::optional<FileStamp>& source, const std::string& hint,
                    bool force);

// Tells on stderr that the save-data file `target` (`size` bytes) becomes a
// QUE file.
void WarnBecomesQue(const std::string& target, std::int64_t size);

// `target`, whose slot is about to be written, must be long enough to be a
// save-data file when it exists, and a regular file.
void CheckSlotTarget(const std::string& target, const std::optional<FileStamp>& source, int slot, bool force);

}  // namespace orba::tool
