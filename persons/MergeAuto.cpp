// The duplicate window.
#include "persons/MergeAuto.h"

#include "model/DuplicateFinder.h"
#include "model/GEDCOMclasses.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "persons/MergePictures.h"
#include "persons/merge.h"

#include "app/LongRun.h"
#include "app/Main.h"
#include "app/ProgressForm.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"

#include <QPointer>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Lists couples of persons that a search found to be possible duplicates, and lets the user merge
// one by hand, mark one as distinct or merge the whole list. Showing the window queues a search,
// whose result replaces the list model's couples; model signals then bring the buttons up to date.
// The same list holds either couples found by identifier or scored ones, and that one flag decides
// the title and which buttons are visible. Couples hold plain pointers to persons, so rows must go
// when a person is deleted. The window registry holds at most one such window, from construction
// until close.
constexpr char MergeAutoWindowPlaceName[] = "MergeAuto";
constexpr int MergeAutoRowHeight = 39;
const QColor OwnFaceColour(189, 205, 200);

// Before the setup window exists, the built-in defaults answer instead of the user's settings.
bool UsesSystemColours() {
  const TShellSettings defaults = TShellSettings::Defaults();
  const TShellSettings& settings = SetupForm() ? SetupForm()->Settings : defaults;
  return settings.UseWinColorFrames(CurrentScreenFacts());
}

// Draws a couple: its picture, for a scored couple the bar of its value, the two names.
class TCoupleDelegate : public QStyledItemDelegate {
 public:
  explicit TCoupleDelegate(TCoupleListModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The width falls back to 200 while the view has not given the option a rectangle yet. The
    // height is the same for each row, which the view's uniform item sizes rely on.
    return {option.rect.width() > 0 ? option.rect.width() : 200, MergeAutoRowHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The couple is read from the model directly, because the painting needs its score and
    // persons, which data() does not hand out.
    const TMergeCouple* couple = model_->Couple(index.row());
    if (!couple) return;
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = option.rect;
    painter->fillRect(r, selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Base));
    // The siblings flag counts only for a scored couple; a couple matched by identifier gets its
    // own picture whatever the flag says.
    const TCouplePicture kind = !couple->scored   ? TCouplePicture::GuidPair
                                : couple->siblings ? TCouplePicture::ScoredSiblings
                                                   : TCouplePicture::ScoredPair;
    painter->drawPixmap(r.left() + 2, r.top() + 2, CouplePicture(kind));
    if (couple->scored) {
      painter->setPen(Qt::white);
      painter->setBrush(QColor(192, 192, 192));
      painter->drawRect(QRect(QPoint(r.left() + 1, r.top() + 27), QPoint(r.left() + 27, r.top() + 32)));
      // The bar is 0.24 pixels per point, rounded: a value of 100 fills 24 pixels and 50 fills 12,
      // while 2 gives 0.48, rounds to 0 and draws no bar.
      const int green = static_cast<int>(std::nearbyint(couple->value * 0.24));
      if (green > 0) painter->fillRect(QRect(r.left() + 2, r.top() + 28, green, 4), QColor(0, 128, 0));
    }
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    const int textTop = r.top() + 5;
    // The two names start 15 pixels apart, at 5 and 20 below the row's top, so a line is at least
    // that high; a taller font gets its full height.
    const int line = std::max(15, option.fontMetrics.height());
    painter->drawText(QRect(r.left() + 33, textTop, r.width() - 35, line), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      AnsiToQString(couple->firstPerson->GetListNameWithDates()));
    // Both names are fetched from the persons at each painting, so a row must leave the model
    // before one of its persons is freed.
    painter->drawText(QRect(r.left() + 33, r.top() + 20, r.width() - 35, line), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      AnsiToQString(couple->secondPerson->GetListNameWithDates()));
    painter->restore();
  }

 private:
  TCoupleListModel* model_;
};

}  // namespace

// The list is flat: a valid parent is a row itself and has no children.
int TCoupleListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(couples_.size());
}

