/*
 * Fills a text browser with the help of the fields in the caption table, once, when the window is
 * made, in the language then in use. The constructor walks FieldControls in table order and
 * appends what FieldWhatsThis gives for each shape. SectionOf supplies the headings between them.
 */
#include "editor/FieldGlossary.h"

#include <QTextBrowser>
#include <QVBoxLayout>
#include <string>

#include "editor/FieldCaptions.h"
#include "editor/FieldHelp.h"

namespace {

// The heading of the part of the window a field's control is on.
QString SectionOf(std::string_view shape) {
  if (shape.starts_with("supply")) return FieldGlossaryWindow::tr("支給品");
  if (shape.starts_with("rewards")) return FieldGlossaryWindow::tr("報酬品");
  if (shape.starts_with("largeMonsters")) return FieldGlossaryWindow::tr("大型モンスター");
  // Takes in the spawn fields too, as their shapes begin with "areas[].spawns[]".
  if (shape.starts_with("areas")) return FieldGlossaryWindow::tr("小型モンスター");
  return FieldGlossaryWindow::tr("基本データ");
}

}  // namespace

FieldGlossaryWindow::FieldGlossaryWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("FieldGlossaryWindow"));
  setWindowTitle(tr("項目の説明"));
  browser->setObjectName(QStringLiteral("FieldGlossaryText"));
  browser->setOpenLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser);
  QString html;
  QString section;
  for (const FieldControl& control : FieldControls()) {
    // Compared with the last heading alone, so a section split up in the table would get its
    // heading twice.
    if (const QString heading = SectionOf(control.shape); heading != section) {
      section = heading;
      html += QStringLiteral("<h3>%1</h3>").arg(section.toHtmlEscaped());
    }
    html += FieldWhatsThis(control.shape);
  }
  browser->setHtml(html);
  resize(520, 600);
}

QString FieldGlossaryWindow::Text() const { return browser->toPlainText(); }
