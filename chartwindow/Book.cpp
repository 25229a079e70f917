/*
 * Implements the dialog in which a book is put together from chart sections, and the small dialog
 * that asks which section a register list refers to. The left list offers AvailableOutputEntries,
 * the right one mirrors the sections of book_, and two delegates paint them. Adding, removing,
 * moving and the table-of-contents flag run between BeginSectionChange and EndSectionChange, so
 * that chart windows drop their pointers before the book changes and are updated afterwards.
 * FillSectionList then rebuilds the right list where its rows changed, and ListBox1Click sets the
 * buttons. The book is shared with the chart windows that show it.
 */
#include "chartwindow/Book.h"

#include "app/Fonts.h"
#include "app/Guard.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/ListItems.h"
#include "chart/ChartTypes.h"
#include "chartwindow/Book_Lists.h"
#include "chartwindow/Graph.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds an entry's index in AvailableOutputEntries. The section delegate's roles are numbered on
// from here, at +2 and +3.
constexpr int EntryRole = Qt::UserRole + 1;
constexpr int SectionRowHeight = 26;

// A negative index means no picture and gives a null icon, which the delegates test for before
// painting. Without a main window the picture is drawn directly at 16 pixels.
QIcon ChartTypeIcon(int imageIndex) {
  if (imageIndex < 0) return {};
  if (TMainForm* main = MainForm()) return main->Images().ButtonIcon(imageIndex);
  return QIcon(DrawImage(imageIndex, 16));
}

QFont BoldFont(const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  return bold;
}

// The available list: headings on a tinted band, entries with their icon and bold caption.
class TAvailableOutputDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // A heading takes one bold line plus 8 pixels, an entry two lines plus 4: with a line height of
  // 16 that is 24 and 36. The height must agree with the offsets in paint. The width of 200 stands
  // in when the view passes an empty rectangle.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int line = QFontMetrics(BoldFont(option.font)).height();
    const bool heading = Entry(index).IsHeading();
    return {option.rect.width() > 0 ? option.rect.width() : 200, heading ? line + 8 : 2 * line + 4};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TGraphTypeEntry& entry = Entry(index);
    const QRect rect = option.rect;
    painter->save();
    const QFont bold = BoldFont(option.font);
    if (entry.IsHeading()) {
      painter->fillRect(rect, QColor(0xDD, 0xE6, 0xEE));
      painter->setPen(QColor(0xC5, 0xC5, 0xC5));
      // QRect::bottom() is the last pixel row inside the rectangle, so the darker line and the
      // light one below it both stay within the heading's own band.
      painter->drawLine(rect.left(), rect.bottom() - 1, rect.right(), rect.bottom() - 1);
      painter->setPen(QColor(0xFA, 0xFA, 0xFA));
      painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
      painter->setPen(option.palette.color(QPalette::Text));
      painter->setFont(bold);
      painter->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        index.data(Qt::DisplayRole).toString());
      // The heading branch leaves early and so needs its own restore to match the save above.
      painter->restore();
      return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const QIcon icon = ChartTypeIcon(entry.imageIndex);
    if (!icon.isNull()) icon.paint(painter, QRect(rect.left() + 2, rect.top() + 2, 16, 16));
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setPen(text);
    painter->setFont(bold);
    const int line = QFontMetrics(bold).height();
    // The caption starts 2 pixels down and the description one line below it. With a line height
    // of 16 they cover 2 to 18 and 18 to 34 of the 36 pixels from sizeHint. The left offset of 28
    // clears the icon, which ends at 18.
    painter->drawText(QRect(rect.left() + 28, rect.top() + 2, rect.width() - 30, line), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->setFont(option.font);
    // Grey is used on the normal background only; a selected row keeps the highlight's text colour
    // so that the description stays readable.
    painter->setPen(selected ? text : QColor(Qt::gray));
    painter->drawText(QRect(rect.left() + 28, rect.top() + 2 + line, rect.width() - 30, line),
                      Qt::AlignLeft | Qt::AlignVCenter, AnsiToQString(entry.description));
    painter->restore();
  }

 private:
  // Finds the entry through the index stored in the row, not through the row number. Missing data
  // reads as 0 and a number out of range is clamped, so the lookup stays inside the list. The list
  // must hold at least one entry, because std::clamp needs a lower bound that is not above the
  // upper one.
  static const TGraphTypeEntry& Entry(const QModelIndex& index) {
    const auto& entries = AvailableOutputEntries();
    const int row = index.data(EntryRole).toInt();
    return entries[static_cast<std::size_t>(std::clamp<int>(row, 0, static_cast<int>(entries.size()) - 1))];
  }
};

