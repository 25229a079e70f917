// Dates typed and shown in the real program: the person window's date fields and the event
// editor, on a small family file.
#include "tests/program/ProgramJourney.h"

#include "model/DateFormat.h"
#include "persons/Indi.h"
#include "records/EditEvent.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class ProgramDatesTest : public TProgramJourney {
 protected:
  void SetUp() override {
    TProgramJourney::SetUp();
    savedFormat_ = DateFormatSettings();
    ASSERT_TRUE(folder_.isValid());
  }
  void TearDown() override {
    TProgramJourney::TearDown();
    DateFormatSettings() = savedFormat_;
  }
  // The program on a file of one person, Anna Probe, with that birth line below her BIRT line
  // (none: no date).
  void StartOnAnna(const char* birthDate) {
    const fs::path file = fs::path(folder_.path().toStdString()) / "anna.ged";
    std::ofstream out(file, std::ios::binary);
    out << "0 HEAD\r\n1 CHAR ANSI\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n"
        << "0 @I1@ INDI\r\n1 NAME Anna /Probe/\r\n1 SEX F\r\n1 BIRT\r\n";
    if (*birthDate) out << "2 DATE " << birthDate << "\r\n";
    out << "0 TRLR\r\n";
    out.close();
    StartProgram(file);
    ASSERT_NE(main_->Tree(), nullptr);
    anna_ = Person("Anna", "Probe");
    ASSERT_NE(anna_, nullptr);
    FindPerson("Anna", "Probe", anna_);
    window_ = PersonWindow();
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(window_->Shown(), anna_);
  }

  TIndividual* anna_ = nullptr;
  TIndiForm* window_ = nullptr;

 private:
  QTemporaryDir folder_;
  TDateFormatSettings savedFormat_;
};

// Under a German or British desktop's format the GEDCOM form typed into a birth date is that
// date, saved as typed.
TEST_F(ProgramDatesTest, GedcomFormTypedUnderDayMonthYearIsSavedAsTyped) {
  StartOnAnna("");
  SetDateFormat("dd.MM.yyyy");
  ASSERT_TRUE(Activate(window_));
  QLineEdit* birth = window_->EventRows[0].date;
  birth->setFocus();
  birth->selectAll();
  QTest::keyClicks(birth, QStringLiteral("12 MAR 1950"));
  // Leaving the field stores it; no date dialog asks what was meant.
  ASSERT_TRUE(Activate(main_.get()));
  Settle();
  EXPECT_EQ(birth->text(), QStringLiteral("12.03.1950"));
  Trigger("FileSave");
  const std::string saved = RecordOf(ReadFile(ProgramFamilyFile()), "0 @I1@ INDI");
  const std::size_t line = saved.find("2 DATE 12 MAR 1950");
  ASSERT_NE(line, std::string::npos) << saved;
  const std::size_t end = line + std::string("2 DATE 12 MAR 1950").size();
  EXPECT_TRUE(end == saved.size() || saved[end] == '\r' || saved[end] == '\n') << saved;
}

// A date kept with the user's words shows them in the person window and in the event editor.
TEST_F(ProgramDatesTest, KeptWordsShowInThePersonWindowAndTheEventEditor) {
  StartOnAnna("INT 1850 (about Easter)");
  SetDateFormat("dd.MM.yyyy");
  QLineEdit* birth = window_->EventRows[0].date;
  EXPECT_TRUE(birth->text().contains(QStringLiteral("about Easter"))) << birth->text().toStdString();
  EXPECT_TRUE(birth->text().contains(QStringLiteral("1850"))) << birth->text().toStdString();

  window_->EventRows[0].detail->click();
  Settle();
  TEditEventForm* editor = EventEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_TRUE(editor->Date->text().contains(QStringLiteral("about Easter"))) << editor->Date->text().toStdString();
  editor->close();
  Settle();
}

}  // namespace
