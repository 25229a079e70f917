// The program's editors and long runs as a user meets them: what was typed into an editor is in
// the file that the main window's Save writes, an editor stores when the focus leaves it, a
// closed date dialog gives the focus back, an export leaves the open file as it was, and a close
// while a read or an export runs waits for it.
#include "tests/program/ProgramJourney.h"

#include "app/LongRun.h"
#include "app/ProgressForm.h"
#include "app/ShellOpen.h"
#include "gedcom/GEDCOMfile.h"
#include "persons/Indi.h"
#include "records/EditDate.h"
#include "records/EditEvent.h"
#include "records/Locations_Editor.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// A small family file: Karl with his birth and his death (cited from the source), a source, a
// repository, a place record, and `extraPersons` more persons below Karl, three children in
// each family.
void WriteFamilyFile(const fs::path& file, int extraPersons = 0) {
  std::ofstream out(file, std::ios::binary);
  out << "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR ANSI\r\n";
  out << "0 @I1@ INDI\r\n1 NAME Karl /Meier/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 1 JAN 1800\r\n"
         "1 DEAT\r\n2 DATE 3 MAR 1850\r\n2 PLAC Bonn\r\n2 SOUR @S1@\r\n3 PAGE 12\r\n";
  if (extraPersons > 0) out << "1 FAMS @F1@\r\n";
  for (int i = 0; i < extraPersons; ++i) {
    const int id = i + 2;
    out << "0 @I" << id << "@ INDI\r\n1 NAME Kind" << id << " /Meier/\r\n1 SEX M\r\n"
        << "1 BIRT\r\n2 DATE " << 1820 + i % 80 << "\r\n1 FAMC @F" << 1 + i / 3 << "@\r\n";
    if (id <= (extraPersons + 2) / 3) out << "1 FAMS @F" << id << "@\r\n";
  }
  for (int f = 1; f <= (extraPersons + 2) / 3; ++f) {
    out << "0 @F" << f << "@ FAM\r\n1 HUSB @I" << (f == 1 ? 1 : f) << "@\r\n";
    for (int c = 0; c < 3; ++c)
      if (const int child = 2 + (f - 1) * 3 + c; child < extraPersons + 2) out << "1 CHIL @I" << child << "@\r\n";
  }
  out << "0 @S1@ SOUR\r\n1 TITL Kirchenbuch\r\n0 @R1@ REPO\r\n1 NAME Archiv\r\n0 @L1@ _LOC\r\n1 NAME Bonn\r\n0 TRLR\r\n";
}

class EditorsTest : public TProgramJourney {
 protected:
  void StartOnFamilyFile(int extraPersons = 0) {
    ASSERT_TRUE(folder_.isValid());
    const fs::path file = fs::path(folder_.path().toStdString()) / "family.ged";
    WriteFamilyFile(file, extraPersons);
    StartProgram(file);
    ASSERT_NE(main_->Tree(), nullptr);
    ASSERT_NE(Karl(), nullptr);
  }
  TIndividual* Karl() const { return Person("Karl", "Meier"); }
  TEvent* Death() const {
    for (TEvent* event : Karl()->events)
      if (event->kind == EventDeath) return event;
    return nullptr;
  }
  // The event editor on Karl's death, as the person window's event list opens it.
  TEditEventForm* OpenDeathInTheEventEditor() {
    TEventEditorRequest request;
    request.event = Death();
    request.owner = Karl();
    request.ownerCaption = Karl()->GetFullName();
    OpenEventEditor(std::move(request));
    Settle();
    return EventEditor();
  }
  // Types the text into the field as the user does: the field's window active, the field
  // focused, its old text selected and typed over.
  static void TypeInto(QWidget* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(Activate(field->window()));
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    Settle();
  }
  std::string SavedFile() {
    Trigger("FileSave");
    return ReadFile(ProgramFamilyFile());
  }

  void TearDown() override {
    TCancelableProgress::ShowDelay() = showDelay_;
    TProgramJourney::TearDown();
  }

