// The pages of the preferences window: how they are built, filled when the window shows, and
// what each control changes. Changes go straight into the settings and act at once.
#include "app/SetupForm.h"

#include "app/DesktopIntegration.h"
#include "app/FileDialogs.h"
#include "app/Fonts.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm_Toolbars.h"
#include "app/Setup_TaskChecks.h"
#include "app/controls/KorpSpeedButton.h"
#include "app/controls/ListItems.h"
#include "gedcom/PluginLib.h"
#include "gedcom/TempleFile.h"
#include "gedcom/UserFolders.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/TextRoutines.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSysInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexed by TPage, like PageImages. The enum, these two tables and the order in which BuildPages
// adds pages to PageControl1 must agree, because a row of the page list is used directly as the
// index of the page to show.
constexpr int PageTextNumbers[TSetupForm::PageCount] = {5720, 5770, 5721, 5722, 5726, 5350, 5724, 5790, 3750, 5725};
// Pictures of the page entries from the toolbar images: appearance, toolbars, files and
// folders, person window, confirmations, tasks, preview, slide show, temples, plug-ins.
constexpr int PageImages[TSetupForm::PageCount] = {210, 211, 1, 8, 212, 54, 213, 214, 215, 6};
// The confirmation captions in the box order.
constexpr int ConfirmTextNumbers[9] = {5782, 5783, 5784, 5785, 5786, 5787, 5788, 5789, 5779};
// BuildPages combines entry i of this table, of ConfirmTextNumbers and of ConfirmSettingKeys()
// into one box. Changing the order of one alone would make a box show one option and switch
// another.
constexpr const char* ConfirmBoxNames[9] = {
    "ConfirmIndividualDelete", "ConfirmMultipleIndiDelete", "ConfirmPartnerDelete",
    "ConfirmParentChildDelete", "ConfirmUnknownSexBox",     "ConfirmSourceDelete",
    "ConfirmSourceCitDelete",  "ConfirmRepositoryDelete",   "ConfirmTaskDelete"};

// The index is the value of a flag digit. The entries carry no alpha; BitmapFromDigits adds it.
// Entry 13 (digit D) is the fuchsia that FillLanguageList turns transparent.
constexpr QRgb FlagPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                  0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

QString SetupFormPagesText(int number) { return AnsiToQString(LangText(number)); }
QString SetupFormPagesPathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Gives a new widget its object name and, when the tag is not 0, the number of its text in the
// language tables. Tag 0 is for widgets whose content is filled in by code, such as lists and edit
// fields. Returns the widget itself so that creation and tagging fit in one expression.
template <class T>
T* Tagged(T* widget, const char* name, int tag) {
  widget->setObjectName(QLatin1String(name));
  if (tag) SetTextTag(widget, tag);
  return widget;
}

QCheckBox* NewCheckBox(const char* name, int tag, QWidget* parent) {
  return Tagged(new QCheckBox(QStringLiteral("x"), parent), name, tag);
}
QLabel* NewLabel(const char* name, int tag, QWidget* parent) {
  auto* label = Tagged(new QLabel(QStringLiteral("x"), parent), name, tag);
  label->setWordWrap(true);
  return label;
}

QWidget* NewPage(const char* name) {
  auto* page = new QWidget;
  page->setObjectName(QLatin1String(name));
  return page;
}

QImage GlyphOf(const QIcon& icon) { return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage(); }

}  // namespace

QImage BitmapFromDigits(AnsiView digits) {
  // The exact length check keeps the index below inside the text for each row and column.
  if (digits.size() != static_cast<std::size_t>(FlagWidth * FlagHeight)) return {};
  QImage image(FlagWidth, FlagHeight, QImage::Format_RGB32);
  for (int row = 0; row < FlagHeight; ++row) {
    for (int column = 0; column < FlagWidth; ++column) {
      // Digits run row by row: with a width of 15, position 17 is row 1, column 2. An 'A' or 'a'
      // there gives 10, the bright green of the palette.
      const char c = digits[static_cast<std::size_t>(row * FlagWidth + column)];
      int colour = 0;
      if (c >= '0' && c <= '9') colour = c - '0';
      else if (c >= 'A' && c <= 'F') colour = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') colour = c - 'a' + 10;
      image.setPixel(column, row, 0xFF000000 | FlagPalette[colour]);
    }
  }
  return image;
}

