/*
 * Leads the user through a partial GEDCOM export: the way out, the people, the options and then
 * the target. The pages live in one stacked widget, and GoNext and GoBack decide from the current
 * page and way_ where to go. What is exported is held in two places: the exportMark of the tree's
 * individuals, set by the people pages, and choices_, set by the option buttons. ExportGEDCOM
 * reads both when it writes, so the people and option steps must have run before it. The option
 * groups open and close through a small timer-driven animation that runs one panel at a time.
 */
#include "app/ExportWizard.h"

#include "app/EntryPoints.h"
#include "app/FileDialogs.h"
#include "app/LongRun.h"
#include "app/Main.h"
#include "app/ProgressForm.h"
#include "app/Questions.h"
#include "app/controls/FittedText.h"
#include "app/controls/GlyphButton.h"
#include "app/controls/KorpWizardLink.h"
#include "app/WaitCursor.h"
#include "app/controls/ListItems.h"
#include "gedcom/GEDCOMwrite.h"
#include "gedcom/UserFolders.h"
#include "model/DialogFilters.h"
#include "model/GEDCOMclasses_Export.h"
#include "model/GEDCOMclasses_Individual.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

double PixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the usual 96 dots per inch are assumed, so the height calculations still get
  // a usable number.
  return screen ? screen->logicalDotsPerInch() : 96.0;
}

QString ExportWizardPathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Compares the files themselves, not the spelling of the paths, so a symbolic link or a path with
// ".." is recognised too. A target that does not exist yet makes equivalent report an error and
// counts as a different file, which lets a new name pass.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

// Gives the exit code, or nothing when the program did not start within ten seconds or crashed.
// The calls block, so the wizard waits here for up to about a minute.
std::optional<int> RunMailProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) return std::nullopt;
  // The tool hands the message to the mail program and ends; a mail program that keeps it
  // waiting longer is taken as having the message.
  if (!process.waitForFinished(60000)) {
    process.kill();
    // The short wait lets the killed process end before the QProcess object is destroyed, which
    // would otherwise find it still running.
    process.waitForFinished(1000);
    return 0;
  }
  if (process.exitStatus() != QProcess::NormalExit) return std::nullopt;
  return process.exitCode();
}

// The texts of the option groups: heading, then caption and explanation of each choice, and the
// value each choice stands for.
struct TGroupText {
  // A choice's position in captions is its value, and its explanation is the text numbered 1000
  // higher: caption 20141 is explained by text 21141. The flag tall is handed to
  // OpenOptionGroupHeight when the group opens.
  int heading;
  std::vector<int> captions;
  bool tall;
};
// The position in this table is the group's number everywhere else: in the switch of the toggled
// handler, in ShowOptionsPage and in OptionButton. Moving a row means changing those as well. The
// text numbers do not give the order; 20170 stands before 20160.
const TGroupText GroupTexts[] = {
    {20140, {20141, 20142, 20143, 20144}, true},
    {20150, {20151, 20152}, false},
    {20170, {20171, 20172}, false},
    {20160, {20161, 20162}, false},
    {20180, {20181, 20182, 20183, 20184}, true},
};
// The living-persons codes in the order of its radio buttons.
const std::uint8_t LivingCodes[] = {LivingNoProtection, LivingReducedToName, LivingReducedToSurname, LivingNotExported};

}  // namespace

// The wizard owns these structs and deletes them in its destructor. The widgets they point to
// belong to their Qt parents.
struct TExportWizardForm::TOptionGroup {
  QFrame* outer = nullptr;
  QLabel* heading = nullptr;
  QPushButton* link = nullptr;  // the chosen value; clicking opens the choices
  QToolButton* toggle = nullptr;
  QWidget* radios = nullptr;
  std::vector<QRadioButton*> buttons;
  bool tall = false;
  // Changes at the click, before the animation has run, so it tells where the group is heading and
  // not how high it is at the moment.
  bool opened = false;
};

// ---------------------------------------------------------------------------------------
// Mail and temporary files