  QTemporaryDir folder_;
  const int showDelay_ = TCancelableProgress::ShowDelay();
};

// What was typed into an open editor is in the file that Save in the main window writes.
TEST_F(EditorsTest, TypedWorkInEveryEditorReachesTheFileSavedFromTheMainWindow) {
  StartOnFamilyFile();
  struct TCase {
    const char* editor;
    std::function<QWidget*()> openField;
    const char* typed;
    const char* record;
    const char* line;
  };
  const TCase cases[] = {
      {"event", [&]() -> QWidget* {
         TEditEventForm* editor = OpenDeathInTheEventEditor();
         return editor ? editor->Cause : nullptr;
       },
       "Typhus", "0 @I1@ INDI", "2 CAUS Typhus"},
      {"source", [&]() -> QWidget* {
         main_->EditRecord(main_->Tree()->sources.GetItem(0));
         Settle();
         auto* editor = qobject_cast<TEditSourceForm*>(Windows().Get(TSingleWindow::SourceEditor));
         return editor ? editor->EditAbbr : nullptr;
       },
       "KB Bonn", "0 @S1@ SOUR", "1 ABBR KB Bonn"},
      {"citation", [&]() -> QWidget* {
         main_->EditRecord(Death()->Citations().GetItem(0));
         Settle();
         auto* editor = qobject_cast<TEditSourceForm*>(Windows().Get(TSingleWindow::SourceEditor));
         return editor ? editor->EditPage : nullptr;
       },
       "S. 14", "0 @I1@ INDI", "3 PAGE S. 14"},
      {"repository", [&]() -> QWidget* {
         main_->EditRecord(main_->Tree()->repositories.GetItem(0));
         Settle();
         auto* editor = Windows().RepositoryEditors.isEmpty()
                            ? nullptr
                            : qobject_cast<TEditRepositoryForm*>(Windows().RepositoryEditors.back().data());
         return editor ? editor->EditName : nullptr;
       },
       "Stadtarchiv", "0 @R1@ REPO", "1 NAME Stadtarchiv"},
      {"place", [&]() -> QWidget* {
         main_->EditRecord(main_->Tree()->places.GetItem(0));
         Settle();
         auto* editor = qobject_cast<TEditLocationForm*>(Windows().Get(TSingleWindow::PlaceEditor));
         return editor ? editor->Edit1 : nullptr;
       },
       "Bonn am Rhein", "0 @L1@ _LOC", "1 NAME Bonn am Rhein"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.editor);
    QWidget* field = test.openField();
    ASSERT_NE(field, nullptr);
    TypeInto(field, QString::fromUtf8(test.typed));
    // Save from the main window's tool bar: the editor keeps the focus until the click.
    const std::string record = RecordOf(SavedFile(), test.record);
    EXPECT_NE(record.find(test.line), std::string::npos) << record;
    EXPECT_FALSE(main_->Tree()->Modified());
  }
  // The place's new name reached the event that named it.
  EXPECT_EQ(Death()->place, "Bonn am Rhein");
}

// An editor that loses the focus to another window stores at once: nothing waits for a save.
TEST_F(EditorsTest, AnEditorStoresWhenTheFocusGoesToAnotherWindow) {
  StartOnFamilyFile();
  TEditEventForm* editor = OpenDeathInTheEventEditor();
  ASSERT_NE(editor, nullptr);
  TypeInto(editor->Cause, QStringLiteral("Cholera"));
  EXPECT_EQ(Death()->Cause(), "");
  ASSERT_TRUE(Activate(main_.get()));
  Settle();
  EXPECT_EQ(Death()->Cause(), "Cholera");
  EXPECT_TRUE(main_->Tree()->Modified());
}

