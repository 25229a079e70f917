// The installer window: language, type of installation, target folder, progress, the final
// step, and the uninstall page.
#include "app/Install.h"

#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Fonts.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/Setup_Rules.h"
#include "app/controls/FittedText.h"
#include "app/controls/GlyphButton.h"
#include "app/controls/KorpWizardLink.h"
#include "app/WaitCursor.h"
#include "app/controls/ListItems.h"
#include "gedcom/UserFolders.h"
#include "model/FileIO.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;

namespace {

// Runs a modal wizard whose state is one page number. The constructor builds all pages in a stack,
// and the click handlers move between them through ShowPage, which leads to UpdatePage, where the
// visible page, texts and enabled controls are derived from that number. A standard installation
// passes pages 1, 2, 3, 9 and 4, a network one 1, 2 and 4, and hands off closes the window from
// page 2. The handlers call the disk work directly, so the window handles no events while it runs.
// The hidden radio buttons keep the chosen type for the last page, and goOn_ carries the outcome
// to RunInstallForm.
QString InstallPathText(const fs::path& path) { return QString::fromStdString(path.string()); }

// The page titles.
int PageTitle(int page) {
  switch (page) {
    case 1: return 5701;
    case 2: return 5710;
    case 3: return 5711;
    case 9: return 5715;
    case 4: return 5712;
    case 10: return 5713;
    default: return 5701;
  }
}

}  // namespace

namespace {
// Lower limits, not a fixed size: the constructor takes the larger of these and what the contents
// need.
constexpr int WizardWidth = 480;
constexpr int WizardHeight = 340;
}  // namespace

