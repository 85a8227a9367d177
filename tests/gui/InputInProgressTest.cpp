// Number edits accept input in progress: on every page, "-" and "-7" stay as
// typed while the user types (the quest takes what the layout's conversion
// gives meanwhile), so "-77" is stored as -77; once the edit is left it
// shows the stored value, and the saved file holds it.

#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "EditorTestHelpers.h"
#include "codec/QuestCodec.h"
#include "editor/AppFont.h"
#include "util/QuestBuilder.h"

using namespace editortest;

class InputInProgressTest : public QObject, EditorWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }
  void init() {
    QVERIFY(StartEditor());
    questPath = file("quest.que");
    QVERIFY(WriteAll(questPath, Bytes(orba::test::BuildQuest(orba::test::SampleQuest(), 4).image)));
    open(questPath);
  }
  void cleanup() { StopEditor(); }

  void typingStaysAsTyped_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("grid");  // the row editor's grid; row 1 is clicked
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("stored");     // of "-77", or "-7" where the edit takes two characters
    QTest::addColumn<bool>("whileTyping");  // the field follows each key (the row editors)
    QTest::newRow("quest number") << "QuestNumEdit" << 0 << ""
                                  << "questNumber" << qint64(-77) << false;
    QTest::newRow("contract fee") << "KeiyakuEdit" << 0 << ""
                                  << "contractFee" << qint64(-77) << false;
    QTest::newRow("reward money") << "HousyuEdit" << 0 << ""
                                  << "rewardMoney" << qint64(-77) << false;
    QTest::newRow("penalty fee") << "BassokuEdit" << 0 << ""
                                 << "penaltyFee" << qint64(-77) << false;
    QTest::newRow("g point") << "GPointEdit" << 0 << ""
                             << "gPoint" << qint64(-77) << false;
    QTest::newRow("time limit") << "TimeEdit" << 0 << ""
                                << "timeLimit" << qint64(-77) << false;
    QTest::newRow("supply count") << "ShikyuKosuEdit" << 1 << "ShikyuGrid"
                                  << "supply[0].count" << qint64(-7) << true;
    QTest::newRow("reward count") << "HousyuKosuEdit" << 1 << "HousyuGrid"
                                  << "rewards[0][0].count" << qint64(249) << true;
    QTest::newRow("reward probability") << "HousyuKakuritsuEdit" << 1 << "HousyuGrid"
                                        << "rewards[0][0].probability" << qint64(-77) << true;
    const char* large = "largeMonsters[0].";
    const char* small = "areas[0].spawns[0].";
    struct Spawn {
      const char* boss;
      const char* area;
      const char* key;
      qint64 stored;
    };
    for (const Spawn& s :
         {Spawn{"BossMonsterSuEdit", "MonsterSuEdit2", "count", 179},
          Spawn{"BossMonsterXEdit", "MonsterXEdit2", "x", -77}, Spawn{"BossMonsterYEdit", "MonsterYEdit2", "y", -77},
          Spawn{"BossMonsterZEdit", "MonsterZEdit2", "z", -77},
          Spawn{"BossMonsterAEdit", "MonsterAEdit2", "angle", -77},
          Spawn{"BossMonsterSpecialEdit", "MonsterSpecialEdit", "special", 179}}) {
      QTest::newRow(s.boss) << s.boss << 2 << "BossMonsterGrid" << QString(large) + s.key << s.stored << true;
      QTest::newRow(s.area) << s.area << 2 << "MonsterGrid" << QString(small) + s.key << s.stored << true;
    }
  }

  void typingStaysAsTyped() {
    QFETCH(QString, edit);
    QFETCH(int, page);
    QFETCH(QString, grid);
    QFETCH(QString, path);
    QFETCH(qint64, stored);
    QFETCH(bool, whileTyping);
    const std::string field = path.toStdString();
    const orba::QuestDocument& document = form->questDocument();
    ui().PageControl1->setCurrentIndex(page);
    if (!grid.isEmpty()) ClickCell(form->findChild<QTableView*>(grid), 1, 1);
    auto* line = form->findChild<QLineEdit*>(edit);
    QVERIFY(line);

    // What the layout's conversion gives for each text typed so far.
    const QString typed = QString("-77").left(line->maxLength());
    TypeOver(line, typed.left(1));
    QCOMPARE(line->text(), QString("-"));
    if (whileTyping) QCOMPARE(document.Field(field), std::optional<std::int64_t>(0));
    for (qsizetype n = 2; n <= typed.size(); ++n) {
      QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(typed[n - 1]), Qt::NoModifier);
      QCOMPARE(line->text(), typed.left(n));
    }

    ui().OpenQuestButton->setFocus();  // the edit is left
    QCOMPARE(document.Field(field), std::optional<std::int64_t>(stored));
    QCOMPARE(line->text(), QString::number(stored));

    save(file("saved.que"));
    const QByteArray saved = ReadAll(file("saved.que"));
    QCOMPARE(saved.size(), static_cast<qsizetype>(orba::kQuestImageSize));
    orba::QuestDocument reread;
    orba::QuestImage block{};
    std::copy(saved.begin(), saved.end(), block.begin());
    reread.Load(block, {});
    // The next read gives what the block holds: the value, or what a
    // narrower field keeps of it (the summary warned about that).
    const std::int64_t kept = reread.Field(field).value_or(-1);
    const bool warned = !dialogs->summaries.empty() && !dialogs->summaries.back().warnings.isEmpty();
    QVERIFY2(kept == stored || warned, qPrintable(QString::number(kept)));
  }

 private:
  QString questPath;
};

QTEST_MAIN(InputInProgressTest)
#include "InputInProgressTest.moc"