// A date the field does not understand opens the date dialog; OK or Cancel, the person window
// is active again with the focus in that date field.
TEST_F(EditorsTest, TheDateDialogGivesTheFocusBackToTheDateField) {
  StartOnFamilyFile();
  main_->OpenPersonWindow(Karl());
  Settle();
  auto* person = qobject_cast<TIndiForm*>(Windows().Get(TSingleWindow::PersonWindow));
  ASSERT_NE(person, nullptr);
  QLineEdit* birth = person->EventRows[0].date;
  ASSERT_NE(birth, nullptr);
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    bool answered = false;
    AnswerModal<TEditDateForm>([&answered, confirm](TEditDateForm* dialog) {
      answered = true;
      (confirm ? dialog->Button1 : dialog->Cancel)->click();
    });
    TypeInto(birth, QStringLiteral("around the harvest"));
    QTest::keyClick(birth, Qt::Key_Return);
    Settle(100);
    EXPECT_TRUE(answered);
    EXPECT_EQ(QApplication::activeWindow(), person);
    EXPECT_EQ(QApplication::focusWidget(), birth);
    CancelPendingAnswers();
  }
}

// Save As with an ".xml" name exports GEDCOM 6: the family file stays the open one, named and
// locked as before, and keeps its unsaved changes.
TEST_F(EditorsTest, AGedcom6ExportThroughSaveAsLeavesTheOpenFileAsItWas) {
  StartOnFamilyFile();
  Karl()->events.GetItem(0)->place = "Koeln";
  main_->Tree()->SetModified(true);
  const fs::path xml = ProgramFamilyFile().parent_path() / "family.xml";
  programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(xml.string()), 1});
  Trigger("FileSaveAs");
  EXPECT_TRUE(fs::exists(xml));
  EXPECT_EQ(main_->CurrentFileName, ProgramFamilyFile());
  EXPECT_TRUE(IsGEDCOMFileLocked());
  EXPECT_EQ(LockedGEDCOMFileName(), ProgramFamilyFile());
  EXPECT_TRUE(main_->Tree()->Modified());
  // The next Save writes the family file, with no file dialog.
  const std::size_t requests = programDialogs_.requests.size();
  Trigger("FileSave");
  EXPECT_EQ(programDialogs_.requests.size(), requests);
  EXPECT_FALSE(main_->Tree()->Modified());
}

// The program closed while a PDF export of a chart runs: the export stops, its unfinished file
// is gone, and the program closes once it has stopped.
TEST_F(EditorsTest, ClosingTheProgramDuringAPdfExportStopsItAndThenCloses) {
  StartOnFamilyFile(40);
  // Unsaved changes are not saved at the close.
  programQuestions_.defaultAnswer = TMessageAnswer::No;
  TRecordingShellOpener opener;
  ScopedShellOpener scope(opener);
  TGraphForm* chart = OpenChart("GraphDescendants", "Karl", "Meier", Karl());
  ASSERT_NE(chart, nullptr);
  const fs::path pdf = ProgramFamilyFile().parent_path() / "chart.pdf";
  bool closedDuringExport = false;
  chart->onPdfPage = [&](std::int32_t, std::int32_t) {
    if (closedDuringExport) return;
    closedDuringExport = true;
    main_->close();
    // The close waits: the tree and the chart are still there.
    EXPECT_NE(main_->Tree(), nullptr);
    EXPECT_TRUE(main_->isVisible());
  };
  EXPECT_FALSE(chart->SaveToFile(pdf));
  EXPECT_TRUE(closedDuringExport);
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_EQ(std::distance(fs::directory_iterator(pdf.parent_path()), {}), 1);  // family.ged alone
  EXPECT_TRUE(opener.opened.empty());
  Settle(100);
  EXPECT_FALSE(main_->isVisible());
  EXPECT_FALSE(LongRunActive());
  EXPECT_FALSE(main_->closeRefused);
}