// The sections: the chart type's icon, the caption and, 100 pixels from the right edge, the
// page count. Each row holds its section's captions as texts, filled again after every change.
class TSectionListDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // PagesRole holds the finished page-count text and ImageRole the picture index. FillSectionList
  // stores both, so painting doesn't touch the section objects.
  static constexpr int PagesRole = Qt::UserRole + 2;
  static constexpr int ImageRole = Qt::UserRole + 3;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width() > 0 ? option.rect.width() : 200, SectionRowHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const QIcon icon = ChartTypeIcon(index.data(ImageRole).toInt());
    if (!icon.isNull()) icon.paint(painter, QRect(rect.left() + 2, rect.top() + 2, 16, 16));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The font must be set before the caption is drawn, because fontMetrics() measures with the
    // painter's current font when the text is elided.
    painter->setFont(option.font);
    // For a row from 0 with width 300, right() is 299 and the page column starts at 199. The
    // caption then gets 199 - 32 = 167 pixels from 28 to 195, which leaves a gap of 4. In a narrow
    // row the width is held at 0 instead of going negative.
    const int pagesLeft = rect.right() - 100;
    painter->drawText(QRect(rect.left() + 28, rect.top(), std::max(0, pagesLeft - rect.left() - 32), rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        std::max(0, pagesLeft - rect.left() - 32)));
    painter->drawText(QRect(pagesLeft, rect.top(), 98, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(PagesRole).toString());
    painter->restore();
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The register-list question

TBookSectionOptionsForm::TBookSectionOptionsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TBookSectionOptionsForm"));
  setWindowTitle(AnsiToQString(LangText(30426)));
  setModal(true);
  setFont(InterfaceFont());
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(AnsiToQString(LangText(30427)), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  ListSections = new QListWidget(this);
  ListSections->setObjectName(QStringLiteral("ListSections"));
  Label1->setBuddy(ListSections);
  OK = new QPushButton(QStringLiteral("OK"), this);
  OK->setObjectName(QStringLiteral("OK"));
  OK->setDefault(true);
  // OK stays off until a section is selected; ListSectionsClick decides that after each change of
  // selection.
  OK->setEnabled(false);
  layout->addWidget(Label1);
  layout->addWidget(ListSections, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OK);
  layout->addLayout(buttons);
  resize(320, 260);
  connect(ListSections, &QListWidget::itemSelectionChanged, this, [this] { ListSectionsClick(); });
  // A double click counts as OK, but only under the same condition as the button.
  connect(ListSections, &QListWidget::itemDoubleClicked, this, [this] {
    if (OK->isEnabled()) accept();
  });
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
}

// Keeps the book indexes behind the rows, since the candidates may be just some of the book's
// sections. With the indexes 1 and 4, the second row stands for section 4.
void TBookSectionOptionsForm::SetSections(TGraphBook& book, const std::vector<std::size_t>& sections) {
  sections_ = sections;
  ListSections->clear();
  for (std::size_t index : sections)
    if (TGraphOutput* section = book.sections.GetItem(static_cast<std::int32_t>(index)))
      AddListItem(ListSections, AnsiToQString(section->Caption(0)));
  // Called directly so that OK matches the new list even if filling it sent no selection signal.
  ListSectionsClick();
}

// Returns an index into the book's sections, not a row, or -1 for no choice. The selected state is
// tested as well as the current row, because an item can stay current after it has been
// deselected.
int TBookSectionOptionsForm::SelectedSection() const {
  const int row = ListSections->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= sections_.size() || !ListSections->currentItem() ||
      !ListSections->currentItem()->isSelected())
    return -1;
  return static_cast<int>(sections_[static_cast<std::size_t>(row)]);
}

void TBookSectionOptionsForm::ListSectionsClick() { OK->setEnabled(SelectedSection() >= 0); }

// ---------------------------------------------------------------------------------------
// The composer

