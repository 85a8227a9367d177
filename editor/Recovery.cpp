/*
 * Turns a document's unsaved edits into a file that can be replayed after a crash, and back. On
 * the way out RecoveryKeeper waits on its timer, takes the lock, and writes
 * RecoveryBytes(RecordEdits(...)). On the way back OrphanedRecoveries finds the files whose lock
 * can be taken, ParseRecovery checks their form, and ReplayRecovery rebuilds the edits on a
 * scratch document. RecoveryRecord is what both directions share, so a value added to it has to be
 * handled in all four functions. The lock must be held before a file is written or offered, and is
 * let go only after the file is deleted.
 */
#include "editor/Recovery.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <algorithm>

#include "codec/QuestChanges.h"
#include "editor/EditorDocument.h"
#include "editor/TextConversion.h"
#include "quest/FieldPath.h"
#include "quest/QuestWalk.h"

namespace {

// What the first member of every recovery file says, with the format's version.
constexpr char kFormat[] = "orba2_quest recovery";
// ParseRecovery accepts exactly this number, so raising it makes each file written under another
// number unreadable.
constexpr int kVersion = 1;

// The file of a recovery's lock: a running editor holds it.
QString LockFileOf(const QString& recovery) { return recovery + QStringLiteral(".lock"); }

// Takes the lock of `recovery`, or gives null when it can't be had. The lock lasts as long as the
// returned object, whose destructor releases it.
std::unique_ptr<QLockFile> LockNow(const QString& recovery) {
  auto lock = std::make_unique<QLockFile>(LockFileOf(recovery));
  // Only a lock whose editor no longer runs is stale, however old.
  lock->setStaleLockTime(0);
  // A timeout of 0 asks once and returns, so neither a start nor a write waits for another editor.
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

// The folder, made with mode 0700 where it is missing.
bool MakeFolder(const QString& folder) {
  // A folder that is already there keeps the permissions it has.
  if (QFileInfo(folder).isDir()) return true;
  if (!QDir().mkpath(folder)) return false;
  // Only the last folder of the path gets this mode. Parents that mkpath had to make keep the
  // default one.
  return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Paths and texts are bytes in a local encoding or cp932, while a JSON string is Unicode. Base64
// carries the bytes through unchanged.
QString Base64(const std::string& bytes) {
  return QString::fromLatin1(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64());
}

// Reports no error: a value that is missing or no string gives empty bytes, so callers must check
// whatever may not be empty.
std::string FromBase64(const QJsonValue& value) {
  const QByteArray bytes = QByteArray::fromBase64(value.toString().toLatin1());
  return bytes.toStdString();
}

}  // namespace

QString RecoveryFolder() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty() || QDir::isRelativePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/orba2_quest");
}

QString RecoveryFileOf(const orba::QuestLocation& where) {
  // One file for each file and slot: the name of the file is no name a
  // folder could hold, so it is hashed.
  QByteArray key = QByteArray::fromStdString(where.path);
  // For the path "/q/a" and slot 2 the key is "/q/a", a newline and "2". The path is hashed as it
  // was opened, so two spellings of one path give two recovery files.
  key += '\n' + QByteArray::number(where.slot);
  // 32 hex digits are the first 128 bits of the hash.
  const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
  return RecoveryFolder() + u'/' + QString::fromLatin1(name) + QStringLiteral(".recovery");
}

// The result has 64 hex digits, the length ParseRecovery insists on.
QByteArray BlockHash(const orba::QuestImage& image) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Reads the document without changing it. The field values, the description and the count come
// from a single DescribeChanges() result, so they agree with each other.
RecoveryRecord RecordEdits(const orba::QuestDocument& document) {
  RecoveryRecord record;
  record.path = document.location().path;
  record.slot = document.location().slot;
  record.block = BlockHash(document.image());
  record.written = QDateTime::currentDateTimeUtc();
  const orba::QuestModel& model = document.model();
  // Lists are recorded whether or not their length changed. ReplayRecovery compares each count
  // with the block's and sets only those that differ.
  orba::fields::ForEachList(
      [&](const auto&, const orba::fields::FieldPath& list, const auto& rows) {
        if (rows.count) record.rows.emplace_back(orba::fields::ToString(list), rows.Held());
      },
      model);
  const std::vector<orba::QuestChange> changes = document.DescribeChanges();
  for (const orba::QuestChange& change : changes) {
    if (change.path.starts_with("extra.")) continue;  // a named field: by its bytes, below
    // Changes whose new value is no integer are left out of `fields`. Texts are collected in their
    // own loop below.
    if (const auto* value = std::get_if<std::int64_t>(&change.after)) record.fields.emplace_back(change.path, *value);
  }
  for (const auto& [offset, bytes] : document.edits().userBytes)
    record.userBytes.emplace_back(offset, std::string(bytes.begin(), bytes.end()));
  // A slot whose text equals the loaded one stays without a value, which tells the replay to leave
  // it alone.
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    if (document.texts()[slot] != model.loadedTexts[slot]) record.texts[slot] = document.texts()[slot];
  }
  record.changes = orba::FormatQuestChanges(changes);
  record.changeCount = static_cast<int>(changes.size());
  return record;
}

