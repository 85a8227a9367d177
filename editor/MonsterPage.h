#pragma once
// The monster page of the main window (its third tab): the large monsters'
// placements in BossMonsterGrid and the placements of every map area in
// MonsterGrid, each grid with its row editor (PlacementEditor). Its controls
// are its form's (MonsterPage.ui), set up into the main window's third tab
// sheet; the main window's handlers of these controls hand their events to
// the grid's editor.

#include <memory>

#include "editor/PlacementEditor.h"

class EditorDocument;
class QWidget;

namespace Ui {
class MonsterPage;
}

class MonsterPage {
 public:
  // Sets up the page's form into `sheet`: the catalogue's monsters and areas
  // in the selectors, each grid with its model and the layout's look.
  MonsterPage(QWidget* sheet, EditorDocument& document, const PlacementEditor::ShowEdit& showEdit);
  ~MonsterPage();

  // The page's controls, by the names of its form.
  const Ui::MonsterPage& form() const { return *form_; }
  PlacementEditor& largeMonsters() { return *largeMonsters_; }  // BossMonsterGrid
  PlacementEditor& areas() { return *areas_; }                  // MonsterGrid
  const PlacementEditor& largeMonsters() const { return *largeMonsters_; }
  const PlacementEditor& areas() const { return *areas_; }

 private:
  std::unique_ptr<Ui::MonsterPage> form_;
  std::unique_ptr<PlacementEditor> largeMonsters_;
  std::unique_ptr<PlacementEditor> areas_;
};