TBookForm::TBookForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TBookForm"));
  setWindowTitle(AnsiToQString(LangText(9302)));
  setFont(InterfaceFont());
  resize(760, 480);

  auto* grid = new QGridLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(BoldFont(InterfaceFont()));
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFont(BoldFont(InterfaceFont()));

  AvailableOutput = new QListWidget(this);
  AvailableOutput->setObjectName(QStringLiteral("AvailableOutput"));
  AvailableOutput->setItemDelegate(new TAvailableOutputDelegate(AvailableOutput));
  AvailableOutput->setUniformItemSizes(false);
  AvailableOutput->setMinimumWidth(230);

  AddButton = new QPushButton(QStringLiteral("\u2192"), this);
  AddButton->setObjectName(QStringLiteral("AddButton"));
  RemoveButton = new QPushButton(QStringLiteral("\u2190"), this);
  RemoveButton->setObjectName(QStringLiteral("RemoveButton"));
  for (QPushButton* button : {AddButton, RemoveButton}) button->setFixedWidth(40);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setItemDelegate(new TSectionListDelegate(ListBox1));
  ListBox1->setMinimumWidth(300);

  MoveUp = new QPushButton(this);
  MoveUp->setObjectName(QStringLiteral("MoveUp"));
  MoveUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  MoveDown = new QPushButton(this);
  MoveDown->setObjectName(QStringLiteral("MoveDown"));
  MoveDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  for (QPushButton* button : {MoveUp, MoveDown}) button->setFixedWidth(32);

  CheckIncludeInTOC = new QCheckBox(this);
  CheckIncludeInTOC->setObjectName(QStringLiteral("CheckIncludeInTOC"));
  ViewSectionButton = new QPushButton(this);
  ViewSectionButton->setObjectName(QStringLiteral("ViewSectionButton"));
  ViewSectionButton->hide();
  Button3 = new QPushButton(this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->hide();
  Button4 = new QPushButton(QStringLiteral("OK"), this);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button4->setDefault(true);

  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(AddButton);
  middle->addWidget(RemoveButton);
  middle->addStretch(1);
  auto* moves = new QVBoxLayout;
  moves->addStretch(1);
  moves->addWidget(MoveUp);
  moves->addWidget(MoveDown);
  moves->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(CheckIncludeInTOC);
  bottom->addStretch(1);
  bottom->addWidget(ViewSectionButton);
  bottom->addWidget(Button3);
  bottom->addWidget(Button4);

  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Label2, 0, 2);
  grid->addWidget(AvailableOutput, 1, 0);
  grid->addLayout(middle, 1, 1);
  grid->addWidget(ListBox1, 1, 2);
  grid->addLayout(moves, 1, 3);
  grid->addLayout(bottom, 2, 0, 1, 4);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(2, 3);
  grid->setRowStretch(1, 1);

  // Wraps a click handler in RunGuarded, so that the buttons connected through it share one way
  // into the form's methods.
  auto guarded = [this](QPushButton* button, void (TBookForm::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
  };
  guarded(AddButton, &TBookForm::AddButtonClick);
  guarded(RemoveButton, &TBookForm::RemoveButtonClick);
  guarded(MoveUp, &TBookForm::MoveUpClick);
  guarded(MoveDown, &TBookForm::MoveDownClick);
  guarded(Button3, &TBookForm::Button3Click);
  guarded(ViewSectionButton, &TBookForm::ViewSectionButtonClick);
  connect(Button4, &QPushButton::clicked, this, [this] { close(); });
  // clicked() reports the user's clicks and not setChecked(), so showing another section's state
  // does not write back to the book.
  connect(CheckIncludeInTOC, &QCheckBox::clicked, this, [this] { RunGuarded([this] { CheckIncludeInTOCClick(); }); });
  connect(AvailableOutput, &QListWidget::currentRowChanged, this,
          [this] { RunGuarded([this] { AvailableOutputClick(); }); });
  connect(AvailableOutput, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { AddButtonClick(); }); });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { RunGuarded([this] { ListBox1Click(); }); });

  // Fills the lists while book_ is still null, which FormShow and the methods it calls allow for.
  // The sections appear once SetBook is called.
  FormShow();
}

TBookForm::~TBookForm() = default;

void TBookForm::NewBook() { SetBook(NewEmptyBook()); }

// Takes a share of the book and selects its first section. A null or empty book leaves nothing
// selected.
void TBookForm::SetBook(std::shared_ptr<TGraphBook> book) {
  book_ = std::move(book);
  FillSectionList(book_ && book_->sections.Count() > 0 ? 0 : -1);
}

void TBookForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // window. They are passed over, since refilling would reset the choice in the available list.
  if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

