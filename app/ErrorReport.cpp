/*
 * Shows the import log in a modal window and saves the same log to a text file on request. Opening
 * the window triggers FormShow, which takes the log and the refused plug-ins from ErrorReportLines
 * and the header details from FamTree, then measures and places the window. Saving asks
 * ErrorReportLines again and passes the result to WriteErrorReport, so the file gets full lines
 * where the window may show cut ones. Text stays in Windows-1252 inside the program and is
 * converted at the edges: to QString for display, to UTF-8 for the file.
 */
#include "app/ErrorReport.h"

#include "app/FileDialogs.h"
#include "app/Fonts.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/controls/ListItems.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/PluginLib.h"
#include "model/Language.h"
#include "model/GEDCOMclasses.h"
#include "model/Windows1252.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

// Builds the widgets without any report data; FormShow fills them when the window is shown.
TErrorReportForm::TErrorReportForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ErrorReportForm"));
  SetTextTag(this, 5915);
  setWindowTitle(TranslatedText(5915));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* header = new QGridLayout;
  header->setHorizontalSpacing(12);
  LabelSourceSystem1 = new QLabel(this);
  LabelSourceSystem1->setObjectName(QStringLiteral("LabelSourceSystem1"));
  SetTextTag(LabelSourceSystem1, 5916);
  LabelSourceSystem = new QLabel(this);
  LabelSourceSystem->setObjectName(QStringLiteral("LabelSourceSystem"));
  LabelSourceSystem->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = LabelSourceSystem->font();
  bold.setBold(true);
  LabelSourceSystem->setFont(bold);
  LabelCorp = new QLabel(this);
  LabelCorp->setObjectName(QStringLiteral("LabelCorp"));
  LabelCorp->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ListBox2 = new QListWidget(this);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  ListBox2->setFrameShape(QFrame::NoFrame);
  ListBox2->setFocusPolicy(Qt::NoFocus);
  ListBox2->setSelectionMode(QAbstractItemView::NoSelection);
  // An unfilled viewport lets the window's background show through, so the address reads like the
  // labels around it.
  ListBox2->viewport()->setAutoFillBackground(false);
  header->addWidget(LabelSourceSystem1, 0, 0, Qt::AlignTop);
  header->addWidget(LabelSourceSystem, 0, 1);
  header->addWidget(LabelCorp, 1, 1);
  header->addWidget(ListBox2, 2, 1);
  header->setColumnStretch(1, 1);
  layout->addLayout(header);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setMinimumSize(560, 300);
  layout->addWidget(ListBox1, 1);

  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  SetTextTag(Button1, 3190);
  Button1->setText(TranslatedText(3190));
  CloseButton = new QPushButton(this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  SetTextTag(CloseButton, 3002);
  CloseButton->setText(TranslatedText(3002));
  // Enter therefore closes the window instead of opening the save dialog.
  CloseButton->setDefault(true);
  buttons->addWidget(Button1);
  buttons->addStretch(1);
  buttons->addWidget(CloseButton);
  layout->addLayout(buttons);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TErrorReportForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Skipping them keeps the lists, the scroll position and the window's place as the
  // user left them.
  if (!event->spontaneous()) FormShow();
}

namespace {

constexpr int AddressLinesShown = 4;

// A line as a row or label of the window shows it: a very long one (a header field of
// megabytes) is cut, "..." standing for the rest.
QString ShownLine(AnsiView line) {
  // The limit counts bytes, and Windows-1252 has one byte per character, so the cut cannot split a
  // character. A line of 1200 is shown whole; one of 1201 loses its last character and gains the
  // dots.
  constexpr std::size_t longest = 1200;  // longer than the reader's log lines
  if (line.size() <= longest) return AnsiToQString(line);
  return AnsiToQString(line.substr(0, longest)) + QStringLiteral("...");
}

}  // namespace

