#pragma once
// What the save tests share: a window with its dialogs answered through the
// seam, settings and backups in a temporary home, and files compared byte
// for byte.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "codec/QuestCodec.h"
#include "editor/AppFont.h"
#include "editor/Unit1.h"
#include "storage/QuestFile.h"
#include "util/QuestBuilder.h"

namespace savetest {

using editortest::Bytes;
using editortest::EditorControls;
using editortest::ReadAll;
using editortest::StatusBackup;
using editortest::StatusText;

inline void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

inline orba::QuestImage SampleImage(std::uint32_t seed) {
  return orba::test::BuildQuest(orba::test::SampleQuest(), seed).image;
}

inline orba::QuestModel Decoded(const orba::QuestImage& image) {
  orba::QuestModel model;
  orba::DecodeQuestImage(image, model);
  return model;
}

// What a save of `edited` with `texts` over the block `image` writes.
inline QByteArray Predicted(orba::QuestImage image, const orba::QuestModel& edited, const orba::QuestTexts& texts) {
  const orba::QuestModel loaded = Decoded(image);
  if (orba::EncodeQuestEdits(image, loaded, loaded.loadedTexts, edited, texts)) return {};
  return Bytes(image);
}

// A save-data file: the three slot quests and distinct bytes around them.
inline QByteArray SaveData(const std::array<orba::QuestImage, 3>& slotQuests) {
  QByteArray data(static_cast<qsizetype>(orba::kSlotOffsets[3] + orba::kQuestImageSize + 64), '\0');
  for (qsizetype i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  for (int s = 0; s < 3; ++s)
    data.replace(static_cast<qsizetype>(orba::kSlotOffsets[s + 1]), static_cast<qsizetype>(orba::kQuestImageSize),
                 Bytes(slotQuests[s]));
  return data;
}

inline void Retype(QWidget* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// One window per test function, its home (settings, backups) in a folder of
// its own.
class Fixture {
 public:
  Fixture() {
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(".local/share")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath(".config"));
    form = std::make_unique<TForm1>();
    form->show();
    QApplication::setActiveWindow(form.get());
  }

  QString file(const QString& name) const { return files.filePath(name); }
  EditorControls ui() const { return EditorControls(*form); }
  QString backupFolder() const { return home.filePath(".local/share/orba2_quest/backups"); }

  void open(const QString& path) {
    dialogs.fileNames << path;
    ui().OpenQuestButton->click();
  }
  // Writes `quest` as the QUE file `name` in the test's folder and opens it.
  QString openWritten(const orba::QuestImage& quest, const QString& name = QStringLiteral("a.que")) {
    const QString path = file(name);
    WriteAll(path, Bytes(quest));
    open(path);
    return path;
  }
  void save(const QString& path) {
    dialogs.fileNames << path;
    ui().SaveQuestButton->click();
  }
  void selectSlot(int slot) {
    const EditorControls controls = ui();
    QRadioButton* radios[] = {controls.QueRadio, controls.BINRadio1, controls.BINRadio2, controls.BINRadio3};
    QTest::mouseClick(radios[slot], Qt::LeftButton);
  }

  QTemporaryDir home;
  QTemporaryDir files;
  FakeDialogs dialogs;
  std::unique_ptr<TForm1> form;
};

}  // namespace savetest