std::filesystem::path GetExportTempFileName() {
  // mkdtemp creates a new directory and writes its name over the six X characters, which is why
  // the string must be modifiable and is the real path afterwards. The file inside is only named
  // here, not created. Removing the directory is left to the caller.
  std::string pattern = (std::filesystem::path(QDir::tempPath().toStdString()) / "zelm-export-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), pattern);
  return std::filesystem::path(pattern) / "send.ged";
}

// A starter passed in takes the place of RunMailProgram. The status stays empty when the tool is
// not installed or gave no exit code; that and any code other than 0 lead to the same warning,
// which names the file so that the user can attach it by hand.
bool SendFileByMail(const std::filesystem::path& file, const TMailStarter& starter) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  std::optional<int> status;
  if (!tool.isEmpty()) {
    const QStringList arguments{QStringLiteral("--attach"), ExportWizardPathText(file)};
    status = starter ? starter(tool, arguments) : RunMailProgram(tool, arguments);
  }
  if (status && *status == 0) return true;
  ShowWarning(TranslatedText(30452) + QLatin1Char('\n') + ExportWizardPathText(file));
  return false;
}

// The answer is an empty path in every case.
std::filesystem::path GetCDBurnFolder() { return {}; }

// ---------------------------------------------------------------------------------------
// The wizard

