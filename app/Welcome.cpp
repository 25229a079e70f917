#include "app/Welcome.h"

#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/ShellOpen.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpHeader.h"
#include "model/Language.h"
#include "model/qt/TranslateForm.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pages of the maker, one per interface language.
constexpr const char* HomePageGermanAddress = "https://zelm.example/de/";
constexpr const char* HomePageEnglishAddress = "https://zelm.example/en/";

constexpr int ShadowOffset = 4;

// A white panel on a shadow: one group of the welcome window.
class TWelcomeGroup final : public QWidget {
 public:
  explicit TWelcomeGroup(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, ShadowOffset, ShadowOffset);
    panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    outer->addWidget(panel);
    rows = new QGridLayout(panel);
    rows->setContentsMargins(10, 6, 10, 10);
    rows->setHorizontalSpacing(10);
    rows->setVerticalSpacing(8);
    rows->setColumnStretch(1, 1);
  }
  QWidget* panel;
  QGridLayout* rows;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect shadow = panel->geometry().translated(ShadowOffset, ShadowOffset);
    painter.fillRect(shadow, QColor(0x80, 0x80, 0x80));
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawRect(panel->geometry().adjusted(-1, -1, 0, 0));
  }
};

}  // namespace

TWelcomeForm::TWelcomeForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WelcomeForm"));
  setAttribute(Qt::WA_DeleteOnClose, true);
  if (!parent) PrepareToolWindow(this);
  // A single border: the window keeps the size of its contents.
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
  SetTextTag(this, 5990);
  setWindowTitle(TranslatedText(5990));
  Windows().Set(TSingleWindow::WelcomeWindow, this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 5);
  layout->setSpacing(12);
  auto group = [&](TKorpHeader*& header, int tag, const char* name) {
    auto* box = new TWelcomeGroup(this);
    header = new TKorpHeader(box->panel);
    header->setObjectName(QString::fromLatin1(name));
    header->SetCaptionClearOfBand(true);  // the heading does not touch its band
    SetTextTag(header, tag);
    box->rows->addWidget(header, 0, 0, 1, 2);
    layout->addWidget(box);
    return box;
  };
  TWelcomeGroup* start = group(KorpHeader1, 5991, "KorpHeader1");
  ButtonFileNew = AddButton(start, 1001, 0, 2001, "ButtonFileNew");
  ButtonFileOpen = AddButton(start, 1002, 1, 2002, "ButtonFileOpen");
  TWelcomeGroup* internet = group(KorpHeader2, 5993, "KorpHeader2");
  ButtonHelpDownload = AddButton(internet, 1840, 94, 2840, "ButtonHelpDownload");
  ButtonHelpHomepage = AddButton(internet, 1832, 95, 2832, "ButtonHelpHomepage");
  TWelcomeGroup* help = group(KorpHeader4, 5992, "KorpHeader4");
  ButtonHelpContents = AddButton(help, 1820, 80, 2820, "ButtonHelpContents");

  // The check box 15 pixels below the lower group, the picture in the lower right corner.
  layout->addSpacing(15 - layout->spacing());
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 0, 0, 0);
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  SetTextTag(CheckBox1, 3995);
  bottom->addWidget(CheckBox1, 0, Qt::AlignBottom);
  bottom->addStretch(1);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(DrawImage(97, 48));
  bottom->addWidget(Image1, 0, Qt::AlignBottom);
  layout->addLayout(bottom);
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool ticked) { CheckBox1Click(ticked); });

  show();
}

TWelcomeForm::~TWelcomeForm() {
  if (Windows().Get(TSingleWindow::WelcomeWindow) == this) Windows().Set(TSingleWindow::WelcomeWindow, nullptr);
}

QToolButton* TWelcomeForm::AddButton(QWidget* groupWidget, int tag, int image, int labelTag, const char* name) {
  auto* box = static_cast<TWelcomeGroup*>(groupWidget);
  auto* button = new QToolButton(box->panel);
  button->setObjectName(QString::fromLatin1(name));
  // The tag is the action's; the button shows only its glyph (its hint is the action's), the
  // label beside it says what it does.
  SetTextTag(button, tag);
  button->setIconSize(QSize(24, 24));
  button->setFixedSize(36, 36);
  button->setCursor(Qt::PointingHandCursor);
  if (TMainForm* main = MainForm()) button->setIcon(main->Images().ButtonIcon(image));
  if (button->icon().isNull()) button->setIcon(QIcon(DrawImage(image, 24)));
  auto* label = new QLabel(box->panel);
  label->setObjectName(QStringLiteral("Label%1").arg(box->rows->rowCount()));
  SetTextTag(label, labelTag);
  label->setWordWrap(true);
  label->setMinimumWidth(260);
  const int row = box->rows->rowCount();
  box->rows->addWidget(button, row, 0);
  box->rows->addWidget(label, row, 1);
  connect(button, &QToolButton::clicked, this, [this, button] { ButtonFileNewClick(button); });
  return button;
}

void TWelcomeForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TWelcomeForm::FormShow() {
  ApplyInterfaceFont(this);
  TranslateForm(this);
  for (TKorpHeader* header : {KorpHeader1, KorpHeader2, KorpHeader4}) header->setFont(InterfaceHeadingFont());
  CheckBox1->setChecked(SetupForm() && SetupForm()->Settings.DontShowWelcomeForm);
  Image1->setVisible(true);
  if (!shown_) {
    shown_ = true;
    adjustSize();
    setFixedSize(size());
    PlaceOverMainWindow();
    // The main window is still finding its size and place while the program starts (it shows
    // maximised after the welcome window was made, and a window manager may report the new place
    // after the new size): the window stays centred while the client area resizes or moves.
    if (TMainForm* main = MainForm(); main && main->centralWidget()) {
      main->centralWidget()->installEventFilter(this);
      main->installEventFilter(this);
    }
  }
}

bool TWelcomeForm::eventFilter(QObject* watched, QEvent* event) {
  TMainForm* main = MainForm();
  if (main && ((event->type() == QEvent::Resize && watched == main->centralWidget()) ||
               (event->type() == QEvent::Move && watched == main))) {
    PlaceOverMainWindow();
  }
  return QWidget::eventFilter(watched, event);
}

void TWelcomeForm::PlaceOverMainWindow() {
  TMainForm* main = MainForm();
  if (!main || !main->centralWidget()) return;
  // The central widget is the client area below the menu and the toolbar.
  QWidget* client = main->centralWidget();
  // Centred over the part of the client area that the Tasks window leaves free, so that it does
  // not hide that window (shown at the start when the file has tasks due).
  int areaLeft = 0;
  int areaWidth = client->width();
  QWidget* tasks = Windows().Get(TSingleWindow::TaskWindow);
  if (tasks && tasks->isVisible()) {
    const QRect taken(client->mapFromGlobal(tasks->frameGeometry().topLeft()), tasks->frameGeometry().size());
    const int leftRoom = std::clamp(taken.left(), 0, client->width());
    const int rightRoom = std::clamp(client->width() - taken.right() - 1, 0, client->width());
    if (std::max(leftRoom, rightRoom) >= frameGeometry().width()) {
      if (leftRoom >= rightRoom) {
        areaWidth = leftRoom;
      } else {
        areaLeft = client->width() - rightRoom;
        areaWidth = rightRoom;
      }
    }
  }
  const int top = std::max(0, (client->height() - frameGeometry().height()) / 2);
  const int left = areaLeft + std::max(0, (areaWidth - frameGeometry().width()) / 2);
  move(client->mapToGlobal(QPoint(left, top)));
}

void TWelcomeForm::CheckBox1Click(bool ticked) {
  if (TSetupForm* setup = SetupForm()) setup->Settings.DontShowWelcomeForm = ticked;
}

void TWelcomeForm::ButtonFileNewClick(QToolButton* button) {
  // Posted: the command runs after this handler has returned, and may close this window.
  if (TMainForm* main = MainForm()) main->PostRunActionByTag(TextTag(button));
}

void ShowWelcomeForm() {
  if (QWidget* welcome = Windows().Get(TSingleWindow::WelcomeWindow)) {
    welcome->show();
    welcome->raise();
    welcome->activateWindow();
    return;
  }
  new TWelcomeForm;
}

QString HomePageAddress(bool german) {
  return QString::fromLatin1(german ? HomePageGermanAddress : HomePageEnglishAddress);
}

void IStartUpServices::ShowWelcomeWindow() { ShowWelcomeForm(); }

// ---------------------------------------------------------------------------------------
// The main window's commands of the welcome window

void TMainForm::HelpWelcomeFormExecute() { ShowWelcomeForm(); }

void TMainForm::HelpHomepageExecute() { OpenAddress(HomePageAddress(LanguageState().language == LanguageGerman)); }

void TMainForm::ConnectShellWindowCommands() {
  if (QAction* status = Action(QStringLiteral("FileStatus"))) status->setCheckable(true);
  SetActionHandler(QStringLiteral("FileStatus"), [this] { FileStatusExecute(); });
  SetActionHandler(QStringLiteral("FileErrorReport"), [this] { FileErrorReportExecute(); });
  SetActionHandler(QStringLiteral("HelpContents"), [this] { HelpContentsExecute(); });
  SetActionHandler(QStringLiteral("HelpWelcomeForm"), [this] { HelpWelcomeFormExecute(); });
  SetActionHandler(QStringLiteral("HelpHomepage"), [this] { HelpHomepageExecute(); });
}
