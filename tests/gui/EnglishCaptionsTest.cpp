// In English, every field's caption is English: the grids' headers, and the
// fields the change summary and the problem list name by them.

#include <QTableView>
#include <QTest>

#include "EditorTestHelpers.h"
#include "editor/FieldCaptions.h"
#include "editor/ProblemList.h"
#include "editor/Translation.h"
#include "editor/Unit1.h"

using editortest::Controls;
using editortest::HeaderText;

class EnglishCaptionsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt has no English translation of its own to install; the editor's is what counts here.
  void initTestCase() { InstallTranslations(*QCoreApplication::instance(), UiLanguage::English); }

  void everyCaptionHasItsEnglish() {
    for (const FieldControl& control : FieldControls()) {
      const QString japanese = QString::fromUtf8(control.caption);
      if (japanese == QLatin1String("GP")) continue;  // the same in both
      QVERIFY2(ControlCaption(control.shape) != japanese, control.caption);
    }
  }

  void theGridsAndTheProblemListSpeakEnglish() {
    TForm1 form;
    QCOMPARE(HeaderText(Controls(form).MonsterGrid, 3), QString("X"));
    QCOMPARE(HeaderText(Controls(form).ShikyuGrid, 2), QString("Qty"));
    QVERIFY(ProblemPlace("supply[1].count").contains("Qty"));
  }

  // A row's kind, a monster's problem and the reward groups in English; the
  // selector, the summary and the list name a group alike.
  void theProblemsAndTheGroupsReadAsEnglish() {
    TForm1 form;
    QCOMPARE(SeverityText(orba::ProblemSeverity::Warning), QString("Warning"));
    orba::QuestProblem monster{};
    monster.code = orba::ProblemCode::UnknownMonster;
    monster.value = 100;
    monster.limit = 78;
    QVERIFY2(ProblemText(monster).startsWith("Monster 100 "), qPrintable(ProblemText(monster)));
    const QString group = Controls(form).HousyuSentakuCombo->itemText(1);
    QCOMPARE(group, RewardGroupCaption(1));
    QVERIFY(group != QString::fromUtf8("追加報酬１"));
    QVERIFY(FieldCaption("rewards[1][0].count").contains(group));
    QVERIFY(ProblemPlace("rewards[1][0].count").contains(group));
  }
};

QTEST_MAIN(EnglishCaptionsTest)
#include "EnglishCaptionsTest.moc"