QVariant TCoupleListModel::data(const QModelIndex& index, int role) const {
  const TMergeCouple* couple = Couple(index.row());
  if (!couple) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return AnsiToQString(couple->text);
  if (role == Qt::SizeHintRole) return QSize(200, MergeAutoRowHeight);
  return {};
}

// Accepts any row number, including the -1 that SelectedRow gives for no selection, and answers
// nullptr outside the list. The pointer goes into the vector, so it is dead after RemoveRow or
// SetCouples.
const TMergeCouple* TCoupleListModel::Couple(int row) const {
  if (row < 0 || row >= static_cast<int>(couples_.size())) return nullptr;
  return &couples_[static_cast<std::size_t>(row)];
}

void TCoupleListModel::SetCouples(TMergeCouples couples) {
  beginResetModel();
  couples_ = std::move(couples);
  endResetModel();
}

void TCoupleListModel::RemovePerson(const TIndividual* person) {
  // Runs from the last row up, so that a removal shifts only rows already looked at. With the
  // person in rows 1 and 2, row 2 goes first and row 1 keeps its number.
  for (int row = static_cast<int>(couples_.size()) - 1; row >= 0; --row) {
    const TMergeCouple& couple = couples_[static_cast<std::size_t>(row)];
    if (couple.firstPerson == person || couple.secondPerson == person) RemoveRow(row);
  }
}

void TCoupleListModel::RemoveRow(int row) {
  if (row < 0 || row >= static_cast<int>(couples_.size())) return;
  beginRemoveRows({}, row, row);
  couples_.erase(couples_.begin() + row);
  endRemoveRows();
}

std::function<void(int)>& TMergeAutoForm::SearchProgressHook() {
  static std::function<void(int)> hook;
  return hook;
}

TMergeAutoForm* MergeAutoForm() { return qobject_cast<TMergeAutoForm*>(Windows().Get(TSingleWindow::AutoMergeWindow)); }

// The constructor enters the new window in the registry, so the next call finds it there instead
// of making a second one.
TMergeAutoForm* ObtainMergeAutoForm() {
  if (TMergeAutoForm* form = MergeAutoForm()) return form;
  auto* form = new TMergeAutoForm(MainForm());
  form->hide();
  return form;
}

TMergeAutoForm::TMergeAutoForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MergeAutoForm"));
  if (MainForm() && parent == MainForm()) {
    PrepareToolWindow(this);
  } else {
    setWindowFlags(windowFlags() | Qt::Tool);
  }
  setAttribute(Qt::WA_DeleteOnClose);
  resize(460, 420);
  setMinimumSize(360, 260);
  auto* outer = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  outer->addWidget(Label1);
  model_ = new TCoupleListModel(this);
  ListBox1 = new QListView(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setModel(model_);
  // A view does not take ownership of its delegate, so the list is made its parent to have it
  // freed.
  ListBox1->setItemDelegate(new TCoupleDelegate(model_, ListBox1));
  ListBox1->setUniformItemSizes(true);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  outer->addWidget(ListBox1, 1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->hide();
  outer->addWidget(ProgressBar1);
  auto* buttons = new QHBoxLayout;
  ManualMerge = new QPushButton(this);
  ManualMerge->setObjectName(QStringLiteral("ManualMerge"));
  Distinct = new QPushButton(this);
  Distinct->setObjectName(QStringLiteral("Distinct"));
  AutoMerge = new QPushButton(this);
  AutoMerge->setObjectName(QStringLiteral("AutoMerge"));
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  SetTextTag(ManualMerge, 3484);
  SetTextTag(Distinct, 3485);
  SetTextTag(AutoMerge, 3483);
  SetTextTag(CancelButton, 3001);
  buttons->addWidget(ManualMerge);
  buttons->addWidget(Distinct);
  buttons->addWidget(AutoMerge);
  buttons->addStretch(1);
  buttons->addWidget(CancelButton);
  outer->addLayout(buttons);

  // Connected only after setModel, because that call gives the view a new selection model.
  connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateControls(); });
  connect(ListBox1, &QListView::doubleClicked, this, [this] { ManualMergeClick(); });
  connect(ManualMerge, &QPushButton::clicked, this, [this] { ManualMergeClick(); });
  connect(Distinct, &QPushButton::clicked, this, [this] { DistinctClick(); });
  connect(AutoMerge, &QPushButton::clicked, this, [this] { AutoMergeClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { close(); });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateControls(); });
  // A reset drops the current row without emitting currentChanged, so the buttons need this signal
  // of their own.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { UpdateControls(); });

  Windows().Set(TSingleWindow::AutoMergeWindow, this);
  RestoreWindowDimension(MergeAutoWindowPlaceName, this);
  UpdateControls();
}

