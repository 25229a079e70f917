// The medium viewer on the N-th medium of the family file that names a file (default the
// first); without one, on a picture the probe draws into the temporary folder.
#include "ProbeWindows.h"

#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"
#include "app/Main.h"
#include "records/EditMultimedia.h"
#include "records/Media.h"
#include "records/MediaCheck.h"
#include "records/Media_AddWizard.h"
#include "records/Media_ScanDialog.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {

std::vector<TMultimedia*> FileMedia(TFamTree* tree) {
  std::vector<TMultimedia*> media;
  if (!tree) return media;
  for (int i = 0; i < tree->media.Count(); ++i) {
    TMultimedia* medium = tree->media.GetItem(i);
    if (medium->format != "URL" && !medium->fileName.empty()) media.push_back(medium);
  }
  return media;
}

TMultimedia* DrawnMedium(TFamTree* tree) {
  const QString file = QDir::temp().filePath(QStringLiteral("zelm-probe-medium.png"));
  QImage picture(480, 320, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient shade(0, 0, 480, 320);
  shade.setColorAt(0, QColor(0x30, 0x60, 0xB0));
  shade.setColorAt(1, QColor(0xE8, 0xC0, 0x50));
  painter.fillRect(picture.rect(), shade);
  painter.setPen(Qt::white);
  painter.drawEllipse(QRect(140, 60, 200, 200));
  painter.end();
  picture.save(file);
  TCurrentTreeScope scope(tree);
  TMultimedia* medium = NewTemporaryMedium(PathToAnsi(std::filesystem::path(file.toStdString())));
  medium->title = "Probe picture";
  return medium;
}

const TProbeWindowRegistration mediumViewer(
    {"TEditMultimediaForm",
     [](const TProbeContext& context) {
       return static_cast<int>(FileMedia(context.mainForm ? context.mainForm->Tree() : nullptr).size());
     },
     [](TProbeContext& context) -> QWidget* {
       TFamTree* tree = context.mainForm ? context.mainForm->Tree() : nullptr;
       if (!tree) return nullptr;
       const std::vector<TMultimedia*> media = FileMedia(tree);
       const std::size_t index = static_cast<std::size_t>(std::max(1, context.record.value_or(1)) - 1);
       TMultimedia* medium = index < media.size() ? media[index] : DrawnMedium(tree);
       RegisterViewerMediaPlayer(nullptr);
       return TEditMultimediaForm::CreateViewer(context.mainForm, nullptr, medium, nullptr, {});
     }});

}  // namespace

namespace {

// The add wizard's start page for the first individual.
const TProbeWindowRegistration addWizard(
    {"TMediaAddWizardForm", [](const TProbeContext&) { return 0; },
     [](TProbeContext& context) -> QWidget* {
       TFamTree* tree = context.mainForm ? context.mainForm->Tree() : nullptr;
       TRecordWithMMandNotes* record = tree && tree->individuals.Count() > 0 ? tree->individuals.GetItem(0) : nullptr;
       auto* wizard = new TMediaAddWizardForm(record, context.mainForm);
       wizard->setAttribute(Qt::WA_DeleteOnClose);
       wizard->show();
       return wizard;
     }});

}  // namespace

namespace {

// The scan dialog on a scripted device with a source, a mode and a resolution.
const TProbeWindowRegistration scanDialog(
    {"TScanDialog", [](const TProbeContext&) { return 0; },
     [](TProbeContext& context) -> QWidget* {
       auto* scanner = new TScriptedScanner(context.mainForm);
       TScannerOptions options;
       options.source = {true, {"Flatbed", "Automatic Document Feeder"}, "Flatbed"};
       options.mode = {true, {"Lineart", "Gray", "Color"}, "Color"};
       options.resolution = {true, {"75", "150", "300", "600"}, "300"};
       scanner->options = options;
       auto* dialog = new TScanDialog(*scanner, QStringLiteral("Noname frontend-tester (test:0)"), options, context.mainForm);
       dialog->setAttribute(Qt::WA_DeleteOnClose);
       dialog->show();
       return dialog;
     }});

}  // namespace

namespace {

// The media check on its start page; "--record 2" shows the drive list of the automatic
// search (the mounted volumes of this machine) and "--record 3" the manual search.
const TProbeWindowRegistration mediaCheck({"TMediaCheckForm", [](const TProbeContext&) { return 3; },
                                           [](TProbeContext& context) -> QWidget* {
                                             auto* form = new TMediaCheckForm(context.mainForm);
                                             form->setAttribute(Qt::WA_DeleteOnClose);
                                             form->show();
                                             if (context.record.value_or(1) == 2) form->KorpWizardLink2Click();
                                             if (context.record.value_or(1) == 3) form->KorpWizardLink3Click();
                                             return form;
                                           }});

}  // namespace

namespace {

// The title banner over a full-screen viewer of the first medium that names a file (or of a
// drawn picture), still held at full opacity.
const TProbeWindowRegistration mediaOverlay(
    {"TMediaOverlayForm", [](const TProbeContext&) { return 0; },
     [](TProbeContext& context) -> QWidget* {
       TFamTree* tree = context.mainForm ? context.mainForm->Tree() : nullptr;
       if (!tree) return nullptr;
       const std::vector<TMultimedia*> media = FileMedia(tree);
       TMultimedia* medium = media.empty() ? DrawnMedium(tree) : media.front();
       RegisterViewerMediaPlayer(nullptr);
       TEditMultimediaForm* viewer = TEditMultimediaForm::CreateViewer(context.mainForm, nullptr, medium, nullptr, {});
       viewer->FullScreenExecute();
       return viewer;
     }});

}  // namespace