// ActivationChange arrives on losing the focus as well, so isActiveWindow() limits the refill to
// the window becoming active. The selected row is read before the list is cleared and is then set
// again.
void TBookForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The page counts of the sections that a chart window laid out meanwhile show up.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    RunGuarded([this] { FillSectionList(SelectedSection()); });
}

void TBookForm::FormShow() {
  setFont(InterfaceFont());
  ShowTexts();
  {
    // Clearing and filling would otherwise run AvailableOutputClick on a half-built list. It is
    // called once by hand after this block, when the rows are complete.
    const QSignalBlocker blocker(AvailableOutput);
    AvailableOutput->clear();
    const auto& entries = AvailableOutputEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      auto* item = AddListItem(AvailableOutput, AnsiToQString(EntryCaption(entries[i])));
      item->setData(EntryRole, static_cast<int>(i));
    }
    AvailableOutput->setCurrentRow(1);
    // Equal to the current row, so the call of AvailableOutputClick below does not take this for a
    // move upwards.
    lastAvailableRow_ = 1;
  }
  AvailableOutputClick();
  // A section that is already selected stays selected when the form is shown again; otherwise the
  // first one is taken, if there is one.
  FillSectionList(SelectedSection() >= 0 ? SelectedSection() : (book_ && book_->sections.Count() > 0 ? 0 : -1));
}

void TBookForm::PostLanguageChange() {
  // The texts in the new language; the entries keep their places and the selection stays.
  setWindowTitle(AnsiToQString(LangText(9302)));
  ShowTexts();
  const auto& entries = AvailableOutputEntries();
  // Only the texts are replaced. Clearing the list, as FormShow does, would lose the current row.
  for (int row = 0; row < AvailableOutput->count(); ++row) {
    const int entry = AvailableOutput->item(row)->data(EntryRole).toInt();
    if (entry >= 0 && static_cast<std::size_t>(entry) < entries.size())
      AvailableOutput->item(row)->setText(AnsiToQString(EntryCaption(entries[static_cast<std::size_t>(entry)])));
  }
  FillSectionList(SelectedSection());
}

void TBookForm::ShowTexts() {
  Label1->setText(AnsiToQString(LangText(30420)));
  Label2->setText(AnsiToQString(LangText(30421)));
  CheckIncludeInTOC->setText(AnsiToQString(LangText(30422)));
  Button3->setText(AnsiToQString(LangText(30423)));
  ViewSectionButton->setText(AnsiToQString(LangText(30424)));
  AddButton->setToolTip(AnsiToQString(LangText(30488)));
  RemoveButton->setToolTip(AnsiToQString(LangText(30489)));
  MoveUp->setToolTip(AnsiToQString(LangText(2926)));
  MoveDown->setToolTip(AnsiToQString(LangText(2927)));
}

// Keeps the current row on an entry that EntryRowForSelection accepts. It is told whether the move
// went upwards: from row 5 to row 4 it did, from 3 to 4 it did not. A negative target leaves the
// row alone and turns the add button off.
void TBookForm::AvailableOutputClick() {
  const auto& entries = AvailableOutputEntries();
  const int row = AvailableOutput->currentRow();
  const int target = EntryRowForSelection(entries, row, row >= 0 && row < lastAvailableRow_);
  if (target != row && target >= 0) {
    // Without the blocker, moving the row would enter this method again before lastAvailableRow_
    // is up to date.
    const QSignalBlocker blocker(AvailableOutput);
    AvailableOutput->setCurrentRow(target);
  }
  lastAvailableRow_ = AvailableOutput->currentRow();
  AddButton->setEnabled(target >= 0);
}