// Builds the controls without captions; the UpdatePage call near the end fills them in. That call
// reads page_, rights_ and nearly every control, so it has to come after all of them are set.
TInstallForm::TInstallForm(QWidget* parent, bool uninstall) : QDialog(parent) {
  setObjectName(QStringLiteral("InstallForm"));
  setWindowTitle(QStringLiteral("Zelm! Installer"));
  setModal(true);
  ApplyInterfaceFont(this);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  LinkBack = new TGlyphButton(this);
  LinkBack->setObjectName(QStringLiteral("LinkBack"));
  SetBackArrowPictures(LinkBack);
  top->addWidget(LinkBack);
  LabelTitle = new QLabel(this);
  LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
  QFont titleFont = LabelTitle->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
  LabelTitle->setFont(titleFont);
  // A long question (the uninstall page's) wraps: the wizard keeps its width on every page.
  LabelTitle->setWordWrap(true);
  top->addWidget(LabelTitle, 1);
  layout->addLayout(top);

  Pages = new QStackedWidget(this);
  Pages->setMinimumSize(440, 250);
  layout->addWidget(Pages, 1);

  // May be null when there is no main window; the links then simply have no picture.
  const TMainForm* main = MainForm();
  // Appends the link to the page's layout at once, so the order of the calls is the order on the
  // page from top to bottom.
  auto makeLink = [&](QWidget* page, QVBoxLayout* pageLayout, const char* name, int glyph) {
    auto* link = new TKorpWizardLink(page);
    link->setObjectName(QString::fromLatin1(name));
    if (main) link->SetGlyph(main->Images().Glyph(glyph));
    pageLayout->addWidget(link);
    return link;
  };
  // The page starts without a parent and belongs to the stack after addWidget. The order of
  // creation does not matter, because UpdatePage selects pages by pointer and not by stack index.
  auto makePage = [&](const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    Pages->addWidget(page);
    return page;
  };

  // Page 1: the language.
  Page1 = makePage("Page1");
  auto* page1Layout = new QVBoxLayout(Page1);
  LangCombo = new QListWidget(Page1);
  LangCombo->setObjectName(QStringLiteral("LangCombo"));
  page1Layout->addWidget(LangCombo);

  // Page 2: the type of installation.
  Page2 = makePage("Page2");
  auto* page2Layout = new QVBoxLayout(Page2);
  LinkStandard = makeLink(Page2, page2Layout, "LinkStandard", 145);
  LinkNetwork = makeLink(Page2, page2Layout, "LinkNetwork", 146);
  LinkHandsoff = makeLink(Page2, page2Layout, "LinkHandsoff", 150);
  LabelNeedAdministratorRights = new QLabel(Page2);
  LabelNeedAdministratorRights->setObjectName(QStringLiteral("LabelNeedAdministratorRights"));
  LabelNeedAdministratorRights->setWordWrap(true);
  page2Layout->addWidget(LabelNeedAdministratorRights);
  page2Layout->addStretch(1);
  // Never shown: they only store the type of installation. As siblings under Page2 they exclude
  // each other, so checking one clears the others.
  RadioStandardInstall = new QRadioButton(Page2);
  RadioNetInstall = new QRadioButton(Page2);
  RadioHandsOff = new QRadioButton(Page2);
  for (QRadioButton* radio : {RadioStandardInstall, RadioNetInstall, RadioHandsOff}) radio->hide();

  // Page 3: the target folder.
  Page3 = makePage("Page3");
  auto* page3Layout = new QVBoxLayout(Page3);
  auto* folderRow = new QHBoxLayout;
  EditInstallTo = new QLineEdit(Page3);
  EditInstallTo->setObjectName(QStringLiteral("EditInstallTo"));
  folderRow->addWidget(EditInstallTo, 1);
  ButtonSelectDirectory = new QToolButton(Page3);
  ButtonSelectDirectory->setObjectName(QStringLiteral("ButtonSelectDirectory"));
  ButtonSelectDirectory->setText(QStringLiteral("..."));
  folderRow->addWidget(ButtonSelectDirectory);
  page3Layout->addLayout(folderRow);
  InstallLink = makeLink(Page3, page3Layout, "InstallLink", 148);
  page3Layout->addStretch(1);

  // Page 9: the progress.
  Page9 = makePage("Page9");
  auto* page9Layout = new QVBoxLayout(Page9);
  auto* wait = new QLabel(Page9);
  wait->setObjectName(QStringLiteral("LabelWait"));
  wait->setAlignment(Qt::AlignCenter);
  page9Layout->addWidget(wait);

  // Page 4: the final step.
  Page4 = makePage("Page4");
  auto* page4Layout = new QVBoxLayout(Page4);
  DoneAndStart = makeLink(Page4, page4Layout, "DoneAndStart", 145);
  page4Layout->addStretch(1);

  // Page 10: the uninstall.
  Page10 = makePage("Page10");
  auto* page10Layout = new QVBoxLayout(Page10);
  UninstallButton = makeLink(Page10, page10Layout, "UninstallButton", 150);
  page10Layout->addStretch(1);

  // The bottom panel.
  auto* bottom = new QHBoxLayout;
  LabelVersion = new QLabel(QStringLiteral("Zelm! V1.53"), this);
  LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
  QFont bold = LabelVersion->font();
  bold.setBold(true);
  LabelVersion->setFont(bold);
  bottom->addWidget(LabelVersion);
  bottom->addStretch(1);
  Continue = new QPushButton(this);
  Continue->setObjectName(QStringLiteral("Continue"));
  Continue->setDefault(true);
  bottom->addWidget(Continue);
  Cancel = new QPushButton(this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  bottom->addWidget(Cancel);
  layout->addLayout(bottom);

  // itemClicked comes from the user's click only, so the setCurrentRow calls in FillLanguages and
  // ChooseLanguage do not load a language again.
  connect(LangCombo, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ChooseLanguage(LangCombo->row(item)); });
  connect(Continue, &QPushButton::clicked, this, &TInstallForm::ContinueClick);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(LinkBack, &TGlyphButton::clicked, this, &TInstallForm::BackClick);
  connect(LinkStandard, &TKorpWizardLink::clicked, this, &TInstallForm::StandardClick);
  connect(LinkNetwork, &TKorpWizardLink::clicked, this, &TInstallForm::NetworkClick);
  connect(LinkHandsoff, &TKorpWizardLink::clicked, this, &TInstallForm::HandsOffClick);
  connect(InstallLink, &TKorpWizardLink::clicked, this, &TInstallForm::InstallClick);
  connect(DoneAndStart, &TKorpWizardLink::clicked, this, &TInstallForm::RunNowClick);
  connect(UninstallButton, &TKorpWizardLink::clicked, this, &TInstallForm::UninstallClick);
  connect(ButtonSelectDirectory, &QToolButton::clicked, this, [this] {
    // A cancelled dialog gives no value and leaves the typed folder alone. The dialog's title is
    // the same text as the title of page 3.
    if (const std::optional<QString> folder = CurrentFileDialogs().ChooseFolder(TranslatedText(5711), EditInstallTo->text()))
      EditInstallTo->setText(*folder);
  });

  FillLanguages();
  installFolder_ = DefaultInstallFolder();
  EditInstallTo->setText(InstallPathText(installFolder_));
  // Without a recordWritable service the right counts as given.
  rights_ = InstallServices().recordWritable ? InstallServices().recordWritable() : true;
  (rights_ ? RadioStandardInstall : RadioHandsOff)->setChecked(true);
  page_ = uninstall ? 10 : 1;
  // Must come before the size is worked out, since the texts it sets decide how much room the page
  // needs.
  UpdatePage();
  // The wizard's width on every page (a long question wraps), at least its contents' least width.
  const int width = std::max(WizardWidth, minimumSizeHint().width());
  // Wrapped labels get taller as the window gets narrower, so the height is asked for at the final
  // width. The plain size hint serves only when nothing in the layout wraps.
  const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : sizeHint().height();
  resize(width, std::max(WizardHeight, height));
}