QByteArray RecoveryBytes(const RecoveryRecord& record) {
  QJsonObject json;
  json[QStringLiteral("format")] = QString::fromLatin1(kFormat);
  json[QStringLiteral("version")] = kVersion;
  json[QStringLiteral("file")] = Base64(record.path);
  json[QStringLiteral("slot")] = record.slot;
  json[QStringLiteral("block")] = QString::fromLatin1(record.block);
  // ISODate has whole seconds, so the milliseconds of `written` are lost in the file.
  json[QStringLiteral("written")] = record.written.toString(Qt::ISODate);
  QJsonArray rows;
  for (const auto& [list, count] : record.rows) rows.append(QJsonArray{QString::fromStdString(list), count});
  json[QStringLiteral("rows")] = rows;
  QJsonArray fields;
  // Values as text: a JSON number is a double, which no field needs but
  // which would round one past 2^53.
  for (const auto& [path, value] : record.fields)
    fields.append(QJsonArray{QString::fromStdString(path), QString::number(value)});
  json[QStringLiteral("fields")] = fields;
  QJsonObject texts;
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    // Tests whether a text was recorded, not whether it has characters: a text the user emptied is
    // written too.
    if (record.texts[slot]) texts[QString::number(slot)] = Base64(*record.texts[slot]);
  }
  json[QStringLiteral("texts")] = texts;
  QJsonArray userBytes;
  for (const auto& [offset, bytes] : record.userBytes)
    userBytes.append(QJsonArray{static_cast<qint64>(offset), Base64(bytes)});
  json[QStringLiteral("userBytes")] = userBytes;
  json[QStringLiteral("changes")] = Base64(record.changes);
  json[QStringLiteral("changeCount")] = record.changeCount;
  return QJsonDocument(json).toJson();
}

// Checks the form of the file only. Whether its lists and fields exist, and whether their values
// are accepted, shows in ReplayRecovery. Each return without a record sets `why`.
std::optional<RecoveryRecord> ParseRecovery(const QByteArray& bytes, QString& why) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    why = QCoreApplication::translate("Recovery", "JSON として読めません（%1）").arg(error.errorString());
    return std::nullopt;
  }
  const QJsonObject json = document.object();
  // A missing version reads as 0 and a missing format as an empty string, so any other JSON object
  // is turned away here.
  if (json.value(QStringLiteral("format")).toString() != QLatin1String(kFormat) ||
      json.value(QStringLiteral("version")).toInt() != kVersion) {
    why = QCoreApplication::translate("Recovery", "このエディタの復元ファイルではありません");
    return std::nullopt;
  }
  RecoveryRecord record;
  record.path = FromBase64(json.value(QStringLiteral("file")));
  // -1 stands for a slot that is missing or no whole number, and fails the range check below.
  record.slot = json.value(QStringLiteral("slot")).toInt(-1);
  record.block = json.value(QStringLiteral("block")).toString().toLatin1();
  record.written = QDateTime::fromString(json.value(QStringLiteral("written")).toString(), Qt::ISODate);
  // From here on `valid` only ever goes from true to false. Reading may continue after a failure,
  // since the record is dropped at the end.
  bool valid = !record.path.empty() && record.slot >= 0 && record.slot <= 3 && record.block.size() == 64;
  for (const QJsonValue row : json.value(QStringLiteral("rows")).toArray()) {
    const QJsonArray pair = row.toArray();
    if (pair.size() != 2 || !pair[0].isString() || !pair[1].isDouble()) {
      valid = false;
      break;
    }
    record.rows.emplace_back(pair[0].toString().toStdString(), pair[1].toInt());
  }
  for (const QJsonValue field : json.value(QStringLiteral("fields")).toArray()) {
    const QJsonArray pair = field.toArray();
    bool number = false;
    // `number` stays false for a pair of the wrong size, so the test below stops before it looks
    // at pair[0]. A value such as "12x" also leaves it false.
    if (pair.size() == 2)
      record.fields.emplace_back(pair[0].toString().toStdString(), pair[1].toString().toLongLong(&number));
    if (!number || !pair[0].isString()) {
      valid = false;
      break;
    }
  }
  const QJsonObject texts = json.value(QStringLiteral("texts")).toObject();
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    bool number = false;
    const int slot = it.key().toInt(&number);
    // The slot is checked before it is used as an index: with a key such as "-1" or "x", `valid`
    // turns false and no text is stored.
    valid = valid && number && slot >= 0 && slot < orba::kTextCount && it.value().isString();
    if (valid) record.texts[static_cast<std::size_t>(slot)] = FromBase64(it.value());
  }
  for (const QJsonValue entry : json.value(QStringLiteral("userBytes")).toArray()) {
    const QJsonArray pair = entry.toArray();
    // The range is tested on the double, before the cast to size_t, where a negative offset would
    // become a huge one. The length of the bytes is left to ReplayRecovery, which knows the field.
    const bool fits = pair.size() == 2 && pair[0].isDouble() && pair[1].isString() && pair[0].toDouble() >= 0 &&
                      pair[0].toDouble() < static_cast<double>(orba::kQuestImageSize);
    if (!fits) {
      valid = false;
      break;
    }
    record.userBytes.emplace_back(static_cast<std::size_t>(pair[0].toInteger()), FromBase64(pair[1]));
  }
  record.changes = FromBase64(json.value(QStringLiteral("changes")));
  // A missing count becomes -1 and is refused with the other damage.
  record.changeCount = json.value(QStringLiteral("changeCount")).toInt(-1);
  if (!valid || record.changeCount < 0) {
    why = QCoreApplication::translate("Recovery", "中身が欠けているか、壊れています");
    return std::nullopt;
  }
  return record;
}

