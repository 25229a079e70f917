#pragma once
// The selection window's list: a model over the candidate list that makes a row's text (the
// list name with dates) and its tip (the person's summary) only when the view asks for them,
// and a view whose type-ahead scans the candidates' list names.
#include "gedcom/PersonCandidates.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QListView>

class TCandidateListModel final : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  // Shows the list (nullptr: none). The list is borrowed and must stay unchanged while shown.
  void SetCandidates(const TCandidates* candidates);
  const TCandidates* Candidates() const { return candidates_; }
  TIndividual* IndividualAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const TCandidates* candidates_ = nullptr;
};

class TCandidateListView final : public QListView {
  Q_OBJECT
 public:
  explicit TCandidateListView(QWidget* parent = nullptr);
  void keyboardSearch(const QString& search) override;

 private:
  QString typed_;
  QElapsedTimer sinceLastKey_;
};