// Creates each control once and connects it; the values are put in later by FormShow. Where
// possible the connections use signals that fire for user actions alone (clicked, activated,
// textEdited), so filling a control does not write back into the settings. Signals that also fire
// for changes made by code, such as currentRowChanged and valueChanged, need a test of loading_ or
// a signal blocker. Pages must be added in TPage order.
void TSetupForm::BuildPages() {
  auto* outer = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  outer->addLayout(body, 1);
  ListView1 = Tagged(new QListWidget(this), "ListView1", 0);
  ListView1->setIconSize(QSize(16, 16));
  ListView1->setMaximumWidth(190);
  ListView1->setMinimumWidth(150);
  PageControl1 = Tagged(new QStackedWidget(this), "PageControl1", 0);
  body->addWidget(ListView1);
  body->addSpacing(10 - body->spacing());
  body->addWidget(PageControl1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  KorpColorBitBtn1 = Tagged(new QPushButton(QStringLiteral("x"), this), "KorpColorBitBtn1", 3000);
  KorpColorBitBtn1->setDefault(true);
  buttons->addWidget(KorpColorBitBtn1);
  outer->addLayout(buttons);
  // accept() passes through done(), so an edit still pending in a field is stored before the
  // window closes.
  connect(KorpColorBitBtn1, &QPushButton::clicked, this, [this] { accept(); });

  // Appearance
  {
    QWidget* page = NewPage("TabSheet1");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NewLabel("Label1", 5701, page));
    LangList = Tagged(new QListWidget(page), "LangList", 0);
    LangList->setIconSize(QSize(FlagWidth, FlagHeight));
    LangList->setMinimumHeight(90);
    layout->addWidget(LangList, 1);
    ForceWinPanels = NewCheckBox("ForceWinPanels", 5791, page);
    ForceWinFonts = NewCheckBox("ForceWinFonts", 5792, page);
    ForceWinBackgrounds = NewCheckBox("ForceWinBackgrounds", 5793, page);
    for (QCheckBox* box : {ForceWinPanels, ForceWinFonts, ForceWinBackgrounds}) {
      layout->addWidget(box);
      connect(box, &QCheckBox::clicked, this, [this] { ForceWinPanelsClick(); });
    }
    auto* dateRow = new QHBoxLayout;
    OverrideSystemDateF = NewCheckBox("OverrideSystemDateF", 5794, page);
    EditDateFormat = Tagged(new QLineEdit(page), "EditDateFormat", 0);
    EditDateFormat->setMaximumWidth(160);
    dateRow->addWidget(OverrideSystemDateF);
    dateRow->addWidget(EditDateFormat);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);
    TwoDigitYearConvert = NewCheckBox("TwoDigitYearConvert", 5795, page);
    DontShowWelcomeForm = NewCheckBox("DontShowWelcomeForm", 3995, page);
    layout->addWidget(TwoDigitYearConvert);
    layout->addWidget(DontShowWelcomeForm);
    // currentRowChanged also fires when code moves the selection, so a language switch must not
    // start while the window is being filled.
    connect(LangList, &QListWidget::currentRowChanged, this, [this](int row) {
      if (!loading_) LangListClick(row);
    });
    connect(OverrideSystemDateF, &QCheckBox::clicked, this, [this](bool ticked) {
      Settings.OverrideSystemFormat = ticked;
      EditDateFormat->setEnabled(ticked);
    });
    connect(EditDateFormat, &QLineEdit::editingFinished, this, [this] { EditDateFormatExit(); });
    // Stored twice on purpose: Settings holds the value for the next save, while
    // DateFormatSettings() makes it act on dates at once.
    connect(TwoDigitYearConvert, &QCheckBox::clicked, this, [this](bool ticked) {
      Settings.TwoDigitYearConvert = ticked;
      DateFormatSettings().twoDigitYearConversion = ticked;
    });
    connect(DontShowWelcomeForm, &QCheckBox::clicked, this, [this](bool ticked) {
      if (!loading_) Settings.DontShowWelcomeForm = ticked;
    });
    PageControl1->addWidget(page);
  }

  // Toolbars: the captions box, and room for the toolbar editor.
  {
    QWidget* page = NewPage("Toolbars");
    auto* layout = new QVBoxLayout(page);
    ShowIconCaptions = NewCheckBox("ShowIconCaptions", 5796, page);
    layout->addWidget(ShowIconCaptions);
    toolbarEditorPlace_ = new QVBoxLayout;
    layout->addLayout(toolbarEditorPlace_, 1);
    connect(ShowIconCaptions, &QCheckBox::clicked, this, [this](bool ticked) {
      if (loading_) return;
      Settings.ShowIconCaptions = ticked;
      ReapplyLanguage();
    });
    PageControl1->addWidget(page);
  }

  // Files and folders
  {
    QWidget* page = NewPage("TabSheet2");
    auto* layout = new QVBoxLayout(page);
    auto* association = new QHBoxLayout;
    Label2 = Tagged(new QLabel(QStringLiteral("x"), page), "Label2", 5702);
    KorpColorBitBtn2 = Tagged(new QPushButton(QStringLiteral("x"), page), "KorpColorBitBtn2", 3700);
    association->addWidget(new QLabel(QStringLiteral("*.ged"), page));
    association->addWidget(Label2, 1);
    association->addWidget(KorpColorBitBtn2);
    layout->addLayout(association);
    connect(KorpColorBitBtn2, &QPushButton::clicked, this, [this] { RegConnectClick(); });
    // Builds one label, field and button row for a folder. The field and button come back through
    // references to the member pointers, so the members are set before the connections below use
    // them.
    const auto folderRow = [&](const char* labelName, int tag, const char* editName, const char* buttonName,
                               QLineEdit*& edit, TKorpSpeedButton*& button) {
      layout->addSpacing(8);
      layout->addWidget(NewLabel(labelName, tag, page));
      auto* row = new QHBoxLayout;
      edit = Tagged(new QLineEdit(page), editName, 0);
      button = Tagged(new TKorpSpeedButton(page), buttonName, 0);
      button->setText(QStringLiteral("..."));
      button->setFixedSize(28, edit->sizeHint().height());
      row->addWidget(edit, 1);
      row->addWidget(button);
      layout->addLayout(row);
    };
    folderRow("LabelLayoutFolder", 5705, "EditLayoutFolder", "SpeedButton1", EditLayoutFolder, SpeedButton1);
    folderRow("LabelPersonalFolder", 5709, "EditPersonalFolder", "SpeedButton2", EditPersonalFolder, SpeedButton2);
    layout->addStretch(1);
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { ChooseLayoutFolder(); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { ChoosePersonalFolder(); });
    // textEdited fires for typing but not for setText, so each keystroke is stored while FormShow
    // can fill the field without an echo. Code that sets the text itself, like ChooseLayoutFolder,
    // has to store the setting too.
    connect(EditLayoutFolder, &QLineEdit::textEdited, this,
            [this](const QString& text) { Settings.LayoutDir = text.toStdString(); });
    connect(EditPersonalFolder, &QLineEdit::textEdited, this,
            [this](const QString& text) { Settings.PersonalDir = text.toStdString(); });
    PageControl1->addWidget(page);
  }

  // Edit Person Window: the person window's event rows.
  {
    QWidget* page = NewPage("TabSheet3");
    auto* layout = new QGridLayout(page);
    LabelPerson = NewLabel("LabelPerson", 1303, page);
    LabelMarriages = NewLabel("LabelMarriages", 1304, page);
    QFont bold = LabelPerson->font();
    bold.setBold(true);
    LabelPerson->setFont(bold);
    LabelMarriages->setFont(bold);
    layout->addWidget(LabelPerson, 0, 0);
    layout->addWidget(LabelMarriages, 0, 1);
    for (int i = 0; i < PersonEventRowCount; ++i) {
      auto* box = new QComboBox(page);
      // Object names count from 1 and the array from 0: element 0 is IndiEventCode1.
      box->setObjectName(QStringLiteral("IndiEventCode%1").arg(i + 1));
      IndiEventCode[static_cast<std::size_t>(i)] = box;
      layout->addWidget(box, i + 1, 0);
      connect(box, &QComboBox::activated, this, [this] { EventCodeChange(); });
    }
    for (int i = 0; i < FamilyEventRowCount; ++i) {
      auto* box = new QComboBox(page);
      box->setObjectName(QStringLiteral("FamEventCode%1").arg(i + 1));
      FamEventCode[static_cast<std::size_t>(i)] = box;
      layout->addWidget(box, i + 1, 1);
      connect(box, &QComboBox::activated, this, [this] { EventCodeChange(); });
    }
    // Row 0 holds the headings and rows 1 to 8 the person boxes, so row 9 takes the spare height
    // and keeps the boxes together at the top.
    layout->setRowStretch(PersonEventRowCount + 1, 1);
    PageControl1->addWidget(page);
  }

  // Confirm Actions
  {
    QWidget* page = NewPage("TabConfirm");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NewLabel("LabelConfirm", 5781, page));
    for (std::size_t i = 0; i < ConfirmBoxes.size(); ++i) {
      QCheckBox* box = NewCheckBox(ConfirmBoxNames[i], ConfirmTextNumbers[i], page);
      ConfirmBoxes[i] = box;
      layout->addWidget(box);
      // A pointer to member, captured by value, ties the box to its field in ConfirmOptions; the
      // lambda needs neither the index nor the key table later.
      const auto member = ConfirmSettingKeys()[i].box;
      connect(box, &QCheckBox::clicked, this, [this, member](bool ticked) {
        if (!loading_) ConfirmOptions.*member = ticked;
      });
    }
    layout->addStretch(1);
    PageControl1->addWidget(page);
  }

  // Tasks: the task-check editor.
  {
    TabSheet5 = NewPage("TabSheet5");
    taskPlace_ = new QVBoxLayout(TabSheet5);
    // The page gets the address of Settings, which is a member of this window and so stays valid
    // as long as the page, its child, exists.
    SetTaskChecksPage(new TTaskCheckPage(&Settings, TabSheet5));
    PageControl1->addWidget(TabSheet5);
  }

  // Preview
  {
    QWidget* page = NewPage("TabSheet4");
    auto* layout = new QVBoxLayout(page);
    auto* label = NewLabel("LabelStandardLayout", 5741, page);
    EditStandardLayout = Tagged(new QLineEdit(page), "EditStandardLayout", 0);
    layout->addWidget(label);
    layout->addWidget(EditStandardLayout);
    layout->addStretch(1);
    // textChanged also fires for the setText in FormShow; that merely stores the text that was
    // just shown.
    connect(EditStandardLayout, &QLineEdit::textChanged, this,
            [this](const QString& text) { Settings.PreviewLayout = QStringToAnsi(text); });
    PageControl1->addWidget(page);
  }

  // Slide show
  {
    QWidget* page = NewPage("TabSheet8");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NewLabel("LabelSlideKinds", 5854, page));
    SlidePictures = NewCheckBox("SlidePictures", 5855, page);
    SlideSound = NewCheckBox("SlideSound", 5856, page);
    SlideVideo = NewCheckBox("SlideVideo", 5857, page);
    SlideOLE = NewCheckBox("SlideOLE", 5858, page);
    const std::pair<QCheckBox*, int> kinds[] = {
        {SlidePictures, SlideshowImages}, {SlideSound, SlideshowSound}, {SlideVideo, SlideshowVideo}, {SlideOLE, SlideshowOle}};
    // The bindings are copied into named captures because the handlers run long after the kinds
    // array is gone.
    for (const auto& [box, bit] : kinds) {
      layout->addWidget(box);
      connect(box, &QCheckBox::clicked, this, [this, box = box, bit = bit] { SlideMaskClick(box, bit); });
    }
    layout->addSpacing(8);
    auto* times = new QGridLayout;
    SlideShowDelay = Tagged(new QSpinBox(page), "SlideShowDelay", 0);
    // A new spin box holds 0, so setting a range that starts at 1 already changes its value. The
    // valueChanged connections are therefore made further down: loading_ is false during
    // construction, and an earlier connection would overwrite the default times in Settings.
    SlideShowDelay->setRange(1, SlideShowMaxDelay);
    SlideShowShowTitle = NewCheckBox("SlideShowShowTitle", 5863, page);
    SlideShowTitleDisplayTime = Tagged(new QSpinBox(page), "SlideShowTitleDisplayTime", 0);
    SlideShowTitleDisplayTime->setRange(1, SlideShowMaxTitleTime);
    for (QSpinBox* box : {SlideShowDelay, SlideShowTitleDisplayTime}) box->setMinimumWidth(80);
    QLabel* delayLabel = NewLabel("LabelSlideDelay", 5859, page);
    QLabel* titleLabel = NewLabel("LabelSlideTitle", 5864, page);
    delayLabel->setWordWrap(false);
    titleLabel->setWordWrap(false);
    times->addWidget(delayLabel, 0, 0);
    times->addWidget(SlideShowDelay, 0, 1);
    times->addWidget(SlideShowShowTitle, 1, 0, 1, 2);
    times->addWidget(titleLabel, 2, 0);
    times->addWidget(SlideShowTitleDisplayTime, 2, 1);
    times->setColumnStretch(2, 1);
    layout->addLayout(times);
    layout->addStretch(1);
    connect(SlideShowDelay, &QSpinBox::valueChanged, this,
            [this](int value) { SlideShowChange(TSlideShowChange::Delay, value); });
    connect(SlideShowShowTitle, &QCheckBox::clicked, this,
            [this](bool ticked) { SlideShowChange(TSlideShowChange::ShowTitle, ticked ? 1 : 0); });
    connect(SlideShowTitleDisplayTime, &QSpinBox::valueChanged, this,
            [this](int value) { SlideShowChange(TSlideShowChange::TitleTime, value); });
    PageControl1->addWidget(page);
  }

  // LDS support with the temple editor
  {
    QWidget* page = NewPage("TabSheet7");
    auto* layout = new QVBoxLayout(page);
    checkLDSsupport = NewCheckBox("checkLDSsupport", 5867, page);
    layout->addWidget(checkLDSsupport);
    LDSExplanation = NewLabel("LDSExplanation", 5868, page);
    layout->addWidget(LDSExplanation);
    EditLDStemples = Tagged(new QPushButton(QStringLiteral("x"), page), "EditLDStemples", 3751);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(EditLDStemples);
    editRow->addStretch(1);
    layout->addLayout(editRow);
    // The temple editor shares the page with the explanation and the edit button. It starts
    // hidden; EditLDStemplesClick swaps it in and checkLDSsupportClick swaps it out.
    LDSEditor = NewPage("LDSEditor");
    LDSEditor->setParent(page);
    auto* editor = new QGridLayout(LDSEditor);
    editor->setContentsMargins(0, 0, 0, 0);
    LDSList = Tagged(new QListWidget(LDSEditor), "LDSList", 0);
    LDSTempleName = Tagged(new QLineEdit(LDSEditor), "LDSTempleName", 0);
    LDStempleAbbr = Tagged(new QLineEdit(LDSEditor), "LDStempleAbbr", 0);
    AddLDStemple = Tagged(new TKorpSpeedButton(LDSEditor), "AddLDStemple", 0);
    DeleteLDStemple = Tagged(new TKorpSpeedButton(LDSEditor), "DeleteLDStemple", 0);
    for (TKorpSpeedButton* button : {AddLDStemple, DeleteLDStemple}) button->setFixedSize(26, 26);
    editor->addWidget(LDSList, 0, 0, 6, 1);
    editor->addWidget(NewLabel("LabelTempleName", 5865, LDSEditor), 0, 1, 1, 2);
    editor->addWidget(LDSTempleName, 1, 1, 1, 2);
    editor->addWidget(NewLabel("LabelTempleCode", 5866, LDSEditor), 2, 1, 1, 2);
    editor->addWidget(LDStempleAbbr, 3, 1, 1, 2);
    auto* editButtons = new QHBoxLayout;
    editButtons->addWidget(AddLDStemple);
    editButtons->addWidget(DeleteLDStemple);
    editButtons->addStretch(1);
    editor->addLayout(editButtons, 4, 1, 1, 2);
    editor->setRowStretch(5, 1);
    editor->setColumnStretch(0, 3);
    editor->setColumnStretch(1, 2);
    layout->addWidget(LDSEditor, 1);
    layout->addStretch(0);
    LDSEditor->hide();
    connect(checkLDSsupport, &QCheckBox::clicked, this, [this] { checkLDSsupportClick(); });
    connect(EditLDStemples, &QPushButton::clicked, this, [this] { EditLDStemplesClick(); });
    connect(LDSList, &QListWidget::currentRowChanged, this, [this] {
      if (!loading_) LDSListClick();
    });
    // The list entry follows the typing, while the temple itself gets the name later in
    // LDSTempleNameExit. Sorting can move the entry to another row, so it is selected again by
    // item. Without the blocker that could call LDSListClick, which would refill the field with
    // the old name in the middle of typing.
    connect(LDSTempleName, &QLineEdit::textEdited, this, [this](const QString& text) {
      QListWidgetItem* item = LDSList->currentItem();
      if (!item) return;
      const QSignalBlocker blocker(LDSList);
      item->setText(text);
      LDSList->sortItems();
      LDSList->setCurrentItem(item);
    });
    connect(LDSTempleName, &QLineEdit::editingFinished, this, [this] { LDSTempleNameExit(); });
    connect(LDStempleAbbr, &QLineEdit::editingFinished, this, [this] { LDStempleAbbrExit(); });
    connect(AddLDStemple, &QAbstractButton::clicked, this, [this] { AddLDStempleClick(); });
    connect(DeleteLDStemple, &QAbstractButton::clicked, this, [this] { DeleteLDStempleClick(); });
    PageControl1->addWidget(page);
  }

  // Plugins
  {
    QWidget* page = NewPage("TabSheet6");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NewLabel("LabelPlugins", 5869, page));
    PluginList = Tagged(new QListWidget(page), "PluginList", 0);
    layout->addWidget(PluginList, 1);
    LabelOS = Tagged(new QLabel(page), "LabelOS", 0);
    LabelOS2 = Tagged(new QLabel(page), "LabelOS2", 0);
    layout->addWidget(LabelOS);
    layout->addWidget(LabelOS2);
    PageControl1->addWidget(page);
  }

  // The list needs one entry for each page before its rows can be chosen. RenamePageEntries later
  // renews the texts and adds the pictures.
  for (int page = 0; page < PageCount; ++page) {
    auto* item = AddListItem(ListView1, QString());
    item->setText(SetupFormPagesText(PageTextNumbers[page]));
  }
  // The range test also covers row -1, which the list reports when nothing is selected.
  connect(ListView1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row < PageCount && row != PageControl1->currentIndex()) PageControl1->setCurrentIndex(row);
  });
  // Asking the desktop can be slow, so it waits until the files page is really in view and no
  // answer is stored for this showing.
  connect(PageControl1, &QStackedWidget::currentChanged, this, [this](int page) {
    if (page == PageFiles && !association_ && isVisible()) ShowAssociation();
  });
  resize(680, 470);
}

