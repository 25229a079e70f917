// The witness dialog.
#include "records/EditEvent_Witness.h"

#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/SetupForm.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Numbers of language texts. TextOtherFunction, TextMarriageWitness and the two godparent texts
// also serve to recognise entries: EditFuncChange and SelectByRoleKind compare the translated text
// of an entry, so these texts must differ from one another in a language.
constexpr int TextAttendant = 5501;
constexpr int TextOtherFunction = 9200;
constexpr int TextGodfather = 9201;
constexpr int TextGodmother = 9202;
constexpr int TextMarriageWitness = 9203;
constexpr int TextUnknown = 8100;
constexpr int EditEventWitnessTextGotoPerson = 4200;
constexpr int EditEventWitnessTextOK = 3000;
constexpr int EditEventWitnessTextCancel = 3001;

// The codes under which PostLanguageChange offers a godparent entry. A godparent role stored under
// another code still gets its entry, through shownKind_.
bool OffersGodparents(int code) { return code == EventBaptism || code == EventChristening || code == 11; }

}  // namespace

// Builds the widgets and leaves the role list empty. Its entries depend on the event code and the
// person's sex, which are not known until PrepareWitness has run.
TEditWitnessForm::TEditWitnessForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("EditWitnessForm"));
  setModal(true);
  setMinimumWidth(360);
  Panel1Label = new QLabel(this);
  Panel1Label->setObjectName(QStringLiteral("Panel1Label"));
  SetTextTag(Panel1Label, TextAttendant);
  LabelPerson = new QLabel(this);
  LabelPerson->setObjectName(QStringLiteral("LabelPerson"));
  ButtonGotoPerson = new QPushButton(this);
  ButtonGotoPerson->setObjectName(QStringLiteral("ButtonGotoPerson"));
  ButtonGotoPerson->setToolTip(TranslatedText(EditEventWitnessTextGotoPerson));
  ButtonGotoPerson->setText(QStringLiteral("\u2192"));
  ButtonGotoPerson->setFixedWidth(32);
  EditFunc = new QComboBox(this);
  EditFunc->setObjectName(QStringLiteral("EditFunc"));
  EditType = new QLineEdit(this);
  EditType->setObjectName(QStringLiteral("EditType"));
  ButtonOK = new QPushButton(this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  SetTextTag(ButtonOK, EditEventWitnessTextOK);
  ButtonOK->setText(TranslatedText(EditEventWitnessTextOK));
  ButtonOK->setDefault(true);
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  SetTextTag(CancelButton, EditEventWitnessTextCancel);
  CancelButton->setText(TranslatedText(EditEventWitnessTextCancel));

  // The two inner rows have no parent of their own; addLayout below hands them to the outer
  // layout, which then owns them.
  auto* personRow = new QHBoxLayout;
  personRow->addWidget(LabelPerson, 1);
  personRow->addWidget(ButtonGotoPerson);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(CancelButton);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(Panel1Label);
  outer->addLayout(personRow);
  outer->addWidget(EditFunc);
  outer->addWidget(EditType);
  outer->addStretch(1);
  outer->addLayout(buttons);

  // currentIndexChanged also fires when code changes the list or the index, so PostLanguageChange
  // and SelectByRoleKind block the signal while they work.
  connect(EditFunc, &QComboBox::currentIndexChanged, this, [this] { EditFuncChange(); });
  connect(ButtonGotoPerson, &QPushButton::clicked, this, [this] { ButtonGotoPersonClick(); });
  // ShowWitness stores on result 1 alone. Cancel gives 2, and closing the window gives the 0 of a
  // rejected dialog, so both leave the record as it was.
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(1); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
}

// Rebuilds the role list in the current language. Without the blocker, clear() would report index
// -1 and EditFuncChange would overwrite roleKind_ with WitnessRoleText. The free role must stay
// the first entry, because EditFuncChange takes index 0 for it.
void TEditWitnessForm::PostLanguageChange() {
  const int previous = EditFunc->currentIndex();
  const QSignalBlocker blocker(EditFunc);
  EditFunc->clear();
  EditFunc->addItem(TranslatedText(TextOtherFunction));
  const bool female = person_ && person_->sex == SexFemale;
  const QString godparent = TranslatedText(female ? TextGodmother : TextGodfather);
  const bool godparents = OffersGodparents(eventCode_);
  const bool marriage = eventCode_ == EventMarriage;
  if (godparents) EditFunc->addItem(godparent);
  if (marriage) EditFunc->addItem(TranslatedText(TextMarriageWitness));
  // A role the code does not offer stays with the record that has it.
  if (shownKind_ == WitnessGodparent && !godparents) EditFunc->addItem(godparent);
  // Asks for shownKind_ and not roleKind_, so the extra entry outlives a language change even
  // after another role has been selected.
  if (shownKind_ == WitnessOfMarriage && !marriage) EditFunc->addItem(TranslatedText(TextMarriageWitness));
  if (EditFunc->count() == 1) {
    EditFunc->setCurrentIndex(0);
  } else {
    // The old position is kept while it exists. On the first fill previous is -1, which gives
    // entry 0.
    EditFunc->setCurrentIndex(previous >= 0 && previous < EditFunc->count() ? previous : 0);
  }
  EditFunc->setEnabled(EditFunc->count() > 1);
  setFont(InterfaceFont());
  Panel1Label->setFont(InterfaceHeadingFont());
}

