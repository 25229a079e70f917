#pragma once
// The witness dialog of the event editor: a person taking part in an event, with the role
// (godparent, marriage witness or a role text of its own).
#include "model/GEDCOMclasses.h"
#include "model/ShellServices.h"

#include <QColor>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TEditWitnessForm final : public QDialog, public ILanguageChangeAware {
  Q_OBJECT
 public:
  explicit TEditWitnessForm(QWidget* parent = nullptr);

  // Runs the dialog on the record; on OK (1) its role kind, person and role text are written
  // back. The modal result.
  int ShowWitness(TWitnessRecord& record, int eventCode, const QColor& colour, const QString& caption);
  // Fills the fields as ShowWitness does, without running the dialog (for those that show it
  // themselves); StoreWitness writes them back.
  void PrepareWitness(const TWitnessRecord& record, int eventCode, const QColor& colour, const QString& caption);
  void StoreWitness(TWitnessRecord& record) const;

  void EditFuncChange();
  void ButtonGotoPersonClick();

  void PreLanguageChange() override {}
  // The role list of the event code.
  void PostLanguageChange() override;

  int RoleKind() const { return roleKind_; }

  QLabel* Panel1Label = nullptr;
  QLabel* LabelPerson = nullptr;
  QPushButton* ButtonGotoPerson = nullptr;
  QComboBox* EditFunc = nullptr;
  QLineEdit* EditType = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Selects the entry of the role kind (0 the last, 1 the first, 2 and 3 their entries).
  void SelectByRoleKind();
  TIndividual* person_ = nullptr;
  int roleKind_ = 0;
  int eventCode_ = 0;
  // The record's kind when it was shown: a godparent or marriage witness the code does not
  // offer keeps an entry of its own.
  int shownKind_ = 0;
};