// Sets both the list and the page stack, because choosing a row that is already current sends no
// signal to move the stack. A number outside the pages is ignored. It may be called while the
// window is hidden: FormShow keeps the row chosen here.
void TSetupForm::ShowPage(int page) {
  if (page < 0 || page >= PageCount) return;
  ListView1->setCurrentRow(page);
  PageControl1->setCurrentIndex(page);
}

int TSetupForm::ShownPage() const { return PageControl1->currentIndex(); }

// The editor becomes a descendant of TabSheet5, which is where FormShow and PostLanguageChange
// look for a TTaskCheckPage with findChild. A null editor is ignored.
void TSetupForm::SetTaskChecksPage(QWidget* editor) {
  if (!editor) return;
  editor->setParent(TabSheet5);
  taskPlace_->addWidget(editor);
}

// Renews the texts that belong to the window as a whole: title, tool tips and page list. It has to
// run after each change of language, since these texts are looked up here by number, and it
// measures the list last because the needed width depends on the new texts and pictures.
void TSetupForm::RenamePageEntries() {
  // The caption is the menu command's text without its accelerator and dots.
  QString caption = SetupFormPagesText(1199).remove(QLatin1Char('&'));
  if (caption.endsWith(QStringLiteral("..."))) caption.chop(3);
  setWindowTitle(caption);
  AddLDStemple->setToolTip(SetupFormPagesText(5876));
  DeleteLDStemple->setToolTip(SetupFormPagesText(5877));
  for (int page = 0; page < PageCount && page < ListView1->count(); ++page) {
    QListWidgetItem* item = ListView1->item(page);
    item->setText(SetupFormPagesText(PageTextNumbers[page]));
    // Without a main window there are no toolbar images, and the entries keep their text alone.
    if (TMainForm* main = MainForm()) {
      item->setIcon(main->Images().ButtonIcon(PageImages[page]));
    }
  }
  // The page list is as wide as its longest entry needs, never narrower than usual.
  const int entries = ListView1->sizeHintForColumn(0) + 2 * ListView1->frameWidth() + 4;
  // An entry width of 120 gives the limits 150 to 190, a width of 170 gives 170 to 190, and a
  // width of 230 fixes the list at 230.
  ListView1->setMaximumWidth(std::max(190, entries));
  ListView1->setMinimumWidth(std::max(150, entries));
}