// Person, kinds and event code must be set before the texts and the role list are made, since the
// list is built from them. SelectByRoleKind comes last because it needs the finished list.
void TEditWitnessForm::PrepareWitness(const TWitnessRecord& record, int eventCode, const QColor& colour,
                                      const QString& caption) {
  const bool system = SetupForm() && SetupForm()->UseWinColorFrames();
  QPalette looks = palette();
  looks.setColor(QPalette::Window, system ? QApplication::palette().color(QPalette::Button) : colour);
  setPalette(looks);
  setAutoFillBackground(true);
  setWindowTitle(caption);
  person_ = record.witness;
  roleKind_ = record.roleKind;
  shownKind_ = record.roleKind;
  eventCode_ = eventCode;
  LabelPerson->setText(person_ ? AnsiToQString(person_->GetListName()) : TranslatedText(TextUnknown));
  // The button can be pressed without a person too; ButtonGotoPersonClick then does nothing.
  ButtonGotoPerson->setEnabled(true);
  EditType->setText(AnsiToQString(record.roleText));
  TranslateForm(this);
  SelectByRoleKind();
}

void TEditWitnessForm::SelectByRoleKind() {
  const QSignalBlocker blocker(EditFunc);
  int index = 0;
  // Kind 0 takes the last entry: the godparent for a baptism, the marriage witness for a marriage,
  // otherwise the free role. EditFuncChange below then replaces the 0 by the kind of that entry.
  if (roleKind_ == 0) {
    index = EditFunc->count() - 1;
  } else if (roleKind_ == WitnessGodparent || roleKind_ == WitnessOfMarriage) {
    const QString wanted = roleKind_ == WitnessOfMarriage
                               ? TranslatedText(TextMarriageWitness)
                               : TranslatedText(person_ && person_->sex == SexFemale ? TextGodmother : TextGodfather);
    // findText gives -1 for a missing text, which max turns into 0. As entry 0 is the free role,
    // the next line prefers entry 1 if the list has one.
    index = std::max(0, EditFunc->findText(wanted));
    if (index == 0 && EditFunc->count() > 1) index = 1;
  }
  EditFunc->setCurrentIndex(index);
  // Called by hand because the blocker holds back the signal; it brings roleKind_ and the
  // visibility of EditType in line with the chosen entry.
  EditFuncChange();
}

void TEditWitnessForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example after minimising, and changes
  // nothing in the fields.
  if (event->spontaneous()) return;
  EditFuncChange();
}

void TEditWitnessForm::EditFuncChange() {
  const QString chosen = EditFunc->currentText();
  EditType->setVisible(chosen == TranslatedText(TextOtherFunction));
  // Also covers index -1, the empty list.
  if (EditFunc->currentIndex() <= 0) {
    roleKind_ = WitnessRoleText;
  } else if (chosen == TranslatedText(TextMarriageWitness)) {
    roleKind_ = WitnessOfMarriage;
  } else {
    // With the free role and the marriage witness ruled out, the entry left is the godfather or
    // godmother.
    roleKind_ = WitnessGodparent;
  }
}

void TEditWitnessForm::ButtonGotoPersonClick() {
  if (!person_) return;
  if (const auto& open = PersonEntryPoints().OpenPersonWindow) open(person_);
}

// The role text is written even while its field is hidden, so a text typed earlier stays with the
// record when a fixed role is chosen.
void TEditWitnessForm::StoreWitness(TWitnessRecord& record) const {
  record.roleKind = static_cast<std::uint8_t>(roleKind_);
  record.witness = person_;
  record.roleText = QStringToAnsi(EditType->text());
}

int TEditWitnessForm::ShowWitness(TWitnessRecord& record, int eventCode, const QColor& colour, const QString& caption) {
  PrepareWitness(record, eventCode, colour, caption);
  const int result = exec();
  if (result == 1) StoreWitness(record);
  return result;
}