std::vector<AnsiString> ErrorReportLines() {
  // This is a copy, so the plug-in lines added below do not end up in the import log itself.
  std::vector<AnsiString> lines = ImportLog().Lines();
  for (const TPlugIns::TRefusedPlugin& refused : PlugIns().Refused()) {
    AnsiString line = LangText(31210);
    for (const std::string& argument : {refused.library.string(), refused.reason}) {
      // Each pass fills the first placeholder still left: the library's path goes into the first
      // "%s", the reason into the second. A translation with fewer placeholders simply drops the
      // argument that finds no room.
      const std::size_t at = line.find("%s");
      if (at != AnsiString::npos) line.replace(at, 2, Windows1252::FromUtf8(argument));
    }
    lines.push_back(line);
  }
  return lines;
}

// The order matters: the texts come first, then the interface font, then the address box's height,
// which is measured from a row in that font, and last the centring, which needs the final size.
// The lists are cleared before filling so that showing the window again does not double the rows.
// Without a tree the header fields stay empty.
void TErrorReportForm::FormShow() {
  TranslateForm(this);
  ListBox1->clear();
  for (const AnsiString& line : ErrorReportLines()) AddListItem(ListBox1, ShownLine(line));
  ListBox2->clear();
  const TFamTree* tree = FamTree;
  if (tree && tree->headerAddress) {
    for (const AnsiString& line : tree->headerAddress->lines) AddListItem(ListBox2, ShownLine(line));
  }
  // An empty address takes no room in the grid, and the height calculation further down is skipped
  // for it.
  ListBox2->setVisible(ListBox2->count() > 0);
  LabelSourceSystem->setText(tree ? ShownLine(tree->sourceSystem) : QString());
  LabelCorp->setText(tree ? ShownLine(tree->corporation) : QString());
  LabelCorp->setVisible(!LabelCorp->text().isEmpty());
  ApplyInterfaceFont(this);
  // The address box shows whole lines, at most four; a longer address scrolls line by line.
  if (ListBox2->count() > 0) {
    // Two address lines give a box two rows high, six give four rows and scrolling. The first
    // row's height stands for all rows, and the lower bound of 1 keeps the product positive if Qt
    // reports no usable height.
    const int lines = std::min(ListBox2->count(), AddressLinesShown);
    ListBox2->setFixedHeight(lines * std::max(1, ListBox2->sizeHintForRow(0)) + 2 * ListBox2->frameWidth());
  }
  // The window is centred over the main window.
  if (QWidget* main = parentWidget() ? parentWidget()->window() : MainForm()) {
    // The size must be settled before the move, because the offset to the centre is half the
    // window's width and height.
    adjustSize();
    move(main->geometry().center() - QPoint(width() / 2, height() / 2));
  }
}

// A cancelled dialog or an empty name ends the command silently; a failed write is reported with
// the file name and the system's reason.
void TErrorReportForm::Button1Click() {
  TFileDialogRequest request;
  request.filters = {TFileFilter{"Text", {"*.txt"}}};
  request.defaultSuffix = QStringLiteral("txt");
  const auto chosen = CurrentFileDialogs().SaveFile(request);
  if (!chosen || chosen->fileName.isEmpty()) return;
  const std::filesystem::path fileName = chosen->fileName.toStdString();
  std::string error;
  if (!WriteErrorReport(fileName, ErrorReportLines(), error)) {
    ShowMessageBox(chosen->fileName + QStringLiteral("\n\n") + QString::fromStdString(error), QStringLiteral("Error"),
                   TMessageButtons::Ok, TMessageIcon::Error);
  }
}

bool WriteErrorReport(const std::filesystem::path& fileName, const std::vector<AnsiString>& lines, std::string& error) {
  // Binary mode keeps the line feeds as written, and an existing file of that name is emptied
  // first.
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  for (const AnsiString& line : lines) {
    const std::string text = Windows1252::ToUtf8(line);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.put('\n');
  }
  // Write errors stick to the stream, so one test after the loop covers all lines. The flush has
  // to come before it: a full disk may show up only when the buffered text is really written.
  file.flush();
  if (!file) {
    // The stream can fail without errno being set; a general input/output error is then reported
    // rather than "Success".
    error = std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The main window's Error Report command

void TMainForm::FileErrorReportExecute() {
  // The form lives on the stack, and exec returns once the user has closed it.
  CloseWelcomeWindow();
  TErrorReportForm form(this);
  form.exec();
}