// Spontaneous events come from the window system, for example when a minimized window is restored.
// Refilling then would overwrite text the user is still typing and ask the desktop again, so
// FormShow runs just when the program shows the window. It runs before the base class call, so the
// controls are filled first.
void TSetupForm::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

// Minimizing the window must not empty the language list, because the matching spontaneous show
// does not refill it.
void TSetupForm::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) FormHide();
  QDialog::hideEvent(event);
}

// OK, Escape and the close button all arrive here, so a pending edit is stored whichever way the
// user leaves. There is no cancelling: changes take effect as they are made.
void TSetupForm::done(int result) {
  LeaveFocusedField();
  QDialog::done(result);
}

void TSetupForm::LeaveFocusedField() {
  // The exit handlers only act on a field the user changed.
  if (EditDateFormat->isModified()) EditDateFormatExit();
  // These two write to the temple selected in LDSList, so they must run before the selection moves
  // or the list is rebuilt.
  if (LDSTempleName->isModified()) LDSTempleNameExit();
  if (LDStempleAbbr->isModified()) LDStempleAbbrExit();
  // The focus moves away last, when the pending edits are already stored.
  if (QWidget* focused = focusWidget()) {
    if (focused != KorpColorBitBtn1) KorpColorBitBtn1->setFocus(Qt::OtherFocusReason);
  }
}

