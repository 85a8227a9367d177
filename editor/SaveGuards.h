#pragma once
// Checks the editor makes before it reads or writes a quest file, each a
// free function so every way into a file (the buttons, a quick save, a file
// dropped on the window) asks the same.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

#include "storage/QuestFile.h"

class QWidget;

// How long the editor waits for a file another program has locked.
inline constexpr double kLockWaitSeconds = 2.0;

enum class QuestFileUse { Open, Save };

// What is wrong with reading or writing a file of `size` bytes as `slot`
// (0: a QUE file, 1 to 3: a save-data slot): "このファイルは…", or nothing
// when the file has the kind the choice expects. A missing file (size < 0)
// is never the wrong kind.
std::optional<QString> FileKindMismatch(qint64 size, int slot, QuestFileUse use);

// Refuses a file that is no quest file by its kind (a folder, a FIFO, a
// device, one too large: one warning), and asks 続行 / キャンセル when the
// file at `path` looks like the other kind; true when the open or save may
// go on.
bool ConfirmFileKind(QWidget* parent, const QString& path, int slot, QuestFileUse use);

// Shows why the file at `path` could not be opened: in use by another
// program (after the wait), or the open failure.
void ReportOpenFailure(QWidget* parent, const QString& path, const orba::FileError& error);

// One line for each character of `text` that cp932 lacks (it would be stored
// as "?"), naming the text by `label`: 「クエスト名」の 4 文字目「é」…
QStringList MissingCp932Characters(const QString& label, const QString& text);

// 「残り 12 バイト」, or 「3 バイト超過」 for a text over its room.
QString TextRoomText(std::ptrdiff_t bytesLeft);
