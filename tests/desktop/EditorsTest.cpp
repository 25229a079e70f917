// The editors and the long runs on a real desktop: typed work reaches the file, a closed date
// dialog gives the focus back to the field the user typed in, and a close that the window
// manager sends while an export, a print or a read runs does no harm.
#include "tests/desktop/DesktopTest.h"

#include "app/LongRun.h"
#include "app/Main_Toolbar.h"
#include "app/ShellOpen.h"
#include "chartwindow/PrintLayout.h"
#include "output/PrinterService.h"
#include "output/qt/QtPrinterService.h"
#include "persons/Indi.h"
#include "records/EditDate.h"
#include "records/EditEvent.h"

#include <QLineEdit>
#include <QToolBar>
#include <QPageSize>
#include <QPushButton>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A family file made here: Karl with his birth and death, and `descendants` persons in a line
// of families below him (three children each).
void WriteFamilyFile(const fs::path& file, int descendants = 0) {
  std::ofstream out(file, std::ios::binary);
  out << "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR ANSI\r\n";
  out << "0 @I1@ INDI\r\n1 NAME Karl /Meier/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 1 JAN 1800\r\n"
         "1 DEAT\r\n2 DATE 3 MAR 1850\r\n";
  if (descendants > 0) out << "1 FAMS @F1@\r\n";
  for (int i = 0; i < descendants; ++i) {
    const int id = i + 2;
    out << "0 @I" << id << "@ INDI\r\n1 NAME Kind" << id << " /Meier/\r\n1 SEX " << "M" << "\r\n"
        << "1 BIRT\r\n2 DATE " << 1820 + i % 80 << "\r\n1 FAMC @F" << 1 + i / 3 << "@\r\n";
    if (id <= (descendants + 2) / 3) out << "1 FAMS @F" << id << "@\r\n";
  }
  for (int f = 1; f <= (descendants + 2) / 3; ++f) {
    out << "0 @F" << f << "@ FAM\r\n1 HUSB @I" << (f == 1 ? 1 : f) << "@\r\n";
    for (int c = 0; c < 3; ++c)
      if (const int child = 2 + (f - 1) * 3 + c; child < descendants + 2) out << "1 CHIL @I" << child << "@\r\n";
  }
  out << "0 TRLR\r\n";
}

// A written PDF is whole: its header, and its end after the cross-reference table.
bool WholePdf(const fs::path& file) {
  const std::string text = ReadFile(file);
  return text.rfind("%PDF-", 0) == 0 && text.find("%%EOF", text.size() > 64 ? text.size() - 64 : 0) != std::string::npos;
}

class EditorsTest : public TDesktopTest {
 protected:
  void StartOnFamilyFile(int descendants = 0) {
    ASSERT_TRUE(folder_.isValid());
    const fs::path file = Folder() / "family.ged";
    WriteFamilyFile(file, descendants);
    ASSERT_NO_FATAL_FAILURE(StartOnDesktop(file));
    ASSERT_NE(Karl(), nullptr);
  }
  fs::path Folder() const { return fs::path(folder_.path().toStdString()); }
  TIndividual* Karl() const { return Person("Karl", "Meier"); }
  TEvent* Death() const {
    for (TEvent* event : Karl()->events)
      if (event->kind == EventDeath) return event;
    return nullptr;
  }
  // The close a window manager sends for the window's close box (_NET_CLOSE_WINDOW, as a task
  // bar or pager asks for it).
  void SendCloseRequest(const QWidget* widget) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = XWindow(widget);
    message.type = Atom("_NET_CLOSE_WINDOW");
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = 2;  // from a pager or task bar
    xcb_send_event(XConnection(), 0, RootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(XConnection());
  }
  // The program has ended its main window (the close went through).
  bool ProgramClosed() const { return main_ && !main_->isVisible(); }

  QTemporaryDir folder_;
};

// "Typhus" typed into the death's Cause in the event editor, then Save in the main window: the
// file has the cause.
TEST_F(EditorsTest, ACauseTypedIntoTheEventEditorIsInTheSavedFile) {
  ASSERT_NO_FATAL_FAILURE(StartOnFamilyFile());
  TEventEditorRequest request;
  request.event = Death();
  request.owner = Karl();
  request.ownerCaption = Karl()->GetFullName();
  OpenEventEditor(std::move(request));
  TEditEventForm* editor = EventEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(WaitForWmState(editor, TWmState::Normal));
  // A click into the Cause field.
  // The window manager has placed it (a click while it maps goes elsewhere).
  Settle(300);
  ASSERT_TRUE(ClickAt(editor->Cause, editor->Cause->rect().center()));
  ASSERT_TRUE(WaitForActiveWindow(editor));
  ASSERT_TRUE(WaitUntil([&] { return editor->Cause->hasFocus(); }, "the focus in the Cause field"));
  ASSERT_TRUE(TypeText(QStringLiteral("Typhus")));
  ASSERT_TRUE(WaitUntil([&] { return editor->Cause->text() == QStringLiteral("Typhus"); }, "the typed cause"));
  // A click on Save in the main window's tool bar.
  QWidget* save = nullptr;
  for (TToolbarButton* button : main_->ToolBar2->findChildren<TToolbarButton*>())
    if (button->Action() == main_->Action(QStringLiteral("FileSave")) && button->isVisible()) save = button;
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(ClickAt(save, save->rect().center()));
  ASSERT_TRUE(WaitUntil([&] { return !main_->Tree()->Modified() && Death()->Cause() == "Typhus"; }, "the save"));
  const std::string record = RecordOf(ReadFile(ProgramFamilyFile()), "0 @I1@ INDI");
  EXPECT_NE(record.find("2 CAUS Typhus"), std::string::npos) << record;
  EXPECT_FALSE(main_->Tree()->Modified());
}

