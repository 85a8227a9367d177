// The pages as views of the document: every change the document reports is
// shown by the page that shows it, whoever made it (a row editor, the map,
// an undo step, an open). Handlers change the document and leave the showing
// to these.

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <utility>

#include "editor/EditorDocument.h"
#include "editor/GridText.h"
#include "editor/NumberText.h"
#include "editor/Unit1.h"
#include "ui_Unit1.h"

void TForm1::ConnectDocument() {
  connect(&document, &EditorDocument::fieldChanged, this, &TForm1::ShowField);
  connect(&document, &EditorDocument::textChanged, this, [this](int slot) { basicPage->ShowTextRoom(slot); });
  connect(&document, &EditorDocument::editsReplaced, this, [this](EditorDocument::Replacement why) {
    why == EditorDocument::Replacement::Opened ? ShowOpenedQuest() : ShowRestoredEdits();
  });
  connect(&document, &EditorDocument::saved, this, &TForm1::ShowSavedTexts);
}

// "supply[2].count", "rewards[1][3].itemId", "largeMonsters[0].x",
// "areas[1].areaId", "areas[1].spawns[4].x"; a name without brackets is a
// field of the basic-data page.
void TForm1::ShowField(const QString& path) {
  static const QRegularExpression row(QStringLiteral(R"(^(\w+)\[(\d+)\](?:\[(\d+)\])?(?:\.spawns\[(\d+)\])?\.(\w+)$)"));
  const QRegularExpressionMatch m = row.match(path);
  if (!m.hasMatch()) return basicPage->ShowHeaderField(path.toStdString());
  const QString list = m.captured(1);
  const int index = m.captured(2).toInt();
  const QString field = m.captured(5);
  if (list == QLatin1String("supply")) {
    itemsPage->ShowSupplyField(index + 1, field);
  } else if (list == QLatin1String("rewards")) {
    itemsPage->ShowRewardField(index, m.captured(3).toInt() + 1, field);
  } else if (list == QLatin1String("largeMonsters")) {
    largeMonsterEditor->ShowField(0, index, field);
  } else if (list == QLatin1String("areas")) {
    areaEditor->ShowField(index, m.captured(4).isEmpty() ? -1 : m.captured(4).toInt(), field);
  }
}

void TForm1::ShowOpenedQuest() { RefreshAllPages(); }

void TForm1::ShowRestoredEdits() {
  const QLineEdit* typing = std::exchange(typingEdit, nullptr);
  basicPage->ShowChangedTexts();
  RefreshBasicValues();
  ShowEventType();
  RefreshRewardGrid();
  RefreshSupplyGrid();
  RefreshBossMonsterGrid();
  RefreshMonsterGrid();
  typingEdit = typing;
}

void TForm1::ShowSavedTexts() { basicPage->ShowSavedTexts(); }