TMergeAutoForm::~TMergeAutoForm() {
  // Clears the entry only if it is still this window's; after a close, a newer window may already
  // stand there.
  if (Windows().Get(TSingleWindow::AutoMergeWindow) == this) Windows().Set(TSingleWindow::AutoMergeWindow, nullptr);
}

void TMergeAutoForm::PostLanguageChange() {
  Label1->setText(TranslatedText(guidCouples_ ? 5084 : 5087));
  ManualMerge->setText(TranslatedText(3484));
  Distinct->setText(TranslatedText(3485));
  AutoMerge->setText(TranslatedText(3483));
  CancelButton->setText(TranslatedText(3001));
  setWindowTitle(Label1->text());
  // Starts from the application's palette each time, so that a change back to system colours
  // leaves nothing of the own colours behind.
  QPalette own = QApplication::palette(this);
  if (!UsesSystemColours()) {
    own.setColor(QPalette::Window, OwnFaceColour);
    own.setColor(QPalette::Button, OwnFaceColour);
  }
  setPalette(own);
  setAutoFillBackground(true);
}

bool TMergeAutoForm::CoupleInTree(const TMergeCouple& couple) {
  return FamTree && couple.firstPerson && couple.secondPerson && FamTree->individuals.Contains(couple.firstPerson) &&
         FamTree->individuals.Contains(couple.secondPerson);
}

