#pragma once
// Unsaved edits that survive a crash. A few seconds after each change, while
// the document has unsaved edits, a RecoveryKeeper writes them to a recovery
// file in the user's state folder (RecoveryFolder): the edits alone
// (orba::QuestEdits as the document's own edits replay them: the rows of
// every list, each changed field and each changed text, the bytes of each
// changed field the user named), the file and slot
// they belong to, and the SHA-256 of the quest's block they were made on;
// never the file itself. The file is written atomically (QSaveFile) with mode
// 0600 in a folder of mode 0700, and a lock file beside it (QLockFile) says
// that a running editor owns it. A save, a normal close, an open of another
// quest and edits undone to the file's state remove it.
//
// At the next start, a recovery file whose editor no longer runs (the lock
// is stale) is offered (TForm1::OfferRecovery): its edits are replayed on the
// quest as the file holds it now, provided that is the very block they were
// made on.

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/QuestDocument.h"

class EditorDocument;
class QLockFile;

// $XDG_STATE_HOME/orba2_quest, or ~/.local/state/orba2_quest where
// XDG_STATE_HOME is unset or not an absolute path.
QString RecoveryFolder();

// The recovery file of the quest at `where` (its path as opened, its slot).
QString RecoveryFileOf(const orba::QuestLocation& where);

// What a recovery file holds.
struct RecoveryRecord {
  std::string path;  // the file, as the editor opened it (local encoding)
  int slot = 0;      // 0 = QUE file, 1 to 3 = the save-data slot
  QByteArray block;  // SHA-256 (hex) of the block the edits were made on
  QDateTime written;
  std::vector<std::pair<std::string, int>> rows;                   // every list's rows: "supply", "areas[1].spawns"
  std::vector<std::pair<std::string, std::int64_t>> fields;        // each changed number field
  std::array<std::optional<std::string>, orba::kTextCount> texts;  // each changed display text (cp932, CR LF)
  // The bytes of each field the user named that holds another value (codec/UserFields.h), by offset.
  std::vector<std::pair<std::size_t, std::string>> userBytes;
  std::string changes;  // the edits as the change description prints them, to check a replay by
  int changeCount = 0;
};

// The SHA-256 (hex) of a block.
QByteArray BlockHash(const orba::QuestImage& image);

// The record of the document's unsaved edits.
RecoveryRecord RecordEdits(const orba::QuestDocument& document);
QByteArray RecoveryBytes(const RecoveryRecord& record);
// The record in `bytes`; nothing, and `why`, for bytes that are no record.
std::optional<RecoveryRecord> ParseRecovery(const QByteArray& bytes, QString& why);

// The edits of `record` replayed on the quest `document` holds (which must be
// the block they were made on) through the document's own checked edits;
// nothing, and `why`, when they do not come out as recorded.
std::optional<orba::QuestEdits> ReplayRecovery(const RecoveryRecord& record, const orba::QuestDocument& document,
                                               QString& why);

// A recovery file that no running editor owns, with its lock now held.
struct FoundRecovery {
  QString file;
  std::unique_ptr<QLockFile> lock;
};
// The recovery files in RecoveryFolder() whose editors no longer run, the
// newest first.
std::vector<FoundRecovery> OrphanedRecoveries();

// Renames a recovery file that cannot be used to "<name>.broken" (replacing
// an older one) so that no start offers it again; the name it has now.
QString SetRecoveryAside(const QString& file);

// Writes the document's unsaved edits a few seconds after each change (the
// timer restarts with each), and removes the file when they are gone.
class RecoveryKeeper : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDelayMilliseconds = 3000;

  explicit RecoveryKeeper(EditorDocument& document, QObject* parent = nullptr);
  ~RecoveryKeeper() override;  // leaves the file: only Remove() takes it away

  // The timer that writes the file when it runs out (tests look at it).
  QTimer& timer() { return timer_; }
  // The file this keeper last wrote and still owns; empty when none.
  const QString& writtenFile() const { return written_; }

  // Writes the file at once (or removes it where nothing is unsaved).
  void WriteNow();
  // Removes the file written for the document and stops the timer.
  void Remove();

 signals:
  // The file could not be written: `why` says so (told once a session).
  void writeFailed(const QString& why);

 private:
  void Changed();

  EditorDocument& document_;
  QTimer timer_;
  QString written_;
  std::unique_ptr<QLockFile> lock_;
  bool failureTold_ = false;
};
