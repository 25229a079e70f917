/*
 * Builds a small fixed-size dialog that serves either as a yes/no question with an optional check
 * box or as a prompt for one line of text. SetQuestion or SetTextInput picks the mode before the
 * dialog is shown, and each show sets the texts and font again and centres the window. The caller
 * then reads the outcome from the dialog result, StopAsking and Text.
 */
#include "app/ConfirmForm.h"

#include "app/Fonts.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TConfirmForm::TConfirmForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("ConfirmForm"));
  SetTextTag(this, 8500);
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setFixedWidth(353);
  Label1->setMinimumHeight(57);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->hide();
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  SetTextTag(CheckBox1, 5775);
  PanelBottom = new QWidget(this);
  PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  auto* buttons = new QHBoxLayout(PanelBottom);
  buttons->setContentsMargins(0, 0, 0, 0);
  Button1 = new QPushButton(PanelBottom);
  Button1->setObjectName(QStringLiteral("Button1"));
  SetTextTag(Button1, 3003);
  Button1->setText(QStringLiteral("Yes"));
  Button1->setDefault(true);
  Button2 = new QPushButton(PanelBottom);
  Button2->setObjectName(QStringLiteral("Button2"));
  SetTextTag(Button2, 3004);
  Button2->setText(QStringLiteral("No"));
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addWidget(CheckBox1);
  layout->addWidget(PanelBottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TConfirmForm::SetQuestion(int textNumber, bool offerStopAsking) {
  textNumber_ = textNumber;
  textInput_ = false;
  SetTextTag(this, 8500);
  CheckBox1->setVisible(offerStopAsking);
  // Clears a tick left from an earlier question, so that it does not answer this one.
  CheckBox1->setChecked(false);
  Edit1->hide();
  Label1->setText(AnsiToQString(LangText(textNumber)));
}

void TConfirmForm::SetTextInput(int textNumber, const QString& text) {
  textNumber_ = textNumber;
  textInput_ = true;
  SetTextTag(this, 8570);
  // Hiding the box is enough to make StopAsking return false in this mode, whatever its tick.
  CheckBox1->hide();
  Edit1->setText(text);
  Edit1->show();
  Label1->setText(AnsiToQString(LangText(textNumber)));
}

// isVisibleTo asks whether the box would show along with the dialog, so the answer still holds
// after the dialog has closed, when isVisible would be false.
bool TConfirmForm::StopAsking() const { return CheckBox1->isVisibleTo(this) && CheckBox1->isChecked(); }

QString TConfirmForm::Text() const { return Edit1->text(); }

void TConfirmForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TConfirmForm::FormShow() {
  TranslateForm(this);
  ApplyInterfaceFont(this);
  // The question is looked up again by its number at each show, so it follows the language in use
  // then.
  if (textNumber_) Label1->setText(AnsiToQString(LangText(textNumber_)));
  if (textInput_) {
    // Set after TranslateForm so that the input mode's captions replace those of the yes/no
    // question.
    Button1->setText(TranslatedText(3000));
    Button2->setText(TranslatedText(3001));
    Edit1->setFocus();
  }
  // Sizing comes after the texts and font, which determine the size, and before the move, which
  // uses rect() to centre the window.
  adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}
