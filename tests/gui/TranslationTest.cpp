// Qt's own texts in Japanese once the editor's translation is installed:
// standard buttons, the file dialog and its replace question.

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "editor/Translation.h"

class TranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InstallJapaneseQtTranslation(*QCoreApplication::instance())); }

  void standardButtonsSpeakJapanese() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel | QMessageBox::Yes |
                           QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Save)->text(), QString("保存"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("キャンセル"));
    QCOMPARE(box.button(QMessageBox::Discard)->text(), QString("変更を破棄"));
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("はい(&Y)"));
  }

  void fileDialogSpeaksJapanese() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dialog.findChild<QLabel*>("fileNameLabel");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("ファイル名(&N):"));
    QVERIFY(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                .contains("置き換えますか"));
  }
};

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