// The chart window closed during its PDF export: the export stops and the window closes
// afterwards; an older file of the name stays whole.
TEST_F(EditorsTest, ClosingTheChartWindowDuringItsPdfExportKeepsTheOlderFile) {
  StartOnFamilyFile(40);
  TGraphForm* chart = OpenChart("GraphDescendants", "Karl", "Meier", Karl());
  ASSERT_NE(chart, nullptr);
  const fs::path pdf = ProgramFamilyFile().parent_path() / "chart.pdf";
  {
    std::ofstream older(pdf, std::ios::binary);
    older << "older";
  }
  const QPointer<TGraphForm> window = chart;
  chart->onPdfPage = [&](std::int32_t, std::int32_t) {
    if (window && window->isVisible()) window->close();
    EXPECT_FALSE(window.isNull());
  };
  EXPECT_FALSE(chart->SaveToFile(pdf));
  EXPECT_EQ(ReadFile(pdf), "older");
  Settle(100);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(main_->ChartWindowList.isEmpty());
  EXPECT_TRUE(main_->isVisible());
}

// The program closed while a family file is read: the read ends, then the program closes.
TEST_F(EditorsTest, ClosingTheProgramDuringALoadWaitsForTheRead) {
  StartOnFamilyFile();
  const fs::path big = ProgramFamilyFile().parent_path() / "big.ged";
  WriteFamilyFile(big, 3000);
  programQuestions_.defaultAnswer = TMessageAnswer::No;
  programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(big.string()), 1});
  // The window manager's close arrives while the read lets events through.
  QTimer::singleShot(0, main_.get(), [this] { main_->close(); });
  Trigger("FileOpen");
  Settle(100);
  EXPECT_FALSE(main_->isVisible());
  EXPECT_FALSE(LongRunActive());
  EXPECT_FALSE(main_->closeRefused);
}

// Escape on the progress window of a long command, once its bar has gone past `percent`; the
// window shows at once for the small files of the tests.
void CancelProgressPast(int percent) {
  TCancelableProgress::ShowDelay() = 0;
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, percent] {
    TProgressForm* form = ShownProgressForm();
    if (!form || form->ProgressBar->value() <= percent) return;
    timer->stop();
    timer->deleteLater();
    QTest::keyClick(form, Qt::Key_Escape);
  });
  timer->start();
}

std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = ReadFile(entry.path());
  return files;
}

// A File > Open cancelled while the file is read keeps the family that was open: its tree, its
// name and modified mark, and its lock, so that Save still writes it where it came from.
TEST_F(EditorsTest, AnOpenCancelledDuringTheReadKeepsTheFamilyThatWasOpen) {
  StartOnFamilyFile(10);
  const fs::path big = ProgramFamilyFile().parent_path() / "big.ged";
  WriteFamilyFile(big, 3000);
  TFamTree* tree = main_->Tree();
  const int persons = tree->individuals.Count();
  Karl()->events.GetItem(0)->place = "Koeln";
  tree->SetModified(true);
  const QString caption = main_->windowTitle();
  // The unsaved change is not saved before the open.
  programQuestions_.defaultAnswer = TMessageAnswer::No;
  programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(big.string()), 1});
  CancelProgressPast(10);
  Trigger("FileOpen");
  Settle();
  EXPECT_EQ(main_->Tree(), tree);
  EXPECT_EQ(FamTree, tree);
  EXPECT_EQ(tree->individuals.Count(), persons);
  EXPECT_TRUE(tree->Modified());
  EXPECT_EQ(main_->windowTitle(), caption);
  EXPECT_EQ(main_->CurrentFileName, ProgramFamilyFile());
  EXPECT_EQ(ShownProgressForm(), nullptr);
  EXPECT_FALSE(LongRunActive());
  EXPECT_TRUE(main_->isEnabled());
  ASSERT_TRUE(IsGEDCOMFileLocked());
  EXPECT_EQ(LockedGEDCOMFileName(), ProgramFamilyFile());
  EXPECT_FALSE(IsGEDCOMFileLockedElsewhere(big));
  // Save writes the kept family to its own file without asking for a name.
  const std::size_t requests = programDialogs_.requests.size();
  const std::string saved = SavedFile();
  EXPECT_EQ(programDialogs_.requests.size(), requests);
  EXPECT_NE(saved.find("PLAC Koeln"), std::string::npos);
  EXPECT_EQ(saved.find("Kind3000"), std::string::npos);
}