TExportWizardForm::TExportWizardForm(QWidget* parent, TFamTree& tree, std::filesystem::path familyFile)
    : QDialog(parent), tree_(tree), familyFile_(std::move(familyFile)) {
  // All pages are created once and kept; moving through the wizard merely switches the current
  // one. Lists and buttons therefore keep their contents between visits unless a Show or Fill
  // method resets them.
  setObjectName(QStringLiteral("ExportWizardForm"));
  setWindowTitle(TranslatedText(20101));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  LinkBack = new TGlyphButton(this);
  LinkBack->setObjectName(QStringLiteral("LinkBack"));
  SetBackArrowPictures(LinkBack);
  // The start page has nothing before it; ShowPeoplePage enables the arrow.
  SetBackEnabled(false);
  top->addWidget(LinkBack);
  Label2 = new QLabel(TranslatedText(20101), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  QFont titleFont = Label2->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
  Label2->setFont(titleFont);
  top->addWidget(Label2, 1);
  layout->addLayout(top);

  Pages = new QStackedWidget(this);
  Pages->setFixedSize(470, 360);
  layout->addWidget(Pages, 1);

  // Without a main window the links are still built, just without pictures.
  const TMainForm* main = MainForm();
  auto makeLink = [&](QWidget* page, QVBoxLayout* pageLayout, const char* name, int text, int glyph) {
    auto* link = new TKorpWizardLink(page);
    link->setObjectName(QString::fromLatin1(name));
    link->SetCaption(TranslatedText(text));
    if (main) link->SetGlyph(main->Images().Glyph(glyph));
    pageLayout->addWidget(link);
    return link;
  };

  // The start page.
  PanelStart = new QWidget;
  PanelStart->setObjectName(QStringLiteral("PanelStart"));
  auto* startLayout = new QVBoxLayout(PanelStart);
  GEDCOMexport = makeLink(PanelStart, startLayout, "GEDCOMexport", 20110, 2);
  EMailExport = makeLink(PanelStart, startLayout, "EMailExport", 20111, 156);
  DiskExport = makeLink(PanelStart, startLayout, "DiskExport", 20112, 155);
  startLayout->addStretch(1);
  Pages->addWidget(PanelStart);
  connect(GEDCOMexport, &TKorpWizardLink::clicked, this, [this] { ChooseWay(WayFile); });
  connect(EMailExport, &TKorpWizardLink::clicked, this, [this] { ChooseWay(WayMail); });
  connect(DiskExport, &TKorpWizardLink::clicked, this, [this] { ChooseWay(WayToGo); });

  // The people page.
  PanelPeople = new QWidget;
  PanelPeople->setObjectName(QStringLiteral("PanelPeople"));
  auto* peopleLayout = new QVBoxLayout(PanelPeople);
  SelectIndisAll = makeLink(PanelPeople, peopleLayout, "SelectIndisAll", 20120, 157);
  SelectIndisDescendents = makeLink(PanelPeople, peopleLayout, "SelectIndisDescendents", 20123, 157);
  SelectIndisRelatives = makeLink(PanelPeople, peopleLayout, "SelectIndisRelatives", 20121, 157);
  SelectIndisAncestors = makeLink(PanelPeople, peopleLayout, "SelectIndisAncestors", 20122, 157);
  SelectindisExtended = makeLink(PanelPeople, peopleLayout, "SelectindisExtended", 20124, 157);
  peopleLayout->addStretch(1);
  Pages->addWidget(PanelPeople);
  // The numbers are the contract with ChoosePeople: 0 and 4 are handled on their own there, while
  // 1 to 3 first ask for a starting person.
  const std::pair<TKorpWizardLink*, int> peopleLinks[] = {
      {SelectIndisAll, 0}, {SelectIndisDescendents, 1}, {SelectIndisRelatives, 2}, {SelectIndisAncestors, 3}, {SelectindisExtended, 4}};
  for (const auto& [link, kind] : peopleLinks) {
    // The capture kind = kind makes a real copy, since a structured binding cannot be captured
    // directly before C++20.
    connect(link, &TKorpWizardLink::clicked, this, [this, kind = kind] { ChoosePeople(kind); });
  }

  // The advanced selection.
  PanelPeopleExtended = new QWidget;
  PanelPeopleExtended->setObjectName(QStringLiteral("PanelPeopleExtended"));
  auto* extendedLayout = new QHBoxLayout(PanelPeopleExtended);
  IndiList = new QListWidget(PanelPeopleExtended);
  IndiList->setObjectName(QStringLiteral("IndiList"));
  IndiList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  extendedLayout->addWidget(IndiList, 1);
  auto* extendedButtons = new QVBoxLayout;
  SpeedButton2 = new QToolButton(PanelPeopleExtended);
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
  SpeedButton2->setText(QStringLiteral("+"));
  SpeedButton3 = new QToolButton(PanelPeopleExtended);
  SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
  SpeedButton3->setText(QStringLiteral("-"));
  extendedButtons->addWidget(SpeedButton2);
  extendedButtons->addWidget(SpeedButton3);
  extendedButtons->addStretch(1);
  extendedLayout->addLayout(extendedButtons);
  Pages->addWidget(PanelPeopleExtended);
  connect(SpeedButton2, &QToolButton::clicked, this, &TExportWizardForm::AddPersons);
  connect(SpeedButton3, &QToolButton::clicked, this, &TExportWizardForm::RemovePersons);

  // The options.
  PanelOptions = new QWidget;
  PanelOptions->setObjectName(QStringLiteral("PanelOptions"));
  auto* optionsOuter = new QVBoxLayout(PanelOptions);
  optionsOuter->setContentsMargins(0, 0, 0, 0);
  OptionsScroll = new QScrollArea(PanelOptions);
  OptionsScroll->setObjectName(QStringLiteral("OptionsScroll"));
  OptionsScroll->setWidgetResizable(true);
  OptionsScroll->setFrameShape(QFrame::NoFrame);
  optionsOuter->addWidget(OptionsScroll);
  auto* optionsBox = new QWidget;
  auto* optionsLayout = new QVBoxLayout(optionsBox);
  optionsLayout->setSpacing(2);
  const double ppi = PixelsPerInch();
  // The loop number g ends up as the index in groups, because one group is appended per pass. Both
  // the toggled handler and ToggleGroup rely on this.
  for (std::size_t g = 0; g < std::size(GroupTexts); ++g) {
    auto* group = new TOptionGroup;
    group->tall = GroupTexts[g].tall;
    group->outer = new QFrame(optionsBox);
    auto* outerLayout = new QVBoxLayout(group->outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);
    auto* headRow = new QHBoxLayout;
    group->heading = new QLabel(TranslatedText(GroupTexts[g].heading), group->outer);
    QFont bold = group->heading->font();
    bold.setBold(true);
    group->heading->setFont(bold);
    headRow->addWidget(group->heading);
    headRow->addSpacing(8);
    group->link = new QPushButton(group->outer);
    group->link->setFlat(true);
    group->link->setCursor(Qt::PointingHandCursor);
    group->link->setStyleSheet(QStringLiteral("QPushButton { color: #1a4fa0; text-decoration: underline; border: none; }"));
    headRow->addWidget(group->link);
    headRow->addStretch(1);
    group->toggle = new QToolButton(group->outer);
    group->toggle->setArrowType(Qt::DownArrow);
    group->toggle->setAutoRaise(true);
    headRow->addWidget(group->toggle);
    outerLayout->addLayout(headRow);
    group->radios = new QWidget(group->outer);
    auto* radioLayout = new QVBoxLayout(group->radios);
    radioLayout->setContentsMargins(16, 0, 0, 0);
    radioLayout->setSpacing(0);
    // The button group makes the choices exclusive, so checking one unchecks the other.
    auto* buttonGroup = new QButtonGroup(group->radios);
    for (std::size_t i = 0; i < GroupTexts[g].captions.size(); ++i) {
      const int caption = GroupTexts[g].captions[i];
      auto* radio = new QRadioButton(TranslatedText(caption), group->radios);
      buttonGroup->addButton(radio, static_cast<int>(i));
      radioLayout->addWidget(radio);
      auto* explanation = new QLabel(TranslatedText(caption + 1000), group->radios);
      explanation->setWordWrap(true);
      explanation->setContentsMargins(20, 0, 0, 2);
      radioLayout->addWidget(explanation);
      group->buttons.push_back(radio);
      // A change of choice fires this twice, once for the button going off and once for the one
      // going on; only the latter may write choices_. It also fires when code calls setChecked,
      // provided that the state really changes.
      connect(radio, &QRadioButton::toggled, this, [this, g, i](bool on) {
        if (!on) return;
        switch (g) {
          case 0: choices_.living = LivingCodes[i]; break;
          // In the yes/no groups the first button means yes, so position 0 gives true and position
          // 1 false.
          case 1: choices_.confidential = i == 0; break;
          case 2: choices_.notes = i == 0; break;
          case 3: choices_.sources = i == 0; break;
          default:
            choices_.copyAllMedia = i == 0;
            // The first button turns copying on and uses mode 0; the others count from 0 without
            // it. Positions 0, 1, 2 and 3 thus give modes 0, 0, 1 and 2, and copyAllMedia tells
            // the first two apart.
            choices_.mediaMode = static_cast<std::uint8_t>(i == 0 ? 0 : i - 1);  // copy keeps the links
            break;
        }
        UpdateGroupLabels();
      });
    }
    // The room of the open height that the choices do not need stays below the last of them,
    // so that each choice keeps its explanation close under it.
    radioLayout->addStretch(1);
    // Groups start closed. The fixed height of 0 is also the value from which Morph computes the
    // first opening.
    group->radios->setFixedHeight(0);
    group->radios->setVisible(false);
    outerLayout->addWidget(group->radios);
    group->outer->setMinimumHeight(OptionGroupOuterHeight(0, ppi));
    optionsLayout->addWidget(group->outer);
    const int index = static_cast<int>(g);
    connect(group->toggle, &QToolButton::clicked, this, [this, index] { ToggleGroup(index); });
    connect(group->link, &QPushButton::clicked, this, [this, index] { ToggleGroup(index); });
    groups.push_back(group);
  }
  optionsLayout->addStretch(1);
  OptionsScroll->setWidget(optionsBox);
  Pages->addWidget(PanelOptions);
  // This has to follow the loop, since the handler it fires walks through groups. It is the one
  // place where code sets the living persons' choice, so what the user picks later survives going
  // back and forth.
  groups[0]->buttons[0]->setChecked(true);
  morphTimer_ = new QTimer(this);
  // One height is applied every 30 milliseconds; an opening with ten heights takes about 270, as
  // Morph applies the first at once.
  morphTimer_->setInterval(30);
  connect(morphTimer_, &QTimer::timeout, this, &TExportWizardForm::MorphStep);

  // The e-mail page.
  PanelEMail = new QWidget;
  PanelEMail->setObjectName(QStringLiteral("PanelEMail"));
  auto* mailLayout = new QVBoxLayout(PanelEMail);
  EMailList = new QListWidget(PanelEMail);
  EMailList->setObjectName(QStringLiteral("EMailList"));
  mailLayout->addWidget(EMailList);
  Pages->addWidget(PanelEMail);

  BuildDiskPage();

  // The progress page.
  PanelProgress = new QWidget;
  PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
  auto* progressLayout = new QVBoxLayout(PanelProgress);
  CopyList = new QListWidget(PanelProgress);
  CopyList->setObjectName(QStringLiteral("CopyList"));
  progressLayout->addWidget(CopyList);
  Pages->addWidget(PanelProgress);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  Next = new QPushButton(TranslatedText(3026), this);
  Next->setObjectName(QStringLiteral("Next"));
  Done = new QPushButton(TranslatedText(3025), this);
  Done->setObjectName(QStringLiteral("Done"));
  Cancel = new QPushButton(TranslatedText(3001), this);
  PadButtonCaption(Cancel);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  bottom->addWidget(Next);
  bottom->addWidget(Done);
  bottom->addWidget(Cancel);
  layout->addLayout(bottom);
  // The start page and the first people page go on by their links, so neither button is needed
  // yet.
  Next->hide();
  Done->hide();
  connect(Next, &QPushButton::clicked, this, &TExportWizardForm::GoNext);
  connect(Done, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(LinkBack, &TGlyphButton::clicked, this, &TExportWizardForm::GoBack);

  Pages->setCurrentWidget(PanelStart);
  Cancel->setFocus();
  // The window follows the size of its contents and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TExportWizardForm::~TExportWizardForm() {
  for (TOptionGroup* group : groups) delete group;
}

// Gives null for a group or position out of range. The signed tests come before the casts, because
// a negative number cast to size_t would become a huge index.
QRadioButton* TExportWizardForm::OptionButton(int group, int index) const {
  if (group < 0 || group >= static_cast<int>(groups.size())) return nullptr;
  const auto& buttons = groups[static_cast<std::size_t>(group)]->buttons;
  return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(index)] : nullptr;
}

void TExportWizardForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Passing this test is also what makes the cast to QWindowStateChangeEvent below valid.
  if (event->type() != QEvent::WindowStateChange) return;
  QWidget* main = parentWidget();
  if (!main) return;
  // Minimising the wizard minimises the program, and restoring it restores the program (a
  // window manager may restore the wizard alone, which would leave it over an iconified
  // program).
  if (isMinimized()) {
    // The program is touched only if its state differs, so the two windows do not keep sending
    // each other the same change.
    if (!main->isMinimized()) main->showMinimized();
  } else if ((static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && main->isMinimized()) {
    // Clearing just the minimised bit lets a main window that was maximised come back maximised.
    main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
  }
}

// way_ is remembered for the later pages: ShowOptionsPage uses it to allow or bar the media copy,
// GoNext to pick the target page.
void TExportWizardForm::ChooseWay(int way) {
  way_ = way;
  ShowPeoplePage();
}

void TExportWizardForm::ShowPeoplePage() {
  // Every arrival at this page, including the one through Back, starts the selection anew.
  // Otherwise the people of an earlier choice could remain marked and be exported together with
  // the new ones.
  ClearExportMarks(tree_);
  SelectIndisAll->SetCaption(TranslatedText(20120).replace(QStringLiteral("%s"), QString::number(tree_.individuals.Count())));
  Label2->setText(TranslatedText(20101));
  SetBackEnabled(true);
  Next->hide();
  Pages->setCurrentWidget(PanelPeople);
}

// Kind 0 marks everybody and goes straight on to the options. Kind 4 opens the page for picking by
// hand. The remaining kinds ask for a person and mark that person's descendants, relatives or
// ancestors.
void TExportWizardForm::ChoosePeople(int kind) {
  if (kind == 0) {
    for (TIndividual* individual : tree_.individuals) individual->exportMark = true;
    ShowOptionsPage();
    return;
  }
  if (kind == 4) {
    FillIndiList();
    Pages->setCurrentWidget(PanelPeopleExtended);
    Next->show();
    Next->setEnabled(IndiList->count() > 0);
    return;
  }
  TPersonSelectRequest request;
  request.mode = 2;
  request.parent = this;
  TIndividual* person = SelectOrCreateIndividual(request);
  // Without a person the wizard stays on the people page, where another way can be chosen.
  if (!person) return;
  // Created after the person dialog has closed, so that the dialog itself does not run under the
  // wait cursor.
  TWaitCursor wait;
  if (kind == 1) MarkDescendantsForExport(person);
  else if (kind == 2) MarkRelativesForExport(tree_, person);
  else MarkAncestorsForExport(person);
  ShowOptionsPage();
}

// The marks in the tree are the truth and the list is just a picture of them. AddPersons and
// RemovePersons change marks and then call this, which keeps both in step and shows the people in
// the tree's order.
void TExportWizardForm::FillIndiList() {
  TWaitCursor wait;
  IndiList->clear();
  for (TIndividual* individual : tree_.individuals) {
    if (!individual->exportMark) continue;
    auto* item = AddListItem(IndiList, AnsiToQString(individual->GetListNameWithDates()));
    // The row carries a plain, non-owning pointer. It is stored as void* and must be read back as
    // exactly that type, as RemovePersons does.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(individual)));
  }
  // With nobody marked there is nothing to export, so the way to the options is closed.
  Next->setEnabled(IndiList->count() > 0);
}

void TExportWizardForm::AddPersons() {
  TPersonSelectRequest request;
  request.mode = 2;
  request.caption = TranslatedText(5010);
  request.parent = this;
  const std::vector<TIndividual*> chosen = SelectOrCreateSeveralIndividuals(request);
  for (TIndividual* individual : chosen) {
    // Null entries and people who are not in this tree are passed over.
    if (individual && tree_.individuals.Contains(individual)) individual->exportMark = true;
  }
  // An empty answer leaves the list alone, along with the rows selected in it.
  if (!chosen.empty()) FillIndiList();
}

// The marks are cleared first and the list is rebuilt last. Rebuilding deletes the list items, so
// the pointers in selected must not be used after FillIndiList.
void TExportWizardForm::RemovePersons() {
  const QList<QListWidgetItem*> selected = IndiList->selectedItems();
  if (selected.isEmpty()) return;
  for (QListWidgetItem* item : selected) {
    auto* individual = static_cast<TIndividual*>(item->data(Qt::UserRole).value<void*>());
    if (individual && tree_.individuals.Contains(individual)) individual->exportMark = false;
  }
  FillIndiList();
}

void TExportWizardForm::ShowOptionsPage() {
  Label2->setText(TranslatedText(20120).replace(QStringLiteral("%s"), QString::number(tree_.individuals.GetMarkedCount())));
  // Every showing starts from the same values but the living persons' choice.
  groups[1]->buttons[1]->setChecked(true);
  groups[2]->buttons[0]->setChecked(true);
  groups[3]->buttons[0]->setChecked(true);
  groups[4]->buttons[1]->setChecked(true);
  // The values are set directly as well, since setChecked on a button that is already checked
  // fires no signal. They come after the button calls so that they have the last word over the
  // toggled handler.
  choices_.confidential = false;
  choices_.notes = true;
  choices_.sources = true;
  choices_.mediaMode = ExportAllMedia;
  choices_.copyAllMedia = false;
  // Copying all media is offered just for the WayToGo export. The second button has been checked
  // above, so the one being disabled is not the current choice.
  groups[4]->buttons[0]->setEnabled(way_ == WayToGo);
  UpdateGroupLabels();
  SetBackEnabled(true);
  Pages->setCurrentWidget(PanelOptions);
  Next->show();
  Next->setEnabled(true);
  OptionsScroll->setFocus();
}

// A group with no button checked keeps its link text as it is. That is the state of groups 1 to 4
// when the constructor checks the first living-persons button.
void TExportWizardForm::UpdateGroupLabels() {
  for (TOptionGroup* group : groups) {
    for (QRadioButton* button : group->buttons) {
      if (button->isChecked()) group->link->setText(button->text());
    }
  }
}

// A click during the animation turns it round from the height reached so far, because Morph starts
// from the panel's present height.
void TExportWizardForm::ToggleGroup(int index) {
  TOptionGroup* group = groups[static_cast<std::size_t>(index)];
  group->opened = !group->opened;
  group->toggle->setArrowType(group->opened ? Qt::UpArrow : Qt::DownArrow);
  // The open height leaves room for the choices in a larger font.
  const int openHeight = std::max(OpenOptionGroupHeight(group->tall, PixelsPerInch()), group->radios->sizeHint().height());
  Morph(group->radios, group->opened ? openHeight : 0);
}

void TExportWizardForm::Morph(QWidget* panel, int targetHeight) {
  // One animation at a time: another group's stays where it stood.
  morphTimer_->stop();
  morphPanel_ = panel;
  // The whole sequence of heights is worked out in advance, and morphStep_ is the index of the
  // next one to apply.
  morphHeights_ = MorphHeights(panel->height(), targetHeight);
  morphStep_ = 0;
  MorphStep();
  // The first height was applied just above; the timer is needed only if more are left.
  if (morphStep_ < morphHeights_.size()) morphTimer_->start();
}

// Runs the remaining steps at once without waiting for the timer. It ends because every call uses
// up one height and the last one stops the timer.
void TExportWizardForm::FinishMorph() {
  while (morphTimer_->isActive()) MorphStep();
}

void TExportWizardForm::MorphStep() {
  // Covers a tick with no panel set or with no heights left, before the index is used.
  if (!morphPanel_ || morphStep_ >= morphHeights_.size()) {
    morphTimer_->stop();
    return;
  }
  const int height = morphHeights_[morphStep_++];
  morphPanel_->setFixedHeight(height);
  // A panel of height 0 is hidden, so its buttons drop out of the keyboard order while the group
  // is closed.
  morphPanel_->setVisible(height > 0);
  LayOutGroups();
  // With three heights, Morph applies the first and the timer the other two; after the third,
  // morphStep_ is 3 and equals the size. The group just moved is then scrolled into view, which
  // has to wait until its frame has the final height.
  if (morphStep_ >= morphHeights_.size()) {
    morphTimer_->stop();
    for (TOptionGroup* group : groups) {
      if (group->radios == morphPanel_) OptionsScroll->ensureWidgetVisible(group->outer);
    }
  }
}

void TExportWizardForm::LayOutGroups() {
  const double ppi = PixelsPerInch();
  for (TOptionGroup* group : groups) {
    // The bottom edge of the choices is the heading row, taken as the link's height, plus the
    // panel: 20 and 100 give 120. A hidden panel counts as 0, the same value the constructor uses
    // for a closed group.
    const int radioBottom = group->radios->isVisible() ? group->radios->height() + group->link->sizeHint().height() : 0;
    group->outer->setMinimumHeight(OptionGroupOuterHeight(radioBottom, ppi));
  }
}

// Qt's own setEnabled and the TGlyphButton's SetEnabled are different methods; both are called so
// that the two states agree.
void TExportWizardForm::SetBackEnabled(bool enabled) {
  LinkBack->setEnabled(enabled);
  LinkBack->SetEnabled(enabled);
}

// The start and progress pages are not handled, so a call there does nothing.
void TExportWizardForm::GoBack() {
  QWidget* page = Pages->currentWidget();
  if (page == PanelPeople) {
    Label2->setText(TranslatedText(20101));
    SetBackEnabled(false);
    Next->hide();
    Pages->setCurrentWidget(PanelStart);
  } else if (page == PanelPeopleExtended || page == PanelOptions) {
    // Returning to the people page clears the marks, so a selection made by hand has to be made
    // again.
    ShowPeoplePage();
  } else if (page == PanelEMail || page == PanelDisk) {
    // The page is switched directly and not through ShowOptionsPage, which would reset the options
    // the user has set.
    Pages->setCurrentWidget(PanelOptions);
    Next->setEnabled(true);
  }
}

// The options page is where the ways part: WayFile exports at once and closes the wizard on
// success, while the other two move on to a page of their own and export from there.
void TExportWizardForm::GoNext() {
  QWidget* page = Pages->currentWidget();
  if (page == PanelPeopleExtended) {
    if (IndiList->count() > 0) ShowOptionsPage();
    return;
  }
  if (page == PanelOptions) {
    if (way_ == WayFile) {
      // The wizard stays open under the save dialog: hiding a modal dialog would end it.
      TFileDialogRequest request;
      request.filters = GedcomFilter();
      request.defaultSuffix = QStringLiteral("ged");
      if (!familyFile_.empty()) request.initialFolder = ExportWizardPathText(familyFile_.parent_path());
      const std::optional<TFileDialogAnswer> chosen = CurrentFileDialogs().SaveFile(request);
      // If the dialog is cancelled or the export fails, the wizard stays on the options page with
      // all choices intact, and Next can be pressed again.
      if (chosen && ExportGEDCOM(chosen->fileName.toStdString())) {
        accept();
        return;
      }
      return;
    }
    if (way_ == WayMail) {
      // The page can be reached several times through Back, so old entries go first. This also
      // drops any check marks set on an earlier visit.
      EMailList->clear();
      for (const AnsiString& entry : EmailListEntries(tree_)) {
        auto* item = AddListItem(EMailList, AnsiToQString(entry));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
      }
      Label2->setText(TranslatedText(20190));
      Pages->setCurrentWidget(PanelEMail);
    }
    if (way_ == WayToGo) {
      Label2->setText(TranslatedText(20191));
      Pages->setCurrentWidget(PanelDisk);
      ScanDrives();
    }
    return;
  }
  // Both tests use the page noted on entry. ExportForMail switches pages itself, and asking Pages
  // again here could act on the new one.
  if (page == PanelEMail) ExportForMail();
  if (page == PanelDisk) CopyToSelectedDrive();
}

// Shows the progress page while it works. Each failure before the mail step brings back the e-mail
// page and the Next button, so the user can try again.
void TExportWizardForm::ExportForMail() {
  Pages->setCurrentWidget(PanelProgress);
  Next->hide();
  std::filesystem::path file;
  try {
    file = GetExportTempFileName();
  } catch (const std::exception& error) {
    ShowWarning(QString::fromLocal8Bit(error.what()));
    Pages->setCurrentWidget(PanelEMail);
    Next->show();
    return;
  }
  if (!ExportGEDCOM(file)) {
    std::error_code ignored;
    // This removes the directory if it is empty, as it is when the writer has left no file. An
    // error is ignored, since a leftover temporary directory does not change the outcome.
    std::filesystem::remove(file.parent_path(), ignored);
    Pages->setCurrentWidget(PanelEMail);
    Next->show();
    return;
  }
  AddListItem(CopyList, ExportWizardPathText(file));
  // The check marks only show whom the file may go to; the user addresses the mail.
  SendFileByMail(file, mailStarter);
  // The export is finished at this point, so going back or cancelling would have nothing to undo.
  Cancel->hide();
  Done->show();
  SetBackEnabled(false);
}

// Returns true only after the file has been written. A refused target or an error is reported
// here, so callers need no message of their own.
bool TExportWizardForm::ExportGEDCOM(const std::filesystem::path& fileName) {
  // The partial export would replace the family file itself.
  if (SameFile(fileName, familyFile_)) {
    ShowWarning(ExportWizardPathText(fileName) + QStringLiteral("\n\nThis is the open family file; the export cannot replace it."));
    return false;
  }
  try {
    // The cursor and the progress window are local to the try block. They are gone before a
    // handler runs, so the error message does not appear under a wait cursor or behind the
    // progress.
    TWaitCursor wait;
    MarkForExportChoices(tree_, choices_);
    // A large export shows its progress; its Cancel stops the writer, which leaves no file.
    TCancelableProgress progress(this);
    TGedcomWriteOptions options = ExportWriteOptions(choices_, false);
    // The callback refers to progress, which is declared before options and so outlives it and the
    // whole write.
    options.progress = [&progress](int percent) { progress.Step(percent); };
    WriteGEDCOM(tree_, fileName, options);
  } catch (const TLongRunStopped&) {
    // The user stopped the export, which needs no message.
    return false;
  } catch (const std::exception& error) {
    ShowMessageBox(ExportWizardPathText(fileName) + QStringLiteral("\n\n") + QString::fromLocal8Bit(error.what()),
                   QStringLiteral("Error"), TMessageButtons::Ok, TMessageIcon::Error);
    return false;
  }
  return true;
}

// Does nothing without a main window or an open tree. The wizard keeps a reference to the tree,
// and exec holds this function until the wizard has closed.
void RunExportWizard() {
  TMainForm* main = MainForm();
  if (!main || !main->Tree()) return;
  // A relative family file name stands beside the program.
  std::filesystem::path familyFile = main->CurrentFileName;
  // The path is completed before the wizard gets it because SameFile would otherwise resolve it
  // against the working directory. "family.ged" could then miss the open file, and the protection
  // against overwriting it would fail.
  if (!familyFile.empty() && familyFile.is_relative()) familyFile = ProgramFolder() / familyFile;
  TExportWizardForm wizard(main, *main->Tree(), familyFile);
  wizard.exec();
  // Runs however the wizard ended, since the marks may have changed even after Cancel.
  main->UpdateActionStates();
}