// Reapplying the settings may itself change palettes and so bring this event back; reapplying_
// stops that loop. While loading_ is set the controls are half filled, and a reapply would
// interrupt the filling.
void TSetupForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The system's colours or its date format may have changed.
  if ((event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::LocaleChange) && !reapplying_ &&
      !loading_) {
    ReapplyLanguage();
  }
}

// Lets the windows take over a changed setting by running the whole language switch with the
// language already in use. The flag makes a nested call return at once, for instance when the
// switch leads to another palette event.
void TSetupForm::ReapplyLanguage() {
  if (reapplying_) return;
  reapplying_ = true;
  SendPreLanguageChange();
  ApplyLanguage(LanguageState().language, LanguageState().fileName);
  reapplying_ = false;
}

// Fills the controls from Settings each time the program shows the window. loading_ stays true
// from start to end, so handlers that fire on the way neither write back half-filled values nor
// reapply the language; a new early return in between would leave it set and the handlers dead.
// Texts are translated first, then the state-dependent contents are put in.
void TSetupForm::FormShow() {
  loading_ = true;
  ApplyInterfaceFont(this);
  // The bold headings are built from the interface font in use now, after ApplyInterfaceFont, so
  // they follow a changed font and stay bold.
  LabelPerson->setFont([&] {
    QFont font = InterfaceFont();
    font.setBold(true);
    return font;
  }());
  LabelMarriages->setFont(LabelPerson->font());
  if (TMainForm* main = MainForm()) {
    AddLDStemple->SetGlyph(GlyphOf(main->Images().AddDummy));
    DeleteLDStemple->SetGlyph(GlyphOf(main->Images().DeleteDummy));
    // A main window made anew (tests start the program several times) gets an editor anew.
    if (ToolbarEditor && ToolbarEditor->Toolbar() != main->ToolBar2) {
      delete ToolbarEditor;
      ToolbarEditor = nullptr;
    }
    // The editor works on the main window's toolbar and cannot be built in BuildPages. As long as
    // no toolbar exists the pointer stays null, and its users test for that.
    if (!ToolbarEditor && main->ToolBar2) {
      ToolbarEditor = new TToolbarEditor(main->ToolBar2, &main->ActionList, PageControl1->widget(PageToolbars));
      toolbarEditorPlace_->addWidget(ToolbarEditor);
    }
    if (ToolbarEditor) ToolbarEditor->SetGlyphs(GlyphOf(main->Images().AddDummy), GlyphOf(main->Images().DeleteDummy));
  }
  TranslateForm(this);
  // Forgets the answer of the last showing so that the desktop is asked afresh. This must come
  // before the page is set: that can already trigger the question through currentChanged, and
  // ShowAssociation then reuses the answer.
  association_.reset();
  // Row 0 is just for the first showing; later the last page stays, or the one that ShowPage chose
  // beforehand.
  if (ListView1->currentRow() < 0) ListView1->setCurrentRow(0);
  PageControl1->setCurrentIndex(ListView1->currentRow());
  FillLanguageList();
  ShowAssociation();
  EditLayoutFolder->setText(SetupFormPagesPathText(Settings.LayoutDir));
  EditPersonalFolder->setText(SetupFormPagesPathText(Settings.PersonalDir));
  OverrideSystemDateF->setChecked(Settings.OverrideSystemFormat);
  TwoDigitYearConvert->setChecked(Settings.TwoDigitYearConvert);
  ShowDateHint();
  EditDateFormat->setEnabled(Settings.OverrideSystemFormat);
  const TScreenFacts screen = CurrentScreenFacts();
  // With 8 bits per pixel all three colour boxes are disabled, with 16 they are all enabled. Their
  // ticks still show the stored settings in both cases.
  ForceWinPanels->setEnabled(screen.colorDepth >= 9 && !ThemingActive());
  ForceWinFonts->setEnabled(screen.colorDepth > 8);
  ForceWinBackgrounds->setEnabled(screen.colorDepth > 8);
  ForceWinPanels->setChecked(Settings.ForceWinColorFrame);
  ForceWinFonts->setChecked(Settings.ForceWinColorFont);
  ForceWinBackgrounds->setChecked(Settings.ForceWinColorBackground);
  // What the toolbar does: the setting, unless the screen is too low for captions.
  ShowIconCaptions->setChecked(UseIconCaptions());
  // A screen of 500 pixels or less disables the box; 501 or an unknown screen leaves it usable.
  // Showing the box unticked does not alter the stored setting, because setChecked does not emit
  // clicked.
  const QScreen* primary = QGuiApplication::primaryScreen();
  ShowIconCaptions->setEnabled(!primary || primary->geometry().height() > 500);
  DontShowWelcomeForm->setChecked(Settings.DontShowWelcomeForm);
  checkLDSsupport->setChecked(Settings.LDSSupport);
  // Called directly because setChecked does not trigger the click handler. The box and the setting
  // agree at this point, so the call just enables or disables the temple button and closes a
  // temple editor left open from the last showing.
  checkLDSsupportClick();
  LabelOS->setText(QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelVersion() +
                   QLatin1Char(')'));
  LabelOS2->setText(QStringLiteral("Qt ") + QLatin1String(qVersion()));
  EditStandardLayout->setText(AnsiToQString(Settings.PreviewLayout));
  ShowConfirmSettings();
  for (std::size_t i = 0; i < ConfirmBoxes.size(); ++i) {
    ConfirmBoxes[i]->setChecked(ConfirmOptions.*ConfirmSettingKeys()[i].box);
  }
  // Each box tests its own bit: a mask of 5 (1 + 4) ticks pictures and OLE and leaves sound and
  // video empty.
  SlidePictures->setChecked((Settings.SlideshowMask & SlideshowImages) != 0);
  SlideSound->setChecked((Settings.SlideshowMask & SlideshowSound) != 0);
  SlideVideo->setChecked((Settings.SlideshowMask & SlideshowVideo) != 0);
  SlideOLE->setChecked((Settings.SlideshowMask & SlideshowOle) != 0);
  ShowSlideShowTimes();
  FillPluginList();
  FillEventBoxes();
  RenamePageEntries();
  if (ToolbarEditor) ToolbarEditor->FillToolbarActions();
  // Glyphs and texts come first, then the values.
  if (auto* taskChecks = TabSheet5->findChild<TTaskCheckPage*>()) {
    if (TMainForm* main = MainForm()) taskChecks->SetButtonGlyphs(main->Images().AddDummy, main->Images().DeleteDummy);
    taskChecks->Retranslate();
    taskChecks->ShowSettings();
  }
  // Must stay the last step; from here on the handlers write into the settings again.
  loading_ = false;
}

