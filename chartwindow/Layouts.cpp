/*
 * Two dialogs work on the layout files of one folder: one saves a layout for a chart type into a
 * new or an existing file, the other lists, deletes and renames the files of one family. Both keep
 * the listing in files_ and leave the rules to the layout library, such as when OK is allowed and
 * which rows may be edited. In the save dialog a change of name, file or radio button leads to
 * UpdateOk, and OkClick tests the same rule again before it writes. In the manager FillList reads
 * the folder again after a delete or rename, so that files_, rows_ and the list box match.
 */
#include "chartwindow/Layouts.h"

#include "app/Fonts.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/controls/ListItems.h"
#include "chart/ChartTypes.h"
#include "chart/RenderSettings.h"
#include "model/FileIO.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString LayoutsText(int number) { return AnsiToQString(LangText(number)); }

// NoSelection makes the tree a display: a click marks no row, but branches can still be opened and
// closed.
QTreeWidget* MakeTree(QWidget* owner, const char* name) {
  auto* tree = new QTreeWidget(owner);
  tree->setObjectName(QString::fromLatin1(name));
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  tree->setSelectionMode(QAbstractItemView::NoSelection);
  tree->setMinimumSize(180, 120);
  return tree;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Save layout

TSaveLayoutForm::TSaveLayoutForm(QWidget* owner, int chartType, const TRenderSettings& layout,
                                 std::filesystem::path folder)
    : QDialog(owner), chartType_(chartType), layout_(layout), folder_(std::move(folder)) {
  setObjectName(QStringLiteral("TSaveLayoutForm"));
  setWindowTitle(LayoutsText(5607));
  ApplyInterfaceFont(this);

  RadioNewFile = new QRadioButton(LayoutsText(3630), this);
  RadioNewFile->setObjectName(QStringLiteral("RadioNewFile"));
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  RadioAddToFile = new QRadioButton(LayoutsText(3631), this);
  RadioAddToFile->setObjectName(QStringLiteral("RadioAddToFile"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(false);
  TreeView2 = MakeTree(this, "TreeView2");
  TreeView1 = MakeTree(this, "TreeView1");
  OkButton = new QPushButton(LayoutsText(3000), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(LayoutsText(3001), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));

  auto* grid = new QGridLayout;
  grid->addWidget(RadioNewFile, 0, 0);
  grid->addWidget(NameEdit, 1, 0);
  grid->addWidget(TreeView2, 2, 0);
  grid->addWidget(RadioAddToFile, 0, 1);
  grid->addWidget(ComboBox1, 1, 1);
  grid->addWidget(TreeView1, 2, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* root = new QVBoxLayout(this);
  root->addLayout(grid, 1);
  root->addLayout(buttons);
  TranslateForm(this);

  // Every layout file, whatever families it covers.
  files_ = ListLayoutFiles(folder_);
  // The empty first entry means that no file is chosen, and ComboBox1Change tests for its empty
  // text. It also shifts the entries, so that files_[0] is entry 1; files are therefore looked up
  // by name and not by index.
  ComboBox1->addItem(QString());
  for (const TLayoutFileInfo& file : files_) ComboBox1->addItem(AnsiToQString(file.name));
  ComboBox1->setCurrentIndex(0);
  NameEdit->clear();

  const AnsiView family = ChartTypeRow(chartType_).family;
  // Filled once, because the chart type stays the same for the life of the dialog.
  auto* familyNode = new QTreeWidgetItem(TreeView2, {AnsiToQString(LayoutFamilyCaption(family))});
  new QTreeWidgetItem(familyNode, {AnsiToQString(ChartTypeCaption(chartType_))});
  familyNode->setExpanded(true);
  // Checked before the signals are connected, so UpdateOk does not run on a half-built dialog; the
  // call at the end of the constructor sets the button's first state.
  RadioNewFile->setChecked(true);

  // textEdited comes from typing and not from setText or clear. The direct call of UpdateOk is
  // needed when RadioNewFile is already checked, because then no toggled signal follows.
  connect(NameEdit, &QLineEdit::textEdited, this, [this] {
    RadioNewFile->setChecked(true);
    UpdateOk();
  });
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
  // One connection serves both radio buttons: they share a parent and exclude each other, so
  // checking RadioAddToFile unchecks RadioNewFile and toggles it.
  connect(RadioNewFile, &QRadioButton::toggled, this, [this] { UpdateOk(); });
  connect(OkButton, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    resultName_.clear();
    reject();
  });
  UpdateOk();
}

void TSaveLayoutForm::UpdateOk() {
  const TSaveLayoutChoice choice = RadioAddToFile->isChecked() ? TSaveLayoutChoice::AddToFile : TSaveLayoutChoice::NewFile;
  OkButton->setEnabled(SaveLayoutOkEnabled(QStringToAnsi(NameEdit->text()), choice,
                                           QStringToAnsi(ComboBox1->currentText()), files_));
}

// Choosing the empty entry leaves the radio buttons as they are, but still empties the tree and
// tests OK again.
void TSaveLayoutForm::ComboBox1Change() {
  if (!ComboBox1->currentText().isEmpty()) RadioAddToFile->setChecked(true);
  FillCoveredTree();
  UpdateOk();
}

// The tree is cleared first, so a name that is not in the listing leaves it empty.
void TSaveLayoutForm::FillCoveredTree() {
  TreeView1->clear();
  const TLayoutFileInfo* file = FindListedLayoutFile(files_, QStringToAnsi(ComboBox1->currentText()));
  if (!file) return;
  QTreeWidgetItem* lists = nullptr;
  QTreeWidgetItem* trees = nullptr;
  if (file->hasLists) lists = new QTreeWidgetItem(TreeView1, {AnsiToQString(LayoutFamilyCaption("Lists"))});
  if (file->hasTrees) trees = new QTreeWidgetItem(TreeView1, {AnsiToQString(LayoutFamilyCaption("Trees"))});
  for (int type = 1; type <= ChartTypeCount; ++type) {
    if (!file->HasChartType(type)) continue;
    // A chart type is listed under its family's node only.
    QTreeWidgetItem* parent = ChartTypeRow(type).family == "Trees" ? trees : lists;
    // The parent is null when the file's flag for that family is off; the type is then left out.
    if (parent) new QTreeWidgetItem(parent, {AnsiToQString(ChartTypeCaption(type))});
  }
  // Expanding comes last because it reaches just the items that exist by then.
  TreeView1->expandAll();
}

void TSaveLayoutForm::OkClick() {
  const TSaveLayoutChoice choice = RadioAddToFile->isChecked() ? TSaveLayoutChoice::AddToFile : TSaveLayoutChoice::NewFile;
  const AnsiString typed = QStringToAnsi(NameEdit->text());
  const AnsiString chosen = QStringToAnsi(ComboBox1->currentText());
  // The same test as in UpdateOk, made on the values read just now, so the write does not depend
  // on the state of the button.
  if (!SaveLayoutOkEnabled(typed, choice, chosen, files_)) return;
  const AnsiString name = SaveLayoutTargetName(typed, choice, chosen);
  // Override cursors are stacked, so this one needs exactly one restore on either path. On failure
  // it is restored before the warning, which would otherwise show under the wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    SaveLayoutFile(layout_, chartType_, folder_, name);
  } catch (const std::exception& error) {
    // Nothing counts as saved: the dialog stays open and the layout keeps its mark.
    QApplication::restoreOverrideCursor();
    ShowWarning(QString::fromUtf8(error.what()));
    return;
  }
  QApplication::restoreOverrideCursor();
  // Set after the write has succeeded, so that a name in ResultName means a saved layout.
  resultName_ = name;
  accept();
}

// ---------------------------------------------------------------------------------------
// Layout manager

TLayoutsForm::TLayoutsForm(QWidget* owner, std::filesystem::path folder, AnsiString family, AnsiString currentName,
                           bool modified)
    : QDialog(owner),
      folder_(std::move(folder)),
      family_(std::move(family)),
      currentName_(std::move(currentName)),
      modified_(modified) {
  setObjectName(QStringLiteral("TLayoutsForm"));
  setWindowTitle(LayoutsText(5690));
  ApplyInterfaceFont(this);
  auto* label = new QLabel(LayoutsText(5695), this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  label->setBuddy(ListBox1);
  LayoutRemove = new QPushButton(LayoutsText(3632), this);
  LayoutRemove->setObjectName(QStringLiteral("LayoutRemove"));
  // The icon belongs to the main window; without one the button has its caption alone.
  if (TMainForm* main = MainForm()) LayoutRemove->setIcon(main->Images().DeleteDummy);
  LayoutRename = new QPushButton(LayoutsText(3171), this);
  LayoutRename->setObjectName(QStringLiteral("LayoutRename"));
  CloseButton = new QPushButton(LayoutsText(3000), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));

  auto* side = new QVBoxLayout;
  side->addWidget(LayoutRemove);
  side->addWidget(LayoutRename);
  side->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(ListBox1, 1);
  middle->addLayout(side);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(CloseButton);
  auto* root = new QVBoxLayout(this);
  root->addWidget(label);
  root->addLayout(middle, 1);
  root->addLayout(bottom);
  resize(360, 300);
  TranslateForm(this);
  // Follows resize, so that a stored size can replace the 360 by 300 start size. done() stores
  // under the same key.
  RestoreWindowDimension("Layouts", this);

  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(LayoutRemove, &QPushButton::clicked, this, [this] { LayoutRemoveClick(); });
  connect(LayoutRename, &QPushButton::clicked, this, [this] { LayoutRenameClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { accept(); });
  FillList();
}

void TLayoutsForm::FillList() {
  files_ = LayoutFilesOfFamily(ListLayoutFiles(folder_), family_);
  rows_ = LayoutManagerRows(files_, currentName_, modified_);
  // Clearing and selecting would emit currentRowChanged and run UpdateButtons while the list does
  // not yet match rows_. The blocker lasts to the end of the method, hence the direct call of
  // UpdateButtons.
  const QSignalBlocker blocker(ListBox1);
  ListBox1->clear();
  for (const AnsiString& row : rows_.rows) AddListItem(ListBox1, AnsiToQString(row));
  ListBox1->setCurrentRow(rows_.selected);
  UpdateButtons();
}

// The result comes from the listing in files_, so it must be used before the next FillList
// replaces that. With no current row the index is -1 and item() would give null, which is why the
// editable test comes first.
const TLayoutFileInfo* TLayoutsForm::SelectedFile() const {
  const int row = ListBox1->currentRow();
  if (!LayoutManagerRowEditable(rows_, row)) return nullptr;
  return FindListedLayoutFile(files_, QStringToAnsi(ListBox1->item(row)->text()));
}

void TLayoutsForm::UpdateButtons() {
  const bool editable = LayoutManagerRowEditable(rows_, ListBox1->currentRow());
  LayoutRemove->setEnabled(editable);
  LayoutRename->setEnabled(editable);
}

void TLayoutsForm::LayoutRemoveClick() {
  const TLayoutFileInfo* file = SelectedFile();
  if (!file) return;
  TSetupForm* setup = SetupForm();
  // Starts as no, so a file is deleted after a clear yes from whichever of the two ways of asking
  // is used.
  bool yes = false;
  if (setup) {
    yes = setup->QueryDeleteLayout();
  } else {
    bool stopAsking = false;
    yes = CurrentQuestions().Confirm(8518, false, stopAsking);
  }
  if (!yes) return;
  DeleteLayoutFile(*file);
  FillList();
}

void TLayoutsForm::LayoutRenameClick() {
  const TLayoutFileInfo* file = SelectedFile();
  if (!file) return;
  QString answer = AnsiToQString(file->name);
  if (!AskForText(5697, answer)) return;
  const AnsiString newName = QStringToAnsi(answer);
  // An unchanged name skips the file work. The file entry is last used here, before FillList
  // renews the listing.
  if (newName != file->name) RenameLayoutFile(*file, newName);
  FillList();
}

// QDialog sends accept, reject and closing the window through done, so this one place stores the
// window's size however it ends, and does so while the window is still open.
void TLayoutsForm::done(int result) {
  StoreWindowDimension("Layouts", this);
  QDialog::done(result);
}