// Adds a section in four steps: ask for the starting individuals, ask for the section that a
// register list refers to, build the section, put it into the book. The book is untouched until
// the last step, so cancelling the first question or getting no section needs no undoing.
void TBookForm::AddButtonClick() {
  if (!book_) return;
  const auto& entries = AvailableOutputEntries();
  const int row = AvailableOutput->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= entries.size() || entries[static_cast<std::size_t>(row)].IsHeading())
    return;
  const int chartType = entries[static_cast<std::size_t>(row)].chartType;

  std::vector<TIndividual*> start;
  int eventType = 0;
  bool chosen = false;
  // A function set here takes the place of the main window's question. With neither of them,
  // chosen stays false and nothing is added.
  if (selectIndividualsForKind) chosen = selectIndividualsForKind(chartType, start, eventType);
  else if (TMainForm* main = MainForm()) chosen = main->SelectIndividualsForKind(chartType, start, eventType);
  if (!chosen || !book_) return;

  // A weak pointer, so the new section does not keep the other one alive through it. It stays
  // empty if the question is cancelled, which does not stop the section from being added.
  std::weak_ptr<TGraphOutput> referred;
  if (ChartTypeRow(chartType).registerList) {
    TBookSectionOptionsForm options(this);
    options.SetSections(*book_, RegisterListCandidates(*book_));
    const int answer = runSectionOptions ? runSectionOptions(options) : options.exec();
    const int selected = options.SelectedSection();
    if (answer == QDialog::Accepted && selected >= 0) referred = book_->sections.Shared(static_cast<std::size_t>(selected));
  }

  std::shared_ptr<TGraphOutput> section;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on leaving the block, also when MakeBookSection throws.
    struct TRestore {
      ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    TMainForm* main = MainForm();
    const AnsiString layout = SetupForm() ? SetupForm()->Settings.PreviewLayout : AnsiString("Standard");
    section = MakeBookSection(chartType, start, eventType, referred, main ? &main->LayoutContext() : nullptr, layout);
  }
  if (!section) return;
  const std::vector<TGraphForm*> windows = BeginSectionChange();
  book_->sections.Add(section);
  EndSectionChange(windows);
  // The new section is the last one, so its row is the count less one.
  FillSectionList(static_cast<int>(book_->sections.Count()) - 1);
}

void TBookForm::RemoveButtonClick() {
  const int selected = SelectedSection();
  if (!book_ || selected < 0) return;
  TGraphOutput* section = book_->sections.GetItem(selected);
  if (!section) return;
  // A window on the section itself goes first: the book no longer holds it.
  if (TMainForm* main = MainForm()) {
    // Works on a copy of the list, so closing a window cannot disturb the loop. A QPointer turns
    // null when its window is destroyed, and the cast then gives null as well. The window in
    // convertingWindow is left open.
    const QList<QPointer<QWidget>> charts = main->ChartWindowList;
    for (const QPointer<QWidget>& chart : charts) {
      auto* window = qobject_cast<TGraphForm*>(chart.data());
      if (window && window != convertingWindow && window->Output() == section) CloseAndFree(window);
    }
  }
  const std::vector<TGraphForm*> windows = BeginSectionChange();
  book_->sections.Remove(static_cast<std::size_t>(selected));
  EndSectionChange(windows);
  const int count = static_cast<int>(book_->sections.Count());
  // The selection stays at the same position, or goes to the new last row. After removing row 2 of
  // 3 sections, two are left and min(2, 1) selects row 1.
  FillSectionList(count == 0 ? -1 : std::min(selected, count - 1));
}

// Moves the selected section by step places and lets the selection follow it. A target outside the
// list is refused: with 3 sections, row 2 and step 1 give 3, and nothing changes.
void TBookForm::MoveSelected(int step) {
  const int selected = SelectedSection();
  if (!book_ || selected < 0) return;
  const int target = selected + step;
  if (target < 0 || target >= static_cast<int>(book_->sections.Count())) return;
  const std::vector<TGraphForm*> windows = BeginSectionChange();
  book_->sections.Move(static_cast<std::size_t>(selected), static_cast<std::size_t>(target));
  EndSectionChange(windows);
  FillSectionList(target);
}

void TBookForm::MoveUpClick() { MoveSelected(-1); }
void TBookForm::MoveDownClick() { MoveSelected(1); }

// Sets the buttons and the check box from one BookComposerState. It must also be called when the
// list was filled with its signals blocked, and it copes with a null book and no selection.
void TBookForm::ListBox1Click() {
  const TBookComposerState state = BookComposerState(book_.get(), SelectedSection());
  RemoveButton->setEnabled(state.remove);
  ViewSectionButton->setEnabled(state.viewSection);
  CheckIncludeInTOC->setEnabled(state.includeInToc);
  MoveUp->setEnabled(state.moveUp);
  MoveDown->setEnabled(state.moveDown);
  const QSignalBlocker blocker(CheckIncludeInTOC);
  CheckIncludeInTOC->setChecked(state.includeInTocChecked);
}

void TBookForm::CheckIncludeInTOCClick() {
  const int selected = SelectedSection();
  TGraphOutput* section = book_ ? book_->sections.GetItem(selected) : nullptr;
  if (!section) return;
  // The order of the sections stays the same here, but the flag is changed between the same two
  // calls so that windows on the book are updated too. The rows need no refill.
  const std::vector<TGraphForm*> windows = BeginSectionChange();
  section->inTableOfContents = CheckIncludeInTOC->isChecked();
  EndSectionChange(windows);
}