// A save cancelled while it writes leaves the family file and its backup as they were and
// nothing beside them; the family stays unsaved, and the next save writes it.
TEST_F(EditorsTest, ASaveCancelledWhileItWritesLeavesTheFileAndItsBackupAsTheyWere) {
  StartOnFamilyFile(3000);
  const fs::path folder = ProgramFamilyFile().parent_path();
  Karl()->events.GetItem(0)->place = "Koeln";
  main_->Tree()->SetModified(true);
  SavedFile();  // the first save makes the backup
  Karl()->events.GetItem(0)->place = "Koblenz";
  main_->Tree()->SetModified(true);
  const std::map<std::string, std::string> before = FolderContents(folder);
  ASSERT_GE(before.size(), 2u);
  CancelProgressPast(30);
  Trigger("FileSave");
  Settle();
  EXPECT_EQ(FolderContents(folder), before);
  EXPECT_TRUE(main_->Tree()->Modified());
  EXPECT_EQ(ShownProgressForm(), nullptr);
  EXPECT_FALSE(LongRunActive());
  ASSERT_TRUE(IsGEDCOMFileLocked());
  EXPECT_EQ(LockedGEDCOMFileName(), ProgramFamilyFile());
  EXPECT_NE(SavedFile().find("PLAC Koblenz"), std::string::npos);
  EXPECT_FALSE(main_->Tree()->Modified());
}

// A GEDCOM 6 export through Save As cancelled while it runs leaves an older file of the name
// as it was and nothing beside it; the open family stays as it was.
TEST_F(EditorsTest, AGedcom6ExportCancelledWhileItRunsKeepsTheOlderFile) {
  StartOnFamilyFile(3000);
  main_->Tree()->SetModified(true);
  const fs::path folder = ProgramFamilyFile().parent_path();
  const fs::path xml = folder / "family.xml";
  {
    std::ofstream older(xml, std::ios::binary);
    older << "older";
  }
  const std::map<std::string, std::string> before = FolderContents(folder);
  programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(xml.string()), 1});
  CancelProgressPast(30);
  Trigger("FileSaveAs");
  Settle();
  EXPECT_EQ(FolderContents(folder), before);
  EXPECT_EQ(main_->CurrentFileName, ProgramFamilyFile());
  EXPECT_TRUE(main_->Tree()->Modified());
  EXPECT_EQ(ShownProgressForm(), nullptr);
  EXPECT_FALSE(LongRunActive());
}

// Save to Disk with a name whose extension is not one the chart is written as writes nothing
// and says so, naming the types that are written.
TEST_F(EditorsTest, SaveToDiskWithAnotherExtensionWritesNothingAndSaysSo) {
  StartOnFamilyFile(10);
  TGraphForm* chart = OpenChart("GraphDescendants", "Karl", "Meier", Karl());
  ASSERT_NE(chart, nullptr);
  const fs::path png = ProgramFamilyFile().parent_path() / "chart.png";
  programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(png.string()), 1});
  const std::size_t before = programQuestions_.MessageTexts().size();
  chart->SavePrintoutExecute();
  EXPECT_FALSE(fs::exists(png));
  const std::vector<QString> messages = programQuestions_.MessageTexts();
  ASSERT_EQ(messages.size(), before + 1);
  EXPECT_TRUE(messages.back().contains(QString::fromStdString(png.string()))) << messages.back().toStdString();
  for (const char* type : {"*.pdf", "*.bmp", "*.jpg", "*.gif"})
    EXPECT_TRUE(messages.back().contains(QLatin1String(type))) << type << ": " << messages.back().toStdString();
}

}  // namespace