// A date the person window's field does not understand opens the date dialog; after it, OK or
// Cancel, the person window is active with the focus in that field, and the next keys go there.
TEST_F(EditorsTest, TheDateDialogGivesTheFocusBackToThePersonWindowsDateField) {
  ASSERT_NO_FATAL_FAILURE(StartOnFamilyFile());
  main_->OpenPersonWindow(Karl());
  auto* person = qobject_cast<TIndiForm*>(Windows().Get(TSingleWindow::PersonWindow));
  ASSERT_NE(person, nullptr);
  ASSERT_TRUE(WaitForActiveWindow(person));
  QLineEdit* birth = person->EventRows[0].date;
  ASSERT_NE(birth, nullptr);
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    birth->setFocus(Qt::MouseFocusReason);
    birth->selectAll();
    ASSERT_TRUE(WaitUntil([&] { return birth->hasFocus(); }, "the focus in the birth date"));
    ASSERT_TRUE(TypeText(QStringLiteral("around the harvest")));
    bool answered = false;
    // The user clicks the dialog's button.
    AnswerModal<TEditDateForm>([this, &answered, confirm](TEditDateForm* dialog) {
      QPushButton* button = confirm ? dialog->Button1 : dialog->Cancel;
      EXPECT_TRUE(WaitForWmState(dialog, TWmState::Normal));
      Settle(200);
      EXPECT_TRUE(ClickAt(button, button->rect().center()));
      answered = true;
    });
    ASSERT_TRUE(PressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(WaitUntil([&] { return answered; }, "the date dialog"));
    EXPECT_TRUE(WaitForActiveWindow(person));
    EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == birth; }, "the focus back in the birth date"));
    // The next keys reach the field.
    birth->end(false);
    const QString before = birth->text();
    ASSERT_TRUE(TypeText(QStringLiteral("!")));
    EXPECT_TRUE(WaitUntil([&] { return birth->text() == before + QLatin1Char('!'); }, "the next key in the field"))
        << birth->text().toStdString();
    CancelPendingAnswers();
  }
}

// The window manager closes the chart window while its PDF export runs: the program goes on,
// and the file is whole or not there.
TEST_F(EditorsTest, ClosingTheChartWindowDuringItsPdfExportIsSafe) {
  ASSERT_NO_FATAL_FAILURE(StartOnFamilyFile(600));
  TGraphForm* chart = OpenChart("GraphDescendants", "Karl", "Meier", Karl());
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(WaitForWmState(chart, TWmState::Normal));
  const fs::path pdf = Folder() / "chart.pdf";
  const QPointer<TGraphForm> window = chart;
  bool sent = false;
  chart->onPdfPage = [&](std::int32_t, std::int32_t) {
    if (sent || !window) return;
    sent = true;
    SendCloseRequest(window);
    // Between the pages the window manager's close arrives.
    QTest::qWait(300);
  };
  chart->SaveToFile(pdf);
  EXPECT_TRUE(sent);
  Settle(300);
  EXPECT_TRUE(main_->isVisible());
  EXPECT_FALSE(LongRunActive());
  if (fs::exists(pdf)) EXPECT_TRUE(WholePdf(pdf));
  // Nothing half-written is left beside it.
  for (const auto& entry : fs::directory_iterator(Folder()))
    EXPECT_TRUE(entry.path().filename() == "family.ged" || entry.path() == pdf) << entry.path();
}

// The window manager closes the program while the chart prints to a PDF printer: the print
// ends whole, then the program closes.
TEST_F(EditorsTest, ClosingTheProgramDuringAPrintToAPdfPrinterIsSafe) {
  ASSERT_NO_FATAL_FAILURE(StartOnFamilyFile(300));
  // Unsaved changes are not saved at the close.
  programQuestions_.defaultAnswer = TMessageAnswer::No;
  const fs::path pdf = Folder() / "printed.pdf";
  QtPrinterService printer(QString::fromStdString(pdf.string()), QPageSize(QPageSize::A4));
  ScopedPrinterService printers(printer);
  TGraphForm* chart = OpenChart("GraphDescendants", "Karl", "Meier", Karl());
  ASSERT_NE(chart, nullptr);
  chart->runPrintDialog = [this](TPrintLayoutForm&) {
    SendCloseRequest(main_.get());
    return int(TPrintLayoutForm::PrintNow);
  };
  chart->PrintExecute();
  EXPECT_TRUE(WaitUntil([&] { return ProgramClosed(); }, "the program closed after the print"));
  EXPECT_TRUE(WholePdf(pdf));
}

// The window manager closes the program while a family file is read: the read ends, then the
// program closes.
TEST_F(EditorsTest, ClosingTheProgramDuringALoadIsSafe) {
  ASSERT_NO_FATAL_FAILURE(StartOnFamilyFile());
  const fs::path big = Folder() / "big.ged";
  WriteFamilyFile(big, 20000);
  programQuestions_.defaultAnswer = TMessageAnswer::No;
  programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(big.string()), 1});
  // The window manager's close comes again and again while the file is read.
  QTimer closes;
  closes.setInterval(10);
  QObject::connect(&closes, &QTimer::timeout, [this] { SendCloseRequest(main_.get()); });
  closes.start();
  Trigger("FileOpen");
  EXPECT_TRUE(WaitUntil([&] { return ProgramClosed(); }, "the program closed after the read"));
  closes.stop();
  EXPECT_FALSE(LongRunActive());
}

}  // namespace