// Lists the languages with their flags and selects the current one. With no match the first row is
// selected.
void TInstallForm::FillLanguages() {
  LangCombo->clear();
  const std::vector<TLanguageEntry> entries = LanguageEntries(ProgramFolder(), UserDataFolder());
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double ppi = screen ? screen->logicalDotsPerInch() : 96.0;
  // 0.15625 inch is 15 pixels at 96 dots per inch and 23 at 144 (22.5 rounded up). Below, the
  // font's height plus 2 wins when it is larger: a font 17 pixels high gives rows of 19, not 15.
  const int itemHeight = static_cast<int>(std::lround(ppi * 0.15625));
  const TLanguageState& state = LanguageState();
  int current = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TLanguageEntry& entry = entries[i];
    auto* item = AddListItem(LangCombo, AnsiToQString(entry.shown));
    const QImage flag = BitmapFromDigits(entry.flagPixels);
    if (!flag.isNull()) item->setIcon(QIcon(QPixmap::fromImage(flag)));
    item->setSizeHint(QSize(0, std::max(itemHeight, QFontMetrics(LangCombo->font()).height() + 2)));
    // The row carries its language number and, one role higher, its file; ChooseLanguage reads
    // both back from the same roles.
    item->setData(Qt::UserRole, static_cast<int>(entry.language));
    item->setData(Qt::UserRole + 1, InstallPathText(entry.file));
    // Languages loaded from files all share the value LanguageFromFile, so for them the file name
    // decides as well. Only the name is compared, not the folder.
    const bool chosen = entry.language == state.language &&
                        (entry.language != LanguageFromFile || entry.file.filename() == state.fileName.filename());
    if (chosen) current = static_cast<int>(i);
  }
  LangCombo->setIconSize(QSize(FlagWidth, FlagHeight));
  LangCombo->setCurrentRow(current);
}

// Loads the language of a row and redraws the wizard in it. A row outside the list has no item and
// changes nothing.
void TInstallForm::ChooseLanguage(int row) {
  QListWidgetItem* item = LangCombo->item(row);
  if (!item) return;
  LangCombo->setCurrentRow(row);
  TWaitCursor wait;
  const auto language = static_cast<std::uint8_t>(item->data(Qt::UserRole).toInt());
  const fs::path file = item->data(Qt::UserRole + 1).toString().toStdString();
  // When the setup window exists, the change goes through it, with the advance notice sent before
  // the new language is applied. Otherwise the language file is loaded directly.
  if (TSetupForm* setup = SetupForm()) {
    setup->SendPreLanguageChange();
    setup->ApplyLanguage(language, file);
  } else {
    LoadLanguageFile(language, file);
  }
  UpdatePage();
}

// Sets every text that depends on the language. It runs on each page change, so a new caption
// belongs here and not in the constructor.
void TInstallForm::Translate() {
  LabelTitle->setText(TranslatedText(PageTitle(page_)));
  Continue->setText(TranslatedText(3026));
  Cancel->setText(TranslatedText(3001));
  PadButtonCaption(Continue);
  PadButtonCaption(Cancel);
  LinkStandard->SetCaption(TranslatedText(3710));
  LinkStandard->SetDescription(TranslatedText(3711));
  LinkNetwork->SetCaption(TranslatedText(3712));
  QString network = TranslatedText(3713);
  // Puts the folder the program now runs from into the description, since a network installation
  // leaves the program there.
  network.replace(QStringLiteral("%s"), AnsiToQString(ShortenedFolderText(PathToAnsi(InstalledProgramSource().parent_path()))));
  LinkNetwork->SetDescription(network);
  LinkHandsoff->SetCaption(TranslatedText(3714));
  // The parameter "-handsoff" stays whole on one line: no line break after its hyphen.
  QString handsOff = TranslatedText(3715);
  // Only a hyphen right after a quotation mark gets the invisible word joiner, so other hyphens in
  // the text may still break.
  handsOff.replace(QStringLiteral("\"-"), QStringLiteral("\"-\u2060"));
  LinkHandsoff->SetDescription(handsOff);
  LabelNeedAdministratorRights->setText(TranslatedText(5714));
  InstallLink->SetCaption(TranslatedText(3022));
  // This label has no member of its own and is found by its object name, which must match the one
  // given in the constructor.
  if (QLabel* wait = Page9->findChild<QLabel*>(QStringLiteral("LabelWait"))) wait->setText(TranslatedText(5716));
  DoneAndStart->SetCaption(TranslatedText(3722));
  UninstallButton->SetCaption(TranslatedText(3718));
}

