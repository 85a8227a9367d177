#include "editor/ORBA_TOOL.h"

#include <QByteArray>
#include <QFont>
#include <QKeyEvent>
#include <QKeySequence>
#include <string>
#include <string_view>

#include "editor/TextConversion.h"
#include "quest/QuestText.h"
#include "ui_ORBA_TOOL.h"

namespace {

// Names and the search text take part with at most this many bytes.
constexpr std::size_t kNameBytes = 63;

std::string_view LimitedName(std::string_view cp932) { return orba::CutCp932(cp932, kNameBytes); }

bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// True when `text` occurs in `name` starting on a character boundary of the
// name, so a single-byte character never matches the trail byte of a
// double-byte one. The empty text occurs in every name.
bool ContainsWholeCharacters(std::string_view name, std::string_view text) {
  std::size_t p = 0;
  while (p + text.size() <= name.size()) {
    if (name.compare(p, text.size(), text) == 0) return true;
    const bool doubleByte = IsCp932LeadByte(static_cast<unsigned char>(name[p])) && p + 1 < name.size();
    p += doubleByte ? 2 : 1;
  }
  return false;
}

}  // namespace

TForm2::TForm2(QWidget* owner, int initialIndex, int count, const char* const* names, int* chosen, bool allowContinuous)
    : QDialog(owner), ui(std::make_unique<Ui::TForm2>()), nameCount(count), nameList(names), chosenIndex(chosen) {
  ui->setupUi(this);
  // A title bar without system menu or close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  move(252, 130);  // a fixed screen position, not centred on the main window
  QFont formFont(QStringLiteral("ＭＳ Ｐゴシック"));
  formFont.setPixelSize(12);
  setFont(formFont);

  connect(ui->SearchEdit, &QLineEdit::textChanged, this, &TForm2::SearchEditChange);
  connect(ui->SearchCombo, &QComboBox::activated, this, &TForm2::SearchComboChange);
  connect(ui->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(ui->Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
  connect(ui->Button3, &QPushButton::clicked, this, [this] { done(kResultCancel); });

  *chosenIndex = initialIndex;

  for (int i = 0; i < nameCount; ++i) ui->SearchCombo->addItem(FromCp932(nameList[i]), QByteArray(nameList[i]));
  ui->SearchCombo->setCurrentIndex(initialIndex >= 0 && initialIndex < nameCount ? initialIndex : -1);

  // Raises SearchEditChange when the text differs, as typing the name would.
  ui->SearchEdit->setText(ui->SearchCombo->currentText());

  if (!allowContinuous) ui->Button2->setEnabled(false);
}

TForm2::~TForm2() = default;

void TForm2::reject() { done(kResultCancel); }

void TForm2::keyPressEvent(QKeyEvent* event) {
  // Escape is bound to no button.
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TForm2::SearchEditChange() {
  ui->SearchCombo->clear();
  const std::string searchBytes = ToCp932(ui->SearchEdit->text());
  const std::string_view searchText = orba::CutCp932(searchBytes, kNameBytes);
  for (int i = 0; i < nameCount; ++i) {
    if (ContainsWholeCharacters(LimitedName(nameList[i]), searchText))
      ui->SearchCombo->addItem(FromCp932(nameList[i]), QByteArray(nameList[i]));
  }
  if (ui->SearchCombo->count() > 0) ui->SearchCombo->setCurrentIndex(0);
}

void TForm2::SearchComboChange(int index) { ui->SearchEdit->setText(ui->SearchCombo->itemText(index)); }

void TForm2::FindChosenIndex() {
  const int selected = ui->SearchCombo->currentIndex();
  const QByteArray selectedBytes = selected >= 0 ? ui->SearchCombo->itemData(selected).toByteArray() : QByteArray();
  const std::string_view selectedName = LimitedName(std::string_view(selectedBytes.constData(), selectedBytes.size()));
  // Every equal name is taken, so among equal names the last one wins.
  for (int i = 0; i < nameCount; ++i) {
    if (LimitedName(nameList[i]) == selectedName) *chosenIndex = i;
  }
}

void TForm2::Button1Click() {
  FindChosenIndex();
  done(kResultOk);
}

void TForm2::Button2Click() {
  FindChosenIndex();
  done(kResultContinue);
}
