/*
 * Shows the user-named fields of the open quest as one line edit each and carries values both ways
 * between the edits and the document. ShowFields rebuilds the rows, ShowValues refreshes the text
 * of the rows that exist, and Store parses what was typed, sets it through the document and writes
 * the held value back. UserValueText and UserValueOfText convert between the stored variant and
 * its text. rows_ pairs a copy of each field with its edit, and the document's signals decide
 * whether new rows or just new values are needed.
 */
#include "editor/ExtraFields.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cctype>

#include "editor/DialogSeam.h"
#include "editor/EditorDocument.h"
#include "editor/Messages.h"
#include "editor/Translation.h"
#include "ui_ExtraFields.h"

QString UserFieldCaption(const orba::UserField& field) {
  const std::string& caption = CurrentUiLanguage() == UiLanguage::English ? field.captionEn : field.captionJa;
  return QString::fromStdString(caption.empty() ? field.name : caption);
}

QString UserValueText(const orba::UserValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return QString::number(*number);
  if (const auto* text = std::get_if<std::string>(&value)) return QString::fromStdString(*text);
  // With the number and the text ruled out, the bytes are what is left; std::get would throw for
  // any further alternative, so a new value type needs its own test above.
  const auto& bytes = std::get<std::vector<std::uint8_t>>(value);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex(' ');
}

std::optional<orba::UserValue> UserValueOfText(const orba::UserField& field, const QString& text) {
  if (field.IsNumber()) {
    bool number = false;
    // Empty text and numbers beyond 64 bits clear the flag as well. The field's own width is not
    // compared here; a refusal from SetUserField reaches the user through Store.
    const qlonglong value = text.trimmed().toLongLong(&number);
    if (!number) return std::nullopt;
    return orba::UserValue(static_cast<std::int64_t>(value));
  }
  if (field.type == orba::UserFieldType::Text) return orba::UserValue(text.toStdString());
  QString digits = text;
  // Plain spaces may stand anywhere: "0a 0b" and "0a0b" both give the bytes 10 and 11. Empty text
  // passes the test below and gives an empty byte vector, not nullopt.
  digits.remove(u' ');
  const QByteArray hex = digits.toLatin1();
  // The digits are tested first because QByteArray::fromHex skips characters that are not hex, so
  // a typing error would be stored as other bytes. The cast is needed since isxdigit is undefined
  // for a negative char.
  const bool isHex = hex.size() % 2 == 0 && std::all_of(hex.begin(), hex.end(), [](char c) {
                       return std::isxdigit(static_cast<unsigned char>(c));
                     });
  if (!isHex) return std::nullopt;
  const QByteArray bytes = QByteArray::fromHex(hex);
  return orba::UserValue(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

ExtraFieldsWindow::ExtraFieldsWindow(EditorDocument& document, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(new Ui::ExtraFieldsWindow), document_(document) {
  ui->setupUi(this);
  ShowFields();
  connect(&document_, &EditorDocument::fieldChanged, this, [this](const QString& path) {
    if (path.startsWith(QLatin1String("extra."))) ShowValues();
  });
  connect(&document_, &EditorDocument::editsReplaced, this, [this](EditorDocument::Replacement why) {
    // Another quest may have other fields, so its rows are built anew; after any other replacement
    // the rows stay and just their text is refreshed.
    why == EditorDocument::Replacement::Opened ? ShowFields() : ShowValues();
  });
  // A save may leave a field to a structure (new rows), or give it back.
  connect(&document_, &EditorDocument::saved, this, &ExtraFieldsWindow::ShowFields);
  // The field the user is at, for the byte view.
  focusHook_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // When the focus goes to a widget that is no edit of this window, or to none, nothing matches
    // and the document's selection stays as it was.
    for (const auto& [field, edit] : rows_)
      if (edit == now) document_.SelectField(QString::fromStdString(field.Path()));
  });
}

// The focus moves while the widgets go (an edit left is no value typed):
// no longer this window's business.
ExtraFieldsWindow::~ExtraFieldsWindow() {
  // Without this the connection would last until the QObject base is destroyed, after rows_ is
  // gone, and the slot walks rows_.
  disconnect(focusHook_);
  for (const auto& [field, edit] : rows_) edit->disconnect(this);
  delete ui;
}

QLineEdit* ExtraFieldsWindow::EditOf(const QString& name) const {
  for (const auto& [field, edit] : rows_)
    if (QString::fromStdString(field.name) == name) return edit;
  return nullptr;
}

void ExtraFieldsWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    ui->retranslateUi(this);
    // Captions, tooltips and notes are composed in code, out of reach of retranslateUi, so the
    // rows are made again in the new language.
    ShowFields();
  }
}