// Brings the whole window in line with page_ and rights_. It can be called again at any time, as
// ChooseLanguage does without changing the page.
void TInstallForm::UpdatePage() {
  // The index is the page number. The empty places 0 and 5 to 8 leave the page on show as it is.
  QWidget* const pages[] = {nullptr, Page1, Page2, Page3, Page4, nullptr, nullptr, nullptr, nullptr, Page9, Page10};
  if (page_ >= 1 && page_ <= 10 && pages[page_]) Pages->setCurrentWidget(pages[page_]);
  Translate();
  // Only the language page goes on by button; the other pages go on by their links.
  Continue->setVisible(page_ == 1);
  LinkBack->setEnabled(page_ != 1 && page_ != 4 && page_ != 10);
  // The glyph button has a SetEnabled of its own beside Qt's setEnabled, and both are given the
  // same state.
  LinkBack->SetEnabled(LinkBack->isEnabled());
  LabelNeedAdministratorRights->setVisible(page_ == 2 && !rights_);
  // Without the right to write the record only hands off is offered.
  LinkStandard->setEnabled(rights_);
  LinkNetwork->setEnabled(rights_);
}

void TInstallForm::ShowPage(int page) {
  page_ = page;
  UpdatePage();
}

void TInstallForm::ContinueClick() {
  ShowPage(2);
  // Without rights the link is disabled, and Qt then ignores the request for the focus.
  LinkStandard->setFocus();
}

// Only notes the type and opens the folder page; nothing is written until InstallClick. The check
// of rights_ matters because the method is public and can be called without the link.
void TInstallForm::StandardClick() {
  if (!rights_) return;
  RadioStandardInstall->setChecked(true);
  ShowPage(3);
  EditInstallTo->setFocus();
}

// Skips the folder page: the program stays in its present folder, so the work starts at once. The
// final page is already set when InstallFiles runs.
void TInstallForm::NetworkClick() {
  if (!rights_) return;
  RadioNetInstall->setChecked(true);
  installFolder_ = InstalledProgramSource().parent_path();
  ShowPage(4);
  TWaitCursor wait;
  InstallFiles(installFolder_, TInstallType::Network, LanguageSettingWord(LanguageState().language));
}

// Installs nothing: the mode is switched on, the wizard closes and this copy goes on running.
void TInstallForm::HandsOffClick() {
  RadioHandsOff->setChecked(true);
  CommandLine().handsOffMode = true;
  goOn_ = true;
  accept();
}

void TInstallForm::InstallClick() {
  // Work starts from the folder page only, so a further call from page 9 or 4 does not install
  // again.
  if (page_ != 3) return;
  const QString text = EditInstallTo->text().trimmed();
  if (text.isEmpty()) return;
  installFolder_ = fs::path(text.toStdString());
  // A relative entry is taken from the home folder, not the working folder: "Zelm" with the home
  // /home/u becomes /home/u/Zelm.
  if (installFolder_.is_relative()) installFolder_ = fs::path(QDir::homePath().toStdString()) / installFolder_;
  TWaitCursor wait;
  ShowPage(9);
  // InstallFiles blocks the event loop, so without painting here the progress page would not
  // appear before the work is over.
  repaint();
  InstallFiles(installFolder_, TInstallType::Standard, LanguageSettingWord(LanguageState().language));
  ShowPage(4);
}

// After a network installation the running copy is the installed one and simply goes on. After a
// standard one the copy in the target folder is started and this one ends.
void TInstallForm::RunNowClick() {
  if (RadioNetInstall->isChecked()) {
    goOn_ = true;
  } else {
    // The installed program keeps the file name of its source: /tmp/zelm installed into /opt/x is
    // started as /opt/x/zelm.
    const fs::path program = installFolder_ / InstalledProgramSource().filename();
    if (InstallServices().startProgram) InstallServices().startProgram(InstallPathText(program), InstallPathText(installFolder_));
    goOn_ = false;
  }
  accept();
}

void TInstallForm::UninstallClick() {
  TWaitCursor wait;
  UninstallFiles();
  goOn_ = false;
  accept();
}

// Only pages 2 and 3 have a way back. The target folder and the chosen type keep their values.
void TInstallForm::BackClick() {
  if (!LinkBack->isEnabled()) return;
  if (page_ == 2) ShowPage(1);
  else if (page_ == 3) ShowPage(2);
}

// Cancel closes the dialog without touching goOn_, so it counts as not going on, like an uninstall
// or a started copy.
bool RunInstallForm(bool uninstall) {
  TInstallForm form(MainForm(), uninstall);
  form.exec();
  // Every ending but hands off and going on after a network installation ends the program,
  // which then writes no settings.
  if (!form.GoOn()) CommandLine().handsOffMode = true;
  return form.GoOn();
}

bool IStartUpServices::RunInstaller(bool uninstall) { return RunInstallForm(uninstall); }