std::optional<orba::QuestEdits> ReplayRecovery(const RecoveryRecord& record, const orba::QuestDocument& document,
                                               QString& why) {
  // On a document of its own (no listeners): the window's takes the edits
  // as one undo step.
  orba::QuestDocument replay;
  // The replay needs the same named fields as the document, since the recorded bytes are matched
  // to them by offset below.
  replay.SetUserFields(document.userFields());
  replay.Load(document.image(), document.location());
  bool applied = true;
  // Row counts come first, so that a changed field in an added row has a row to go to. After one
  // failure the && skips the remaining counts and fields.
  for (const auto& [list, count] : record.rows) {
    // Success is judged by `changed`, so a list that already has the recorded length must not be
    // set. With 5 recorded, a list of 3 is set to 5 and a list of 5 is passed over.
    if (replay.RowCount(list) != count) applied = applied && replay.SetRowCount(list, count).changed;
  }
  for (const auto& [path, value] : record.fields)
    applied = applied && replay.SetField(path, value, orba::StoredValueRule::Keep).refusal == orba::FieldRefusal::None;
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    if (record.texts[slot]) replay.SetText(slot, *record.texts[slot]);
  }
  // A named field's bytes, as the value they hold (the field files of this start must name it alike).
  for (const auto& entry : record.userBytes) {
    const std::size_t offset = entry.first;
    const std::string& bytes = entry.second;
    const auto field = std::find_if(replay.userFields().fields.begin(), replay.userFields().fields.end(),
                                    [offset](const orba::UserField& f) { return f.offset == offset; });
    // Bytes longer than the field would spill into what follows it in the block. An offset no
    // field starts at has no name to set the value by.
    if (field == replay.userFields().fields.end() || bytes.size() > field->size) {
      applied = false;
      continue;
    }
    // A fresh copy for each entry, used only to decode the value. The replay gets it through
    // SetUserField, so the document's checks apply to it as well.
    orba::QuestImage block = document.image();
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
    applied = applied &&
              replay.SetUserField(field->name, orba::ReadUserField(*field, block)).refusal == orba::FieldRefusal::None;
  }
  // The edits must come out as they were described when they were written.
  if (!applied || orba::FormatQuestChanges(replay.DescribeChanges()) != record.changes) {
    why = QCoreApplication::translate("Recovery", "変更を元の通りに戻せません");
    return std::nullopt;
  }
  // Only the edits leave this function; the scratch document ends here.
  return replay.edits();
}

