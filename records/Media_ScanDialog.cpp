// The scan dialog.
#include "records/Media_ScanDialog.h"

#include "app/Fonts.h"
#include "model/qt/TranslateForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Keeps a reference to the scanner, which must therefore outlive the dialog. The connections to
// the scanner use the dialog as their context, so its notices stop arriving once the dialog is
// destroyed. The boxes are connected before they are first filled, which is why ShowOptions has to
// mute them.
TScanDialog::TScanDialog(IScanner& scanner, const QString& deviceText, const TScannerOptions& options, QWidget* parent)
    : QDialog(parent), scanner_(scanner) {
  setObjectName(QStringLiteral("ScanDialog"));
  setModal(true);
  setWindowTitle(TranslatedText(20012));
  setFont(InterfaceFont());
  auto* root = new QVBoxLayout(this);
  DeviceLabel = new QLabel(deviceText, this);
  DeviceLabel->setObjectName(QStringLiteral("DeviceLabel"));
  DeviceLabel->setFont(InterfaceHeadingFont());
  root->addWidget(DeviceLabel);
  auto* form = new QFormLayout;
  auto makeBox = [this, form](const char* name, int label, const char* option) {
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    form->addRow(TranslatedText(label), box);
    connect(box, &QComboBox::currentTextChanged, this, [this, option](const QString& value) {
      // Changes made while ShowOptions fills the box are not sent on. Otherwise an OptionsChanged
      // notice would cause new SetOption calls, each answered by another notice.
      if (!filling_ && !value.isEmpty()) scanner_.SetOption(QLatin1String(option), value);
    });
    return box;
  };
  SourceBox = makeBox("SourceBox", 20053, "source");
  ModeBox = makeBox("ModeBox", 20052, "mode");
  ResolutionBox = makeBox("ResolutionBox", 20054, "resolution");
  root->addLayout(form);
  Progress = new QProgressBar(this);
  Progress->setObjectName(QStringLiteral("Progress"));
  Progress->setRange(0, 100);
  Progress->setValue(0);
  root->addWidget(Progress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ScanButton = new QPushButton(TranslatedText(20050), this);
  ScanButton->setObjectName(QStringLiteral("ScanButton"));
  ScanButton->setDefault(true);
  CancelButton = new QPushButton(TranslatedText(3001).remove('&'), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setEnabled(false);
  CloseButton = new QPushButton(TranslatedText(20051), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  for (QPushButton* button : {ScanButton, CancelButton, CloseButton}) buttons->addWidget(button);
  root->addLayout(buttons);
  connect(ScanButton, &QPushButton::clicked, this, [this] { ScanClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(&scanner_, &IScanner::OptionsChanged, this,
          [this](const TScannerOptions& changed, const QString&) { ShowOptions(changed); });
  connect(&scanner_, &IScanner::Progress, this, [this](int percent) { Progress->setValue(percent); });
  // A signal joined to a signal: pages pass straight on to whoever listens to the dialog, which
  // keeps no copy.
  connect(&scanner_, &IScanner::PageScanned, this, &TScanDialog::ImageAcquired);
  connect(&scanner_, &IScanner::ScanEnded, this, [this](TScanEnd end, const QString& message) { ScanEnded(end, message); });
  ShowOptions(options);
  setMinimumWidth(340);
}

// Clearing a box and adding items changes its current text, first to nothing and then to the first
// value, before the device's own value is selected. The flag keeps these steps from reaching the
// scanner as settings.
void TScanDialog::ShowOptions(const TScannerOptions& options) {
  filling_ = true;
  auto fill = [](QComboBox* box, const TScannerChoice& choice) {
    box->clear();
    box->addItems(choice.values);
    // The box is not editable, so a value missing from the list leaves the first entry selected.
    box->setCurrentText(choice.current);
    box->setEnabled(choice.offered && !choice.values.isEmpty());
  };
  fill(SourceBox, options.source);
  fill(ModeBox, options.mode);
  fill(ResolutionBox, options.resolution);
  filling_ = false;
}

void TScanDialog::ScanClick() {
  if (scanning_) return;
  // Set before the scan is started, since ScanEnded ignores an end that comes while the flag is
  // off.
  scanning_ = true;
  Progress->setValue(0);
  // The settings are locked so that the user cannot change an option under a running scan. Escape
  // and the window's own close button still work and arrive in reject.
  for (QWidget* control : {static_cast<QWidget*>(ScanButton), static_cast<QWidget*>(CloseButton),
                           static_cast<QWidget*>(SourceBox), static_cast<QWidget*>(ModeBox),
                           static_cast<QWidget*>(ResolutionBox)})
    control->setEnabled(false);
  CancelButton->setEnabled(true);
  scanner_.Scan();
}

// Merely asks the scanner to stop; the flag and the buttons change when ScanEnded brings the
// result.
void TScanDialog::CancelClick() {
  if (scanning_) scanner_.Cancel();
}

// Done and FeederEmpty leave the dialog open with the bar at 100, ready for another scan. The
// other two ends set the bar to 0, report and close the dialog.
void TScanDialog::ScanEnded(TScanEnd end, const QString& message) {
  if (!scanning_) return;
  scanning_ = false;
  CancelButton->setEnabled(false);
  ScanButton->setEnabled(true);
  CloseButton->setEnabled(true);
  SourceBox->setEnabled(SourceBox->count() > 0);
  ModeBox->setEnabled(ModeBox->count() > 0);
  ResolutionBox->setEnabled(ResolutionBox->count() > 0);
  Progress->setValue(end == TScanEnd::Failed || end == TScanEnd::Cancelled ? 0 : 100);
  if (end == TScanEnd::Cancelled) {
    // Emitted before done, so that listeners learn the reason before the dialog finishes.
    Q_EMIT AcquisitionCancelled();
    done(QDialog::Rejected);
  } else if (end == TScanEnd::Failed) {
    Q_EMIT AcquisitionError(message);
    done(QDialog::Rejected);
  }
}

// After a cancel the closing is left to ScanEnded, which calls done directly and so does not come
// through here again.
void TScanDialog::reject() {
  // Closing while a scan runs stops it first; the dialog goes once the scan has ended.
  if (scanning_) {
    scanner_.Cancel();
    return;
  }
  QDialog::reject();
}