// The list and languageEntries_ are emptied together, because a row number is used as an index
// into the entries. The blocker keeps the disappearing rows from looking like a choice of
// language.
void TSetupForm::FormHide() {
  const QSignalBlocker blocker(LangList);
  LangList->clear();
  languageEntries_.clear();
}

// Runs after the tagged texts were translated and renews what the code puts together itself: event
// names, date pattern, page entries and the association text. The old value of loading_ is
// restored instead of setting false, so a call during filling does not end the loading state
// early.
void TSetupForm::PostLanguageChange() {
  const bool wasLoading = loading_;
  loading_ = true;
  FillEventBoxes();
  ShowDateHint();
  RenamePageEntries();
  ShowAssociation();
  if (ToolbarEditor) ToolbarEditor->FillToolbarActions();
  if (auto* taskChecks = TabSheet5->findChild<TTaskCheckPage*>()) taskChecks->Retranslate();
  loading_ = wasLoading;
}

// ---- Appearance

void TSetupForm::FillLanguageList() {
  // An empty member means the usual folder; LangListClick falls back in the same way.
  const std::filesystem::path programFolder =
      languageProgramFolder.empty() ? ProgramFolder() : languageProgramFolder;
  const std::filesystem::path userFolder = languageUserFolder.empty() ? UserDataFolder() : languageUserFolder;
  // List row i shows languageEntries_[i]; LangListClick depends on this, so the list must not be
  // sorted or filtered on its own.
  languageEntries_ = LanguageEntries(programFolder, userFolder);
  const QSignalBlocker blocker(LangList);
  LangList->clear();
  const TLanguageState& state = LanguageState();
  int current = -1;
  for (std::size_t i = 0; i < languageEntries_.size(); ++i) {
    const TLanguageEntry& entry = languageEntries_[i];
    auto* item = AddListItem(LangList, AnsiToQString(entry.shown));
    const QImage flag = BitmapFromDigits(entry.flagPixels);
    // An entry without a valid flag gets no picture but keeps its row.
    if (!flag.isNull()) {
      // Fuchsia is the flag's transparent colour.
      QImage clear = flag.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x)
          if ((clear.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) clear.setPixel(x, y, 0);
      item->setIcon(QIcon(QPixmap::fromImage(clear)));
    }
    // A built-in language matches by number alone. A language file matches by its full path or by
    // file name, so the same name in the other folder is still marked as the one in use. The first
    // match wins, and without a match no row is selected.
    if (entry.language == state.language &&
        (entry.language != LanguageFromFile || entry.file == state.fileName ||
         entry.file.filename() == state.fileName.filename()))
      if (current < 0) current = static_cast<int>(i);
  }
  if (current >= 0) LangList->setCurrentRow(current);
}

// Switches the language and goes back to the previous one when the file cannot be read. Choosing
// the language in use again does nothing; for a language file that requires the same file as well
// as the same number.
void TSetupForm::LangListClick(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= languageEntries_.size()) return;
  const TLanguageEntry entry = languageEntries_[static_cast<std::size_t>(row)];
  // A copy, because ApplyLanguage can change the state and the old language is needed for the way
  // back.
  const TLanguageState before = LanguageState();
  if (entry.language == before.language && (entry.language != LanguageFromFile || entry.file == before.fileName))
    return;
  // Override cursors form a stack, so the pairs inside SendPreLanguageChange and ApplyLanguage
  // leave this one in place until both are finished.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  SendPreLanguageChange();
  const bool applied = ApplyLanguage(entry.language, entry.file);
  QGuiApplication::restoreOverrideCursor();
  if (applied) return;
  // The windows stored their edits for nothing: show them in the language still in use.
  ApplyLanguage(before.language, before.fileName);
  std::filesystem::path path = entry.file;
  // The message should show where the file was looked for, so a relative name is completed with
  // the program's language folder.
  if (path.is_relative()) path = (languageProgramFolder.empty() ? ProgramFolder() : languageProgramFolder) / path;
  QFile file(SetupFormPagesPathText(path));
  // The file is opened just to learn the system's reason. If it opens after all, the fault lies
  // elsewhere, and the message names the path without a reason.
  const QString reason = file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
  QString message = SetupFormPagesText(5797) + QLatin1Char('\n') + SetupFormPagesPathText(path);
  if (!reason.isEmpty()) message += QStringLiteral("\n") + reason;
  ShowWarning(message);
  // Moves the mark back to the language in use. FillLanguageList blocks the list's signals, so
  // this does not start another switch.
  FillLanguageList();
}

// One handler serves all three colour boxes: it reads them all, so it need not know which one was
// clicked, and the windows are updated once.
void TSetupForm::ForceWinPanelsClick() {
  if (loading_) return;
  Settings.ForceWinColorFrame = ForceWinPanels->isChecked();
  Settings.ForceWinColorFont = ForceWinFonts->isChecked();
  Settings.ForceWinColorBackground = ForceWinBackgrounds->isChecked();
  ReapplyLanguage();
}

// Shows the pattern in use for input, not the text of Settings. Clearing the modified mark tells
// LeaveFocusedField that this text did not come from the user.
void TSetupForm::ShowDateHint() {
  EditDateFormat->setText(AnsiToQString(DateFormatSettings().inputPattern));
  EditDateFormat->setModified(false);
}

// The typed pattern is applied first, then the resulting pattern is read back into Settings, so
// what gets stored is the pattern in force and not the raw text. The field is rewritten for the
// same reason. The windows are refreshed just when the pattern changed, because leaving the field
// can end up here without an edit.
void TSetupForm::EditDateFormatExit() {
  const bool changed = ApplyTypedDatePattern(QStringToAnsi(EditDateFormat->text()));
  Settings.OverrideFormat = DateFormatSettings().pattern;
  ShowDateHint();
  if (changed) ReapplyLanguage();
}

// ---- Files and folders

void TSetupForm::ShowAssociation() {
  // Without a stored answer the desktop is asked, but just while the files page is the current
  // one; otherwise the label waits. With an answer this merely renews the text, so a language
  // change costs no second question.
  if (!association_) {
    if (PageControl1->currentIndex() != PageFiles) return;
    association_ = CurrentDesktopIntegration().GedcomAssociation();
  }
  const int number = AssociationTextNumber(*association_);
  // The tag is changed along with the text; otherwise the next translation of the window would put
  // back the text of an earlier state.
  SetTextTag(Label2, number);
  Label2->setText(SetupFormPagesText(number));
}