std::vector<FoundRecovery> OrphanedRecoveries() {
  QDir folder(RecoveryFolder());
  std::vector<FoundRecovery> found;
  const QFileInfoList files =
      folder.entryInfoList({QStringLiteral("*.recovery")}, QDir::Files | QDir::Hidden, QDir::Time);
  for (const QFileInfo& file : files) {
    // Taking the lock is itself the test for a running editor. The lock is kept in the result, so
    // a second editor starting meanwhile can't offer the same file.
    std::unique_ptr<QLockFile> lock = LockNow(file.absoluteFilePath());
    if (lock) found.push_back({file.absoluteFilePath(), std::move(lock)});
  }
  return found;
}

// The new name ends in ".broken" and so no longer matches the "*.recovery" filter of
// OrphanedRecoveries. If the rename fails, the old name is returned.
QString SetRecoveryAside(const QString& file) {
  const QString aside = file + QStringLiteral(".broken");
  // QFile::rename doesn't replace an existing file, so an older one has to go first.
  QFile::remove(aside);
  return QFile::rename(file, aside) ? aside : file;
}

// Keeps a reference to `document`, which must outlive the keeper.
RecoveryKeeper::RecoveryKeeper(EditorDocument& document, QObject* parent) : QObject(parent), document_(document) {
  timer_.setSingleShot(true);
  timer_.setInterval(kDelayMilliseconds);
  connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::WriteNow);
  connect(&document, &EditorDocument::fieldChanged, this, &RecoveryKeeper::Changed);
  connect(&document, &EditorDocument::rowsInserted, this, &RecoveryKeeper::Changed);
  connect(&document, &EditorDocument::rowsRemoved, this, &RecoveryKeeper::Changed);
  connect(&document, &EditorDocument::textChanged, this, &RecoveryKeeper::Changed);
  connect(&document, &EditorDocument::editsReplaced, this, [this](EditorDocument::Replacement why) {
    // Another quest: the user has saved or dropped the edits of the last one.
    if (why == EditorDocument::Replacement::Opened) Remove();
    Changed();
  });
  connect(&document, &EditorDocument::saved, this, &RecoveryKeeper::Remove);
}

// Defined here, where QLockFile is a complete type, as the unique_ptr needs. It also releases the
// lock, so a file left behind can be found by OrphanedRecoveries.
RecoveryKeeper::~RecoveryKeeper() = default;

// Each change restarts the wait; edits undone to the file's state need no file.
void RecoveryKeeper::Changed() {
  if (!document_.quest().HasUnsavedChanges()) return Remove();
  timer_.start();
}

void RecoveryKeeper::WriteNow() {
  timer_.stop();
  const orba::QuestDocument& quest = document_.quest();
  // A quest without a path has nothing to be found by again, and ParseRecovery refuses an empty
  // one.
  if (!quest.HasUnsavedChanges() || quest.location().path.empty()) return Remove();
  const QString file = RecoveryFileOf(quest.location());
  // Also drops the lock on the former name. After this line a lock still held is the lock of
  // `file`.
  if (file != written_) Remove();
  const auto fail = [this](const QString& why) {
    // The exchange sets the flag and returns its old value, so only the first failure emits the
    // signal.
    if (!std::exchange(failureTold_, true)) emit writeFailed(why);
  };
  if (!MakeFolder(RecoveryFolder()))
    return fail(QCoreApplication::translate("Recovery", "フォルダ「%1」を作れません").arg(RecoveryFolder()));
  // Another editor that has this file and slot open with unsaved edits keeps them.
  if (!lock_) lock_ = LockNow(file);
  // No failure is reported here. The next change starts the timer, and the lock is tried again.
  if (!lock_) return;
  QSaveFile out(file);
  const QByteArray bytes = RecoveryBytes(RecordEdits(quest));
  // The mode is set before the bytes are written, so the edits are at no time in a file others may
  // read. If a step fails, commit() isn't reached or doesn't succeed, and the recovery file
  // written before stays in place.
  const bool written = out.open(QIODevice::WriteOnly) &&
                       out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                       out.write(bytes) == bytes.size() && out.commit();
  if (!written)
    return fail(QCoreApplication::translate("Recovery", "「%1」に書き込めません（%2）").arg(file, out.errorString()));
  // Set only after a successful commit, so Remove() deletes nothing but a file this keeper wrote.
  written_ = file;
}

// Can be called repeatedly: the exchange empties written_, and a second call finds nothing to
// delete.
void RecoveryKeeper::Remove() {
  timer_.stop();
  if (!written_.isEmpty()) QFile::remove(std::exchange(written_, QString()));
  // Released after the file is gone. The other way round, a starting editor could lock and offer a
  // file about to vanish.
  lock_.reset();
}
