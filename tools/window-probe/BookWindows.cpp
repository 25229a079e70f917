// The book composer as the main window's book command opens it, with an individual list, a
// location list indexing it and a table of contents added; and the register-list question
// over a book of an individual list and an ancestor list.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "chartwindow/Book.h"
#include "chartwindow/Book_Lists.h"
#include "model/GEDCOMclasses.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace {

// Registers two probe windows, each as a file-scope constant that ties a window name to a record
// count and a function that opens the window. Both openers need the main form and return null
// without it, and both start from the tree's first person, or from nobody when the tree is empty.
// One drives the real composer through its command, hooks and button handler; the other builds a
// book directly and hands it to the question.
int NoRecords(const TProbeContext&) { return 0; }

TIndividual* FirstPerson(const TProbeContext& context) {
  TFamTree* tree = context.mainForm ? context.mainForm->Tree() : nullptr;
  return tree && tree->individuals.Count() > 0 ? tree->individuals.GetItem(0) : nullptr;
}

// Relies on the list's rows standing in the order of AvailableOutputEntries(), so entry 4 is row
// 4. The type must be among the entries: the click acts on the current row, which stays as it was
// when nothing matches.
void AddSection(TBookForm& form, int chartType) {
  const auto& entries = AvailableOutputEntries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].chartType == chartType) form.AvailableOutput->setCurrentRow(static_cast<int>(i));
  form.AddButtonClick();
}

const TProbeWindowRegistration bookForm({"TBookForm", NoRecords, [](TProbeContext& context) -> QWidget* {
                                           if (!context.mainForm) return nullptr;
                                           if (QAction* command = context.mainForm->Action(QStringLiteral("BookCreate")))
                                             command->trigger();
                                           TBookForm* form = BookForm();
                                           if (!form) return nullptr;
                                           TIndividual* first = FirstPerson(context);
                                           // Both hooks must be set before the sections are added
                                           // below. This one offers the first person as the start
                                           // list and leaves the list untouched when there is
                                           // none.
                                           form->selectIndividualsForKind = [first](int, std::vector<TIndividual*>& start,
                                                                                    int& eventType) {
                                             if (first) start = {first};
                                             eventType = 0;
                                             return true;
                                           };
                                           // Answers with the first row and Accepted, without
                                           // running the dialog.
                                           form->runSectionOptions = [](TBookSectionOptionsForm& options) {
                                             options.ListSections->setCurrentRow(0);
                                             return int(QDialog::Accepted);
                                           };
                                           for (int chartType : {27, 10, 25}) AddSection(*form, chartType);
                                           // AddSection leaves the last added type's row current,
                                           // so a fixed row and scroll position are set for the
                                           // view.
                                           form->AvailableOutput->setCurrentRow(1);
                                           form->AvailableOutput->scrollToTop();
                                           return form;
                                         }});

const TProbeWindowRegistration sectionOptionsForm(
    {"TBookSectionOptionsForm", NoRecords, [](TProbeContext& context) -> QWidget* {
       if (!context.mainForm) return nullptr;
       std::shared_ptr<TGraphBook> book = NewEmptyBook();
       TIndividual* first = FirstPerson(context);
       std::vector<TIndividual*> start;
       if (first) start.push_back(first);
       for (int chartType : {10, 7})
         if (auto section = MakeBookSection(chartType, start, 0, {}, &context.mainForm->LayoutContext(), "Standard"))
           book->sections.Add(section);
       auto* form = new TBookSectionOptionsForm(context.mainForm);
       form->setAttribute(Qt::WA_DeleteOnClose, true);
       form->setModal(false);
       form->SetSections(*book, RegisterListCandidates(*book));
       // The book lives as long as the question.
       QObject::connect(form, &QObject::destroyed, [book] {});
       form->ListSections->setCurrentRow(0);
       form->show();
       return form;
     }});

}  // namespace
