// Qt's own texts in Japanese once the editor's translation is installed:
// standard buttons, the file dialog and its replace question.

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <QLocale>
#include <QSettings>

#include "editor/CommandLine.h"
#include "editor/Translation.h"

// Checks two things: Qt's built-in texts after the Japanese translators are installed, and the
// rules that pick the interface language. The text tests rely on initTestCase having run first,
// since they build their widgets and look up strings through the application's translators. The
// language tests only compare returned values, and one of them writes to the stored settings.
class TranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InstallTranslations(*QCoreApplication::instance(), UiLanguage::Japanese)); }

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
    // Qt's own dialog has child widgets; a native one would leave no label to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dialog.findChild<QLabel*>("fileNameLabel");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("ファイル名(&N):"));
    // Looked up by context and source text, so no modal question has to be opened. The source must
    // match Qt's exactly, or the English comes back and the check fails.
    QVERIFY(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                .contains("置き換えますか"));
  }

  void languageFollowsTheSystemLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("japanese");
    QTest::newRow("ja_JP") << "ja_JP" << true;
    QTest::newRow("en_US") << "en_US" << false;
    QTest::newRow("C") << "C" << false;
    QTest::newRow("de_DE") << "de_DE" << false;
  }
  void languageFollowsTheSystemLocale() {
    QFETCH(QString, locale);
    QFETCH(bool, japanese);
    QCOMPARE(UiLanguageOfLocale(QLocale(locale)) == UiLanguage::Japanese, japanese);
  }

  // --lang first, then the setting, then the system.
  void commandLineAndSettingOverrideTheLocale() {
    QSettings settings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest"));
    // Read from the machine, so the fallback check holds under any locale.
    const UiLanguage system = UiLanguageOfLocale(QLocale::system());
    settings.remove(QStringLiteral("ui/language"));
    QCOMPARE(ChosenUiLanguage(std::nullopt), system);
    settings.setValue(QStringLiteral("ui/language"), QStringLiteral("en"));
    QCOMPARE(ChosenUiLanguage(std::nullopt), UiLanguage::English);
    settings.setValue(QStringLiteral("ui/language"), QStringLiteral("ja"));
    QCOMPARE(ChosenUiLanguage(std::nullopt), UiLanguage::Japanese);
    // The setting still holds "ja" here, so English can only come from the argument.
    QCOMPARE(ChosenUiLanguage(UiLanguage::English), UiLanguage::English);
    settings.remove(QStringLiteral("ui/language"));

    const CommandLineResult english = ParseCommandLine({"orba2_quest", "--lang", "en"});
    // Returns on failure, before the next line dereferences the empty optional.
    QVERIFY(english.start);
    QCOMPARE(english.start->language, std::optional(UiLanguage::English));
    QCOMPARE(ParseCommandLine({"orba2_quest", "--lang=ja", "q.que"}).start->language,
             std::optional(UiLanguage::Japanese));
    // Without --lang the language stays empty, the value that makes ChosenUiLanguage fall back to
    // the setting.
    QCOMPARE(ParseCommandLine({"orba2_quest"}).start->language, std::nullopt);
    const CommandLineResult wrong = ParseCommandLine({"orba2_quest", "--lang", "fr"});
    QVERIFY(!wrong.start);
    QCOMPARE(wrong.exitCode, 2);
    QVERIFY(wrong.error.contains("--lang takes ja or en, not fr"));
  }
};

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