void TSetupForm::RegConnectClick() {
  const TDesktopResult result = CurrentDesktopIntegration().AssociateGedcom();
  // The desktop is asked again instead of assuming success, so the label shows the real state even
  // when the association failed. The label is updated before the warning appears.
  association_ = CurrentDesktopIntegration().GedcomAssociation();
  ShowAssociation();
  if (!result.ok) ShowWarning(result.message);
  raise();
  activateWindow();
}

// An empty result means that no folder was chosen, and both field and setting stay as they are.
// Otherwise both are set here, because setText does not trigger the textEdited handler.
void TSetupForm::ChooseLayoutFolder() {
  const std::optional<QString> folder = CurrentFileDialogs().ChooseFolder(SetupFormPagesText(5705), EditLayoutFolder->text());
  if (!folder) return;
  EditLayoutFolder->setText(*folder);
  Settings.LayoutDir = folder->toStdString();
}

void TSetupForm::ChoosePersonalFolder() {
  const std::optional<QString> folder = CurrentFileDialogs().ChooseFolder(SetupFormPagesText(5709), EditPersonalFolder->text());
  if (!folder) return;
  EditPersonalFolder->setText(*folder);
  Settings.PersonalDir = folder->toStdString();
}

// ---- Edit Person Window

void TSetupForm::FillEventBoxes() {
  // The choices depend on LDSSupport. When that setting is switched, the boxes are rebuilt through
  // ReapplyLanguage and PostLanguageChange.
  const std::vector<TEventChoice> person = PersonEventChoices(Settings.LDSSupport);
  const std::vector<TEventChoice> family = FamilyEventChoices(Settings.LDSSupport);
  const auto fill = [](QComboBox* box, const std::vector<TEventChoice>& choices, int kind) {
    const QSignalBlocker blocker(box);
    box->clear();
    // The event kind travels with the entry as its data. The position of an entry changes with the
    // list of choices, so EventCodeChange reads the kind and never the row number.
    for (const TEventChoice& choice : choices) box->addItem(AnsiToQString(choice.name), choice.kind);
    box->setCurrentIndex(static_cast<int>(EventChoiceIndex(choices, kind)));
  };
  for (int i = 0; i < PersonEventRowCount; ++i)
    fill(IndiEventCode[static_cast<std::size_t>(i)], person, Settings.PersonEventRowKinds[static_cast<std::size_t>(i)]);
  for (int i = 0; i < FamilyEventRowCount; ++i)
    fill(FamEventCode[static_cast<std::size_t>(i)], family, Settings.FamilyEventRowKinds[static_cast<std::size_t>(i)]);
}

void TSetupForm::EventCodeChange() {
  if (loading_) return;
  // Reads back all 8 person rows and 4 family rows, whichever box changed. A box without a current
  // entry yields 0, the value for an empty row.
  for (int i = 0; i < PersonEventRowCount; ++i)
    Settings.PersonEventRowKinds[static_cast<std::size_t>(i)] = IndiEventCode[static_cast<std::size_t>(i)]->currentData().toInt();
  for (int i = 0; i < FamilyEventRowCount; ++i)
    Settings.FamilyEventRowKinds[static_cast<std::size_t>(i)] = FamEventCode[static_cast<std::size_t>(i)]->currentData().toInt();
  ReapplyLanguage();
}

// ---- Slide show

void TSetupForm::ShowSlideShowTimes() {
  const QSignalBlocker delayBlocker(SlideShowDelay);
  const QSignalBlocker titleBlocker(SlideShowTitleDisplayTime);
  SlideShowDelay->setValue(Settings.SlideshowDelay);
  // A stored title time of 0 means that no title is shown. The time box cannot display 0, as its
  // range starts at 1, so it is disabled and offers 3 when the window is filled.
  const bool showTitle = Settings.SlideshowTextDelay > 0;
  if (showTitle) SlideShowTitleDisplayTime->setValue(Settings.SlideshowTextDelay);
  else if (loading_) SlideShowTitleDisplayTime->setValue(3);
  SlideShowShowTitle->setChecked(showTitle);
  SlideShowTitleDisplayTime->setEnabled(showTitle);
}

// Collects the stored times and the state of the controls, lets SlideShowRules work out the result
// of the change, and writes that to both Settings and the controls. titleTime is the stored value,
// while titleBox is the number in the box, which can remain there when the title is switched off.
void TSetupForm::SlideShowChange(TSlideShowChange change, int value) {
  if (loading_) return;
  TSlideShowTimes times;
  times.delay = Settings.SlideshowDelay;
  times.titleTime = Settings.SlideshowTextDelay;
  times.titleBox = SlideShowTitleDisplayTime->value();
  times.showTitle = SlideShowShowTitle->isChecked();
  times = SlideShowRules(times, change, value);
  Settings.SlideshowDelay = times.delay;
  Settings.SlideshowTextDelay = times.titleTime;
  // The rules may return other values than the user entered. The blockers keep setValue from
  // calling this method again for its own corrections.
  const QSignalBlocker delayBlocker(SlideShowDelay);
  const QSignalBlocker titleBlocker(SlideShowTitleDisplayTime);
  SlideShowDelay->setValue(times.delay);
  SlideShowTitleDisplayTime->setValue(times.titleBox);
  SlideShowShowTitle->setChecked(times.showTitle);
  SlideShowTitleDisplayTime->setEnabled(times.showTitle);
}

void TSetupForm::SlideMaskClick(QCheckBox* box, int bit) {
  if (loading_) return;
  // Unticking sound in a full mask gives 15 & ~2 = 13; ticking it again gives 13 | 2 = 15. The
  // other bits are kept.
  if (box->isChecked()) Settings.SlideshowMask |= bit;
  else Settings.SlideshowMask &= ~bit;
}

// ---- LDS support

void TSetupForm::checkLDSsupportClick() {
  // Must be compared before the setting is overwritten in the next line. FormShow also calls this
  // method, and then nothing counts as changed.
  const bool changed = Settings.LDSSupport != checkLDSsupport->isChecked();
  Settings.LDSSupport = checkLDSsupport->isChecked();
  LDSEditor->hide();
  LDSExplanation->show();
  EditLDStemples->show();
  EditLDStemples->setEnabled(Settings.LDSSupport);
  if (!loading_ && changed) ReapplyLanguage();
}

// Opens the temple editor. The list is loaded on first use and saved before editing starts; if
// saving throws, the user gets the reason and the editor stays closed, so no edits begin on a file
// that cannot be written.
void TSetupForm::EditLDStemplesClick() {
  if (!LDSTemples()) LoadLDSTemples();
  try {
    SaveLDSTemples();
  } catch (const std::exception& error) {
    ShowWarning(QString::fromLocal8Bit(error.what()));
    return;
  }
  LDSExplanation->hide();
  EditLDStemples->hide();
  LDSEditor->show();
  FillTempleList({});
  // Called by hand, because FillTempleList blocks the signal that would normally fill the two
  // fields.
  LDSListClick();
}

