/*
 * Shows the list of manuals and lets the user pick, download or delete one. FillFileList searches
 * the folders again and rebuilds the list, and FileListClick then derives FileName and the enabled
 * buttons from the selected row. Adding and deleting both end in FillFileList, so the list shows
 * what is on disk and not what the action was meant to do. The caller reads FileName after the
 * modal run, and reject empties it.
 */
#include "app/HelpSelectFile.h"

#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/controls/ListItems.h"
#include "model/ShellServices.h"
#include "model/qt/TranslateForm.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <system_error>

THelpSelectFileForm::THelpSelectFileForm(QWidget* parent, TManualFolders folders)
    : QDialog(parent), folders_(std::move(folders)) {
  setObjectName(QStringLiteral("HelpSelectFileForm"));
  SetTextTag(this, 5998);
  setWindowTitle(TranslatedText(5998));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* listRow = new QHBoxLayout;
  FileList = new QListWidget(this);
  FileList->setObjectName(QStringLiteral("FileList"));
  FileList->setMinimumSize(260, 160);
  listRow->addWidget(FileList, 1);
  auto* side = new QVBoxLayout;
  AddHelp = new QToolButton(this);
  AddHelp->setObjectName(QStringLiteral("AddHelp"));
  DeleteHelp = new QToolButton(this);
  DeleteHelp->setObjectName(QStringLiteral("DeleteHelp"));
  // Without a main window, the two buttons simply stay without icons.
  if (TMainForm* main = MainForm()) {
    AddHelp->setIcon(main->Images().AddDummy);
    DeleteHelp->setIcon(main->Images().DeleteDummy);
  }
  AddHelp->setToolTip(TranslatedText(30496));
  DeleteHelp->setToolTip(TranslatedText(30497));
  side->addWidget(AddHelp);
  side->addWidget(DeleteHelp);
  side->addStretch(1);
  listRow->addLayout(side);
  layout->addLayout(listRow, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  SetTextTag(Button1, 3000);
  Button1->setText(TranslatedText(3000));
  Button1->setDefault(true);
  Button2 = new QPushButton(this);
  Button2->setObjectName(QStringLiteral("Button2"));
  SetTextTag(Button2, 3001);
  Button2->setText(TranslatedText(3001));
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);

  connect(FileList, &QListWidget::itemSelectionChanged, this, [this] { FileListClick(); });
  connect(FileList, &QListWidget::itemDoubleClicked, this, [this] { FileListDblClick(); });
  connect(AddHelp, &QToolButton::clicked, this, [this] { AddHelpClick(); });
  connect(DeleteHelp, &QToolButton::clicked, this, [this] { DeleteHelpClick(); });
  // Accepting needs no further step, as FileListClick has already stored the path in FileName when
  // the selection changed.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  TranslateForm(this);
  ApplyInterfaceFont(this);
  // Needs the list and the buttons to exist, because it ends in FileListClick, which enables or
  // disables them.
  FillFileList();
  // The size must be final before the move below, which centres the window from its width and
  // height.
  adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
}

THelpSelectFileForm::~THelpSelectFileForm() = default;

void THelpSelectFileForm::FillFileList() {
  FileName.clear();
  manuals_ = FindManuals(folders_);
  // Clearing and filling would otherwise fire itemSelectionChanged while the rows and manuals_ do
  // not match. With the signals blocked, FileListClick has to be called by hand at the end, which
  // also covers an empty list.
  const QSignalBlocker blocker(FileList);
  FileList->clear();
  // Row i has to stand for manuals_[i], since FileListClick uses the row as an index.
  for (const std::filesystem::path& manual : manuals_) AddListItem(FileList, ManualDisplayName(manual));
  if (FileList->count() > 0) FileList->setCurrentRow(0);
  FileListClick();
}

void THelpSelectFileForm::FileListClick() {
  const int row = FileList->currentRow();
  // The row is -1 in an empty list, and the current item can be unselected, for instance after a
  // Ctrl+click. The range tests come first so that currentItem() is not used when it is null.
  const bool selected = row >= 0 && row < static_cast<int>(manuals_.size()) && FileList->currentItem()->isSelected();
  Button1->setEnabled(selected);
  DeleteHelp->setEnabled(selected);
  FileName = selected ? manuals_[static_cast<std::size_t>(row)] : std::filesystem::path();
}

void THelpSelectFileForm::FileListDblClick() {
  // Stores the path first, so that FileName is set by the time the dialog closes.
  FileListClick();
  accept();
}

void THelpSelectFileForm::AddHelpClick() {
  // Adding a manual means downloading one; the list then shows what arrived.
  if (TMainForm* main = MainForm()) {
    if (QAction* action = main->Action(QStringLiteral("HelpDownload")); action && action->isEnabled()) action->trigger();
  }
  FillFileList();
}

void THelpSelectFileForm::DeleteHelpClick() {
  // Reads the selection afresh, so that the path deleted below belongs to the row now marked.
  FileListClick();
  if (FileName.empty()) return;
  const bool yes = SetupForm() ? SetupForm()->QueryDeleteManual() : ConfirmAction(8541);
  if (!yes) return;
  std::error_code error;
  // A manual that cannot be deleted stays in the list.
  std::filesystem::remove(FileName, error);
  // If the user's copy was deleted and the program folder holds a file of the same name, that one
  // now takes its place in the list.
  FillFileList();
}

void THelpSelectFileForm::Button2Click() { reject(); }

void THelpSelectFileForm::reject() {
  // The caller looks at FileName and not at the result of exec(), so a path left here would be
  // opened in spite of the cancel.
  FileName.clear();
  QDialog::reject();
}