void ExtraFieldsWindow::ShowFields() {
  QFormLayout* form = ui->ExtraFieldsLayout;
  for (const auto& [field, edit] : rows_) edit->disconnect(this);  // an edit that goes is no value typed
  while (form->rowCount() > 0) form->removeRow(0);
  // removeRow has deleted the edits, so the pointers held here are stale and must go before the
  // new rows are added.
  rows_.clear();
  const orba::UserFieldSet& fields = document_.quest().userFields();
  for (const orba::UserField& field : fields.fields) {
    auto* edit = new QLineEdit(ui->ExtraFieldsGroup);
    edit->setObjectName(QStringLiteral("Extra_") + QString::fromStdString(field.name));
    edit->setEnabled(document_.quest().isOpen());
    // The offset is padded to four hex digits: a field at 28 with size 2 reads as 0x001c and 2
    // bytes.
    edit->setToolTip(
        tr("%1（%2、0x%3 から %4 バイト）")
            .arg(QString::fromStdString(field.Path()), QString::fromLatin1(orba::UserFieldTypeName(field.type)))
            .arg(field.offset, 4, 16, QLatin1Char('0'))
            .arg(field.size));
    form->addRow(UserFieldCaption(field), edit);
    rows_.emplace_back(field, edit);
    // The slot holds its own copy of the field, because the loop's reference points into the set
    // kept by the quest, which may be replaced while the edit lives.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] { Store(field, edit); });
  }
  QStringList notes;
  if (fields.fields.empty() && fields.refusals.empty())
    notes << tr("名前の付いたフィールドはありません（~/.local/share/orba2_quest/fields/*.json、または --fields）。");
  for (const orba::UserFieldRefusal& refusal : fields.refusals) {
    const QString file = QString::fromStdString(refusal.file);
    // A refusal without a field name concerns the file as a whole.
    notes << (refusal.field.empty()
                  ? tr("%1 は使いません：%2").arg(file, QString::fromStdString(refusal.reason))
                  : tr("%1 の「%2」は使いません：%3")
                        .arg(file, QString::fromStdString(refusal.field), QString::fromStdString(refusal.reason)));
  }
  ui->ExtraFieldsNote->setText(notes.join(u'\n'));
  ShowValues();
}

void ExtraFieldsWindow::ShowValues() {
  for (const auto& [field, edit] : rows_) {
    // A field with no value in this quest shows as an empty edit.
    const auto value = document_.quest().UserFieldValue(field.name);
    const QString text = value ? UserValueText(*value) : QString();
    // Not over what the user is typing (a value is stored when the edit is left).
    if (edit->text() != text && !edit->isModified()) edit->setText(text);
  }
}

// The value typed, as one undo step; a value the field cannot hold is told.
void ExtraFieldsWindow::Store(const orba::UserField& field, QLineEdit* edit) {
  const auto value = UserValueOfText(field, edit->text());
  // The lambda below fills this by reference and it is read right after RunAsOneStep, so the step
  // has to run within that call. If the text could not be read, nothing is run and the outcome
  // keeps its default.
  orba::FieldOutcome outcome;
  if (value) {
    document_.RunAsOneStep(tr("追加フィールド %1").arg(UserFieldCaption(field)),
                           [&] { outcome = document_.SetUserField(field.name, *value); });
  }
  const auto shown = document_.quest().UserFieldValue(field.name);
  if (!value || outcome.problem) {
    const QString why =
        outcome.problem
            ? ErrorText(*outcome.problem, UserFieldCaption(field))
            : tr("%1: 「%2」はこのフィールドの値として読めません").arg(UserFieldCaption(field), edit->text());
    // The message is composed above, while the edit still has the typed text it quotes. The held
    // value goes back before the dialog opens, so an editingFinished caused by the dialog taking
    // the focus does not meet the rejected text again.
    edit->setText(shown ? UserValueText(*shown) : QString());
    Dialogs::instance().warning(this, tr("追加フィールド"), why);
    return;
  }
  // The field as it holds the value ("0012" for 12, a text's bytes as stored).
  if (shown) edit->setText(UserValueText(*shown));
}