// Rebuilds the sorted list and selects the entry with the given code, or the first row when the
// code is empty or not found. An empty list selects nothing (row -1). Sorting makes rows differ
// from positions in the temple list, so each entry carries its code as data.
void TSetupForm::FillTempleList(const AnsiString& selectCode) {
  const QSignalBlocker blocker(LDSList);
  LDSList->clear();
  const TLDSTempleList* temples = LDSTemples();
  if (!temples) return;
  for (const TLDSTemple& temple : *temples) {
    auto* item = AddListItem(LDSList, AnsiToQString(temple.name));
    item->setData(Qt::UserRole, AnsiToQString(temple.code));
  }
  LDSList->sortItems();
  int row = LDSList->count() ? 0 : -1;
  for (int i = 0; i < LDSList->count(); ++i)
    if (!selectCode.empty() && QStringToAnsi(LDSList->item(i)->data(Qt::UserRole).toString()) == selectCode) row = i;
  LDSList->setCurrentRow(row);
}

// Finds the temple through the code stored in the selected entry; index receives its position in
// the temple list, not its row. Null when nothing is selected or the code is not in the list. The
// pointer leads into the vector, so it must not be used after a push_back or erase.
TLDSTemple* TSetupForm::SelectedTemple(int* index) {
  TLDSTempleList* temples = LDSTemples();
  QListWidgetItem* item = LDSList->currentItem();
  if (!temples || !item) return nullptr;
  const AnsiString code = QStringToAnsi(item->data(Qt::UserRole).toString());
  for (std::size_t i = 0; i < temples->size(); ++i) {
    if ((*temples)[i].code == code) {
      if (index) *index = static_cast<int>(i);
      return &(*temples)[i];
    }
  }
  return nullptr;
}

// Copies the selected temple into the fields, or empties them and disables deleting when there is
// none. The fields count as unmodified afterwards, so LeaveFocusedField does not write them back.
void TSetupForm::LDSListClick() {
  const TLDSTemple* temple = SelectedTemple();
  DeleteLDStemple->setEnabled(temple != nullptr);
  LDSTempleName->setText(temple ? AnsiToQString(temple->name) : QString());
  LDStempleAbbr->setText(temple ? AnsiToQString(temple->code) : QString());
  LDSTempleName->setModified(false);
  LDStempleAbbr->setModified(false);
}

// Stores the typed name when it differs from the old one. The code is passed as both old and new,
// since just the name changes.
void TSetupForm::LDSTempleNameExit() {
  LDSTempleName->setModified(false);
  TLDSTemple* temple = SelectedTemple();
  if (!temple) return;
  const AnsiString name = QStringToAnsi(LDSTempleName->text());
  if (name == temple->name) return;
  temple->name = name;
  WriteLDSTempleCode(temple->code, temple->code, temple->name);
}

// AcceptedTempleCode decides which code results from the typed text, given the other temples and
// this one's position. The temple takes a new code only when writing it succeeded, and the list
// entry's data must change with it, or SelectedTemple would no longer find the temple. Finally the
// field shows the code in force, which may differ from what was typed.
void TSetupForm::LDStempleAbbrExit() {
  LDStempleAbbr->setModified(false);
  int index = -1;
  TLDSTemple* temple = SelectedTemple(&index);
  if (!temple) return;
  const AnsiString old = temple->code;
  const AnsiString code = AcceptedTempleCode(*LDSTemples(), static_cast<std::size_t>(index),
                                             QStringToAnsi(LDStempleAbbr->text()));
  if (code != old && WriteLDSTempleCode(old, code, temple->name)) {
    temple->code = code;
    LDSList->currentItem()->setData(Qt::UserRole, AnsiToQString(code));
  }
  LDStempleAbbr->setText(AnsiToQString(temple->code));
  LDStempleAbbr->setModified(false);
}

void TSetupForm::AddLDStempleClick() {
  TLDSTempleList* temples = LDSTemples();
  if (!temples) return;
  // Comes first, because a pending edit belongs to the temple selected now and may change a code
  // that NewTempleCode has to take into account. It also has to precede push_back, which can move
  // the temples in memory.
  LeaveFocusedField();
  const AnsiString code = NewTempleCode(*temples);
  WriteLDSTempleCode({}, code, {});
  temples->push_back({code, {}});
  FillTempleList(code);
  LDSListClick();
  LDSTempleName->setFocus(Qt::OtherFocusReason);
}

// Removes the temple from the file, the temple list and the shown list. Two positions are
// involved: index for the unsorted temple list and row for the sorted one on screen.
void TSetupForm::DeleteLDStempleClick() {
  int index = -1;
  TLDSTemple* temple = SelectedTemple(&index);
  if (!temple) return;
  const int row = LDSList->currentRow();
  // A copy, because the temple it comes from is destroyed by the erase below.
  const AnsiString code = temple->code;
  DeleteLDSTempleCode(code);
  LDSTemples()->erase(LDSTemples()->begin() + index);
  {
    const QSignalBlocker blocker(LDSList);
    // takeItem hands the entry over to the caller, so it must be deleted here.
    delete LDSList->takeItem(row);
    // The entry that moves up is selected, or the new last one: with 5 entries, deleting row 1
    // selects row 1 again and deleting row 4 gives min(4, 3) = 3. Deleting the sole entry gives
    // -1, no selection.
    LDSList->setCurrentRow(std::min(row, LDSList->count() - 1));
  }
  LDSListClick();
}

// ---- Plugins

void TSetupForm::FillPluginList() {
  PluginList->clear();
  for (const auto& plugin : PlugIns().Plugins()) {
    QString text;
    // A plug-in with a description is listed as that text and its version, for example "Name
    // 1.2.3"; without one its file name has to do.
    if (!plugin->fileDescription.empty()) {
      text = AnsiToQString(plugin->fileDescription) +
             QStringLiteral(" %1.%2.%3").arg(plugin->major).arg(plugin->minor).arg(plugin->release);
    } else {
      text = QString::fromStdString(plugin->FileName().filename().string());
    }
    AddListItem(PluginList, text);
  }
}

// Takes the double click for itself once a preferences window exists, even if the menu command
// cannot be found; otherwise the event goes on as usual.
bool TToolbarDoubleClick::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (TSetupForm* setup = SetupForm()) {
      // The page is chosen before the window opens, since FormShow displays whichever row is
      // current in the page list.
      if (setup->ListView1->count() > 1) setup->ShowPage(TSetupForm::PageToolbars);
      if (TMainForm* main = MainForm()) {
        if (QAction* preferences = main->Action(QStringLiteral("EditPreferences"))) preferences->trigger();
      }
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
