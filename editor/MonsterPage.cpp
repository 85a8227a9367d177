/*
 * Builds the monster page in its constructor and leaves the editing to two PlacementEditor
 * objects. The form comes first, then the selectors' names, then the editors, which give the grids
 * their models. Both editors work on the same document, which must outlive the page.
 */
#include "editor/MonsterPage.h"

#include <QComboBox>
#include <vector>

#include "catalogue/Catalogue.h"
#include "editor/GridModels.h"
#include "editor/GridText.h"
#include "editor/TextConversion.h"
#include "ui_MonsterPage.h"

namespace {

// The column widths of each grid, as the layout has them; the area columns
// leave the room of their row numbers.
const std::vector<int> kBossMonsterGridWidths = {102, 31, 110, 69, 69, 41, 40, 31};
const std::vector<int> kMonsterGridWidths = {101, 33, 110, 69, 69, 40, 37, 34};

}  // namespace

MonsterPage::MonsterPage(QWidget* sheet, EditorDocument& document, const PlacementEditor::ShowEdit& showEdit)
    : form_(std::make_unique<Ui::MonsterPage>()) {
  form_->setupUi(sheet);
  const Ui::MonsterPage& f = *form_;
  // PlacementEditor takes a selector's position as the monster id minus one, so the names must
  // stay in id order.
  ShareSelectorList(sheet, f.BossMonsterCombo, f.MonsterCombo2, MonsterNames().first(orba::kMonsterSelectorSize));
  ShareSelectorList(sheet, f.BossMapCombo, f.MapCombo, AreaNames());
  largeMonsters_ = std::make_unique<PlacementEditor>(
      PlacementEditor::List::LargeMonsters,
      PlacementEditor::Controls{f.BossMonsterGrid,
                                f.BossMonsterCombo,
                                f.BossMapCombo,
                                {f.BossMonsterSuEdit, f.BossMonsterXEdit, f.BossMonsterYEdit, f.BossMonsterZEdit,
                                 f.BossMonsterAEdit, f.BossMonsterSpecialEdit}},
      document, showEdit);
  areas_ = std::make_unique<PlacementEditor>(
      PlacementEditor::List::Areas,
      PlacementEditor::Controls{
          f.MonsterGrid,
          f.MonsterCombo2,
          f.MapCombo,
          {f.MonsterSuEdit2, f.MonsterXEdit2, f.MonsterYEdit2, f.MonsterZEdit2, f.MonsterAEdit2, f.MonsterSpecialEdit}},
      document, showEdit);
  // Follows the editors, whose constructors supply the columns these widths are for.
  ShapeGrid(f.BossMonsterGrid, kBossMonsterGridWidths);
  ShapeGrid(f.MonsterGrid, kMonsterGridWidths);
}

// Defined here because unique_ptr needs the complete Ui::MonsterPage to delete it.
MonsterPage::~MonsterPage() = default;
