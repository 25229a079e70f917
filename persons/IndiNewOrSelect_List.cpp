/*
 * Serves the rows of a borrowed candidate list to a Qt view and finds a row from typed letters.
 * The model keeps only a pointer and makes a row's name or tip when the view asks for that role,
 * so a long list costs no text up front. The view reads the same list back through its model and
 * makes the match its current row.
 */
#include "persons/IndiNewOrSelect_List.h"

#include "chart/IndividualSummary.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/AnsiQString.h"
#include "persons/IndiNewOrSelect_Rules.h"

#include <QApplication>

void TCandidateListModel::SetCandidates(const TCandidates* candidates) {
  beginResetModel();
  candidates_ = candidates;
  endResetModel();
}

TIndividual* TCandidateListModel::IndividualAt(int row) const {
  if (!candidates_ || row < 0 || static_cast<std::size_t>(row) >= candidates_->size()) return nullptr;
  return (*candidates_)[static_cast<std::size_t>(row)].individual;
}

int TCandidateListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !candidates_) return 0;
  return static_cast<int>(candidates_->size());
}

QVariant TCandidateListModel::data(const QModelIndex& index, int role) const {
  TIndividual* individual = IndividualAt(index.row());
  if (!individual) return {};
  if (role == Qt::DisplayRole) return AnsiToQString(individual->GetListNameWithDates());
  if (role == Qt::ToolTipRole) {
    AnsiString summary;
    IndividualSummaryText(*individual, summary);
    return AnsiToQString(summary).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }
  return {};
}

TCandidateListView::TCandidateListView(QWidget* parent) : QListView(parent) {
  // Every row is one line high: the view need not ask each row for its size.
  setUniformItemSizes(true);
  setEditTriggers(NoEditTriggers);
}

void TCandidateListView::keyboardSearch(const QString& search) {
  auto* candidateModel = qobject_cast<TCandidateListModel*>(model());
  if (!candidateModel || !candidateModel->Candidates() || search.isEmpty()) return;
  // Keys within the input interval extend the typed text, and the search then begins at the
  // current row itself, so that row stays current while its name still matches the longer text.
  const bool continuing = sinceLastKey_.isValid() && sinceLastKey_.elapsed() <= QApplication::keyboardInputInterval();
  sinceLastKey_.start();
  const int current = currentIndex().isValid() ? currentIndex().row() : 0;
  int start = current;
  if (continuing) {
    typed_ += search;
  } else {
    typed_ = search;
    // A new search begins after the current row, so repeating a letter steps through the rows.
    if (currentIndex().isValid()) ++start;
  }
  // Past the last row the search begins at the top again: with 5 rows and row 4 current, start
  // becomes 5 and is passed as 0.
  const int row = FindCandidateRow(*candidateModel->Candidates(), QStringToAnsi(typed_),
                                   start >= candidateModel->rowCount() ? 0 : start);
  if (row < 0) return;
  const QModelIndex found = candidateModel->index(row);
  setCurrentIndex(found);
  scrollTo(found);
}