int TMergeAutoForm::SelectedRow() const {
  const QModelIndex current = ListBox1->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TMergeAutoForm::SelectRow(int row) { ListBox1->setCurrentIndex(model_->index(row, 0)); }

void TMergeAutoForm::UpdateControls() {
  const bool selected = SelectedRow() >= 0;
  ManualMerge->setEnabled(selected);
  Distinct->setEnabled(selected);
  // Marking as distinct is offered for scored couples only, and merging the whole list for couples
  // matched by identifier only.
  Distinct->setVisible(!guidCouples_);
  AutoMerge->setVisible(guidCouples_);
  AutoMerge->setEnabled(model_->rowCount() > 0);
}

bool TMergeAutoForm::Search() {
  // The progress report processes events, so a second call can arrive while the first is still
  // running; it returns at once and leaves the running search alone.
  if (searching_) return true;
  searching_ = true;
  stopSearch = false;
  TMergeCouples couples;
  bool guid = false;
  // Without a tree this stays true, so the list ends up empty and the window stays open.
  bool finished = true;
  if (FamTree) {
    // Events go on during the search: a close of this window or of the program stops it and
    // comes again once it has stopped.
    TLongRun run(this);
    TProgressForm progress(MainForm());
    progress.SetCancelable(true);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    auto report = [this, &progress, &sinceEvents, &run](int percent) {
      progress.SetPosition(percent);
      // Events are processed at most once in 50 ms: with a report every 10 ms, that is about every
      // fifth one. The stop conditions below are tested at each report.
      if (sinceEvents.elapsed() >= 50) {
        QApplication::processEvents();
        sinceEvents.restart();
      }
      if (progress.Cancelled() || run.StopRequested()) stopSearch = true;
      if (SearchProgressHook()) SearchProgressHook()(percent);
    };
    finished = SearchDuplicates(*FamTree, couples, guid, report, &stopSearch);
    progress.hide();
  }
  // Set before the couples, because the model's reset runs UpdateControls, which reads it.
  guidCouples_ = guid;
  // A stopped search shows none of the couples it had found so far.
  model_->SetCouples(finished ? std::move(couples) : TMergeCouples{});
  PostLanguageChange();
  if (model_->rowCount() > 0) SelectRow(0);
  UpdateControls();
  searching_ = false;
  // Closing is queued, so that this call and its caller finish first.
  if (!finished) QTimer::singleShot(0, this, [this] { close(); });
  return finished;
}

void TMergeAutoForm::ManualMergeClick() {
  const int row = SelectedRow();
  const TMergeCouple* couple = model_->Couple(row);
  if (!couple) return;
  if (!CoupleInTree(*couple)) {
    // The couple pointer is invalid after this, hence the immediate return.
    model_->RemoveRow(row);
    return;
  }
  TMergeForm* merge = ObtainMergeForm();
  merge->SetPersons(couple->firstPerson, couple->secondPerson);
  merge->show();
  merge->raise();
  merge->activateWindow();
}

void TMergeAutoForm::DistinctClick() {
  const int row = SelectedRow();
  const TMergeCouple* couple = model_->Couple(row);
  if (!couple || !FamTree) return;
  // The row is simply dropped when a person has left the tree or the couple could not be hidden;
  // otherwise the search runs anew and rebuilds the list.
  if (!CoupleInTree(*couple) || !HideCouple(*FamTree, *couple)) {
    model_->RemoveRow(row);
    return;
  }
  Search();
}

void TMergeAutoForm::AutoMergeClick() {
  if (!FamTree || model_->rowCount() == 0) return;
  if (!ConfirmAction(8509)) return;
  // A copy, so the merge does not depend on the model's rows, which IndividualDeleted can remove
  // meanwhile.
  const TMergeCouples couples = model_->Couples();
  ListBox1->hide();
  ProgressBar1->setRange(0, static_cast<int>(couples.size()));
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  MergeAllCouples(*FamTree, couples, WindowMergeCallbacks(), [this](int handled) { ProgressBar1->setValue(handled); });
  QApplication::restoreOverrideCursor();
  ProgressBar1->hide();
  // Emptied before the list is shown again, so that no row is painted from a person who was merged
  // away.
  model_->SetCouples({});
  ListBox1->show();
  if (TMainForm* main = MainForm()) {
    main->RefreshAllWindows();
    // The merged persons' citations went or moved: the windows listing citations refill once.
    if (FamTree->sources.Count() > 0) main->SourcesChanged(FamTree->sources.GetItem(0));
  }
  if (TSetupForm* setup = SetupForm()) {
    setup->ShowOperationDone();
  } else {
    ShowMessageBox(TranslatedText(8521), TranslatedText(8522), TMessageButtons::Ok, TMessageIcon::Information);
  }
  close();
}

void TMergeAutoForm::IndividualDeleted(TIndividual* individual) { model_->RemovePerson(individual); }

void TMergeAutoForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  TranslateForm(this);
  // The search runs at every showing, after the window is on the screen.
  QTimer::singleShot(0, this, [this] {
    // The window may have been closed between the showing and this queued call.
    if (isVisible()) Search();
  });
}

void TMergeAutoForm::closeEvent(QCloseEvent* event) {
  // A running search is asked to stop; the window closes once it has.
  if (PostponeCloseWhileRunning(this, false, [self = QPointer<TMergeAutoForm>(this)] {
        if (self) self->close();
      })) {
    event->ignore();
    return;
  }
  StoreWindowDimension(MergeAutoWindowPlaceName, this);
  model_->SetCouples({});
  // Deletion follows only after the close, so the entry is cleared here already;
  // ObtainMergeAutoForm then makes a new window instead of returning this one.
  if (Windows().Get(TSingleWindow::AutoMergeWindow) == this) Windows().Set(TSingleWindow::AutoMergeWindow, nullptr);
  QWidget::closeEvent(event);
}

bool ShowSharedIdDuplicates() {
  if (!FamTree) return false;
  TMergeCouples couples;
  // This result only decides whether to open the window, which fills its list by its own search
  // when shown.
  FindSameIdDuplicates(*FamTree, couples);
  if (couples.empty()) return false;
  TMergeAutoForm* form = ObtainMergeAutoForm();
  form->show();
  form->raise();
  form->activateWindow();
  return true;
}