void TBookForm::Button3Click() {
  if (!book_) return;
  // A book that already has a window gets that one brought to the front instead of a second one.
  const std::vector<TGraphForm*> showing = WindowsShowingBook();
  if (!showing.empty()) {
    showing.front()->raise();
    showing.front()->activateWindow();
    return;
  }
  TMainForm* main = MainForm();
  auto* window = new TGraphForm(main);
  // The window shares the book: it stays usable after the composer has gone.
  window->SetOutput(book_, true);
  // Until AddChartWindow the window is not in the main window's list, so a failed InitChart has to
  // remove it here before the exception goes on.
  try {
    window->InitChart();
  } catch (...) {
    CloseAndFree(window);
    throw;
  }
  if (main) main->AddChartWindow(window);
  window->show();
  window->raise();
  window->activateWindow();
  window->SetBusy(false);
}

// Rebuilds the rows from the book, one for each section in the same order, which is why a row
// number serves as a section index elsewhere. A value of select outside the rows, such as -1,
// leaves nothing selected.
void TBookForm::FillSectionList(int select) {
  const QSignalBlocker blocker(ListBox1);
  ListBox1->clear();
  if (book_) {
    for (const std::shared_ptr<TGraphOutput>& section : book_->sections.Items()) {
      auto* item = AddListItem(ListBox1, AnsiToQString(SectionRowCaption(*section)));
      item->setData(TSectionListDelegate::PagesRole, AnsiToQString(SectionPageCountText(*section)));
      item->setData(TSectionListDelegate::ImageRole, GraphTypeImageIndex(section->chartType));
    }
  }
  if (select >= 0 && select < ListBox1->count()) {
    ListBox1->setCurrentRow(select);
    ListBox1->item(select)->setSelected(true);
  }
  // The selection signal is blocked above, so the buttons are brought up to date by hand, also for
  // an empty list.
  ListBox1Click();
}

int TBookForm::SelectedSection() const {
  const QListWidgetItem* item = ListBox1->currentItem();
  // A current item without selection counts as none, in line with the -1 that the callers test
  // for.
  if (!item || !item->isSelected()) return -1;
  return ListBox1->row(item);
}

// Finds the windows whose output is the book itself. A window opened on a single section has that
// section as its output and is not included.
std::vector<TGraphForm*> TBookForm::WindowsShowingBook() const {
  std::vector<TGraphForm*> windows;
  if (!book_) return windows;
  if (TMainForm* main = MainForm())
    for (const QPointer<QWidget>& chart : main->ChartWindowList)
      if (auto* window = qobject_cast<TGraphForm*>(chart.data()); window && window->Output() == book_.get())
        windows.push_back(window);
  return windows;
}

// Must run before the sections or their flags change. The window in convertingWindow is handled
// separately, as it need not be among the windows showing the book. Pass the result to
// EndSectionChange soon: these are plain pointers and do not notice a window being destroyed.
std::vector<TGraphForm*> TBookForm::BeginSectionChange() {
  std::vector<TGraphForm*> windows = WindowsShowingBook();
  if (convertingWindow) convertingWindow->ForgetOutputPointers();
  for (TGraphForm* window : windows) window->ForgetOutputPointers();
  return windows;
}

// Updates the windows once the book is in its new state. The one in convertingWindow is left out,
// although its pointers were dropped too.
void TBookForm::EndSectionChange(const std::vector<TGraphForm*>& windows) {
  for (TGraphForm* window : windows) {
    if (window == convertingWindow) continue;
    window->UpdateChart();
    window->UpdatePanels();
  }
}

// ---------------------------------------------------------------------------------------

TBookForm* BookForm() { return qobject_cast<TBookForm*>(Windows().Get(TSingleWindow::BookComposer)); }

// Registers how the composer is made, without making it yet. The form deletes itself on closing,
// so the next one made here starts with a new empty book; a chart window that shares the old book
// keeps it alive.
void ConnectBookComposer() {
  Windows().SetMaker(TSingleWindow::BookComposer, []() -> QWidget* {
    auto* form = new TBookForm(MainForm());
    PrepareToolWindow(form);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // From the main window nobody else shows the book: the composer offers to.
    form->Button3->show();
    form->NewBook();
    Windows().Set(TSingleWindow::BookComposer, form);
    return form;
  });
}
