// The submitter editor: the family tree's header submitter with name, address and the first
// three phone numbers, a modal dialog of the Submitter command.
#include "records/Notes.h"

#include "app/Fonts.h"
#include "app/controls/FittedText.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char NotesSubmitterWindowPlaceName[] = "Submitter";
constexpr int TextSubmitter = 5850;
constexpr int TextName = 5851;
constexpr int NotesSubmitterTextAddress = 5852;
constexpr int TextPhone = 5853;
constexpr int NotesSubmitterTextOK = 3000;
constexpr int NotesSubmitterTextCancel = 3001;
constexpr int NotesSubmitterTextCharactersReplaced = 5415;
constexpr char FirstSubmitterIdentifier[] = "SUBM1";

// The main window's tree when there is a main window, else the global FamTree. Either may be null,
// and both callers test for it.
TFamTree* NotesSubmitterShownTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

// Each line gets its own line end, so lists that differ only in empty lines give different texts:
// "a" alone ends in one line end, "a" and an empty line in two. StoreSubmitter compares these
// texts to find changes.
AnsiString Joined(const std::vector<AnsiString>& lines) {
  AnsiString text;
  for (const AnsiString& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// "Phone 1:" to "Phone 3:" beside the three fields, and the same as each field's hint.
void TranslatePhoneLabels(QWidget* form, QLineEdit* const* phones) {
  for (int i = 0; i < 3; ++i) {
    const QString text = TranslatedText(TextPhone) + QLatin1Char(' ') + QString::number(i + 1);
    // The caption is looked up by object name, PhoneLabel1 to PhoneLabel3, so the names given in
    // the constructor have to match. A label not found is passed over, while the three fields must
    // exist.
    if (auto* caption = form->findChild<QLabel*>(QStringLiteral("PhoneLabel%1").arg(i + 1)))
      caption->setText(text + QLatin1Char(':'));
    phones[i]->setToolTip(text);
    phones[i]->setAccessibleName(text);
  }
}

}  // namespace

TEditSubmitterForm::TEditSubmitterForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("EditSubmitterForm"));
  SetTextTag(this, TextSubmitter);
  setModal(true);
  setMinimumSize(360, 260);
  auto* grid = new QGridLayout;
  // Makes a caption with a text tag but no text yet, and ties it to its field as buddy, so that a
  // shortcut letter in the caption moves the focus there.
  auto label = [this](int tag, QWidget* buddy) {
    auto* caption = new QLabel(this);
    SetTextTag(caption, tag);
    caption->setBuddy(buddy);
    return caption;
  };
  Name = new QLineEdit(this);
  Name->setObjectName(QStringLiteral("Name"));
  Address = new QPlainTextEdit(this);
  Address->setObjectName(QStringLiteral("Address"));
  grid->addWidget(label(TextName, Name), 0, 0);
  grid->addWidget(Name, 0, 1);
  grid->addWidget(label(NotesSubmitterTextAddress, Address), 1, 0, Qt::AlignTop);
  grid->addWidget(Address, 1, 1);
  // Each phone number on a row of its own, the whole width, its label saying which it is.
  for (int i = 0; i < 3; ++i) {
    Phone[i] = new QLineEdit(this);
    Phone[i]->setObjectName(QStringLiteral("Phone%1").arg(i + 1));
    auto* caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("PhoneLabel%1").arg(i + 1));
    caption->setBuddy(Phone[i]);
    grid->addWidget(caption, 2 + i, 0);
    grid->addWidget(Phone[i], 2 + i, 1);
  }
  // Comes after the loop, since it needs all three fields and the labels' object names. These
  // labels have no text tag, as their text is put together with a number.
  TranslatePhoneLabels(this, Phone);
  // The address row takes the spare height when the dialog grows.
  grid->setRowStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OK = new QPushButton(this);
  OK->setObjectName(QStringLiteral("OK"));
  SetTextTag(OK, NotesSubmitterTextOK);
  OK->setText(TranslatedText(NotesSubmitterTextOK));
  OK->setDefault(true);
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  SetTextTag(CancelButton, NotesSubmitterTextCancel);
  CancelButton->setText(TranslatedText(NotesSubmitterTextCancel));
  PadButtonCaption(CancelButton);
  buttons->addWidget(OK);
  buttons->addWidget(CancelButton);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid, 1);
  outer->addLayout(buttons);
  connect(OK, &QPushButton::clicked, this, [this] { QDialog::done(1); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { QDialog::done(2); });
  TranslateForm(this);
}

void TEditSubmitterForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as after minimising. Leaving here keeps
  // the place the user gave the window in the meantime.
  if (event->spontaneous()) return;
  TranslateForm(this);
  TranslatePhoneLabels(this, Phone);
  RestoreWindowDimension(NotesSubmitterWindowPlaceName, this);
  setFont(InterfaceFont());
}

void TEditSubmitterForm::done(int result) {
  StoreWindowDimension(NotesSubmitterWindowPlaceName, this);
  QDialog::done(result);
}

// Without a submitter all fields are emptied, so the dialog also serves to enter a new one.
void TEditSubmitterForm::ShowSubmitter(TSubmitter* submitter) {
  Name->setText(submitter ? AnsiToQString(submitter->name) : QString());
  QStringList lines;
  if (submitter)
    for (const AnsiString& line : submitter->address.lines) lines << AnsiToQString(line);
  Address->setPlainText(lines.join(QLatin1Char('\n')));
  for (int i = 0; i < 3; ++i) {
    const bool has = submitter && static_cast<std::size_t>(i) < submitter->address.phones.size();
    Phone[i]->setText(has ? AnsiToQString(submitter->address.phones[static_cast<std::size_t>(i)]) : QString());
  }
  ShowFieldStarts(this);
}

void TEditSubmitterForm::StoreSubmitter(TSubmitter* submitter) {
  // The tree is looked up anew after the dialog has closed; without one nothing is stored.
  TFamTree* tree = NotesSubmitterShownTree();
  if (!tree) return;
  // A missing submitter is created even when the fields are all empty. NewSubmitter takes no tree,
  // so the scope sets the one to work on. The header's pointer and identifier are set together to
  // refer to the same record.
  if (!submitter) {
    TCurrentTreeScope scope(tree);
    submitter = NewSubmitter(FirstSubmitterIdentifier);
    submitter->identifier = FirstSubmitterIdentifier;
    tree->headerSubmitter = submitter;
    tree->headerSubmitterId = FirstSubmitterIdentifier;
    MarkTreeModified();
  }
  std::size_t replaced = 0;
  // Adds up the replaced characters of all converted fields, so that one warning at the end covers
  // them.
  auto convert = [&replaced](const QString& text) {
    std::size_t count = 0;
    AnsiString converted = QStringToAnsi(text, &count);
    replaced += count;
    return converted;
  };
  const AnsiString name = convert(Name->text());
  if (name != submitter->name) MarkTreeModified();
  // Taken before the lists are rebuilt below, as the old content is gone afterwards.
  const AnsiString oldAddress = Joined(submitter->address.lines);
  const AnsiString oldPhones = Joined(submitter->address.phones);
  submitter->name = name;
  submitter->address.lines.clear();
  const QString memo = Address->toPlainText();
  // Splitting an empty text would give one empty line, so an empty field is kept from adding any.
  if (!memo.isEmpty())
    for (const QString& line : memo.split(QLatin1Char('\n'))) submitter->address.lines.push_back(convert(line));
  // The first three numbers are the fields' non-empty texts; a fourth and later ones stay.
  std::vector<AnsiString> phones;
  for (QLineEdit* field : Phone)
    if (!field->text().isEmpty()) phones.push_back(convert(field->text()));
  // Numbers A, B, C and D with the second field cleared become A, C and D, so D stands in the
  // third field the next time.
  for (std::size_t i = 3; i < submitter->address.phones.size(); ++i) phones.push_back(submitter->address.phones[i]);
  submitter->address.phones = std::move(phones);
  if (Joined(submitter->address.lines) != oldAddress || Joined(submitter->address.phones) != oldPhones) MarkTreeModified();
  // The converted texts are in the record by now; the warning takes nothing back.
  if (replaced > 0) ShowWarning(AnsiToQString(LangText(NotesSubmitterTextCharactersReplaced)));
}

int TEditSubmitterForm::EditSubmitter(TSubmitter* submitter) {
  ShowSubmitter(submitter);
  const int result = exec();
  // Result 1 is the OK button's; with any other the submitter and the tree stay as they were.
  if (result != 1) return result;
  StoreSubmitter(submitter);
  return result;
}

void EditTreeSubmitter() {
  TFamTree* tree = NotesSubmitterShownTree();
  if (!tree) return;
  TEditSubmitterForm dialog(MainForm());
  // The header submitter may be null here; StoreSubmitter then creates it.
  dialog.EditSubmitter(tree->headerSubmitter);
}
