// The person window's portrait button: which file the shown person's portrait is, the request
// of its picture, the hand-off and the drawing of the button.
#include "persons/Indi.h"

#include "app/Main.h"
#include "model/MediumFilePath.h"
#include "model/qt/AnsiQString.h"
#include "persons/Indi_Links.h"
#include "app/EntryPoints.h"
#include "persons/Indi_Lists.h"
#include "persons/Indi_Portrait.h"

#include <QPainter>
#include <QPushButton>

// Finds the file of the shown person's first medium, has it read in the background and draws the
// button. Two names steer this: the wanted file, set here, and the loaded file, set when a picture
// arrives. PortraitSource compares them: nothing wanted gives the placeholder, equal names the
// portrait, anything else the loading picture. A change of the wanted name cancels the earlier
// requests, and a file already loaded is not read again. Each change of either name is followed by
// a redraw.
void TIndiForm::RequestPortrait() {
  const TMultimedia* first = shown_ ? shown_->GetMedium(0) : nullptr;
  QString wanted;
  bool readable = false;
  if (first) {
    std::filesystem::path familyFile;
    if (TMainForm* main = MainForm(); main && main->CurrentFileName != UnnamedFileName) familyFile = main->CurrentFileName;
    const std::filesystem::path file = MediumFilePath(*first, familyFile);
    readable = !file.empty();
    // A medium naming no file here keeps a name of its own, so that the loading picture shows.
    wanted = readable ? QString::fromStdString(file.string()) : QStringLiteral("?") + AnsiToQString(first->fileName);
  }
  if (wanted != WantedPortraitFile) CancelPortraitRequests();
  WantedPortraitFile = wanted;
  ShowPortraitButton();
  if (!readable || WantedPortraitFile == LoadedPortraitFile) return;
  if (TPortraitLoaders* loaders = PortraitLoaders()) portraitRequests_.push_back(loaders->Request(WantedPortraitFile));
}

void TIndiForm::CancelPortraitRequests() {
  for (const auto& flag : portraitRequests_) flag->store(true);
  portraitRequests_.clear();
}

void TIndiForm::PortraitArrived(const QString& file, const QImage& image, int width, int height) {
  PortraitBitmap = image.convertToFormat(QImage::Format_RGB888);
  // The size handed over is the picture's own, before shrinking; the bitmap's size stands in when
  // it is not positive.
  PortraitWidth = width > 0 ? width : image.width();
  PortraitHeight = height > 0 ? height : image.height();
  LoadedPortraitFile = file;
  ShowPortraitButton();
}

TIndiForm::TPortraitSource TIndiForm::PortraitSource() const {
  if (WantedPortraitFile.isEmpty()) return TPortraitSource::Placeholder;
  if (LoadedPortraitFile == WantedPortraitFile) return TPortraitSource::Portrait;
  return TPortraitSource::Loading;
}

void TIndiForm::ShowPortraitButton() {
  if (!MainImageButton) return;
  MainImageButton->setEnabled(true);
  // The icon leaves 10 pixels of the button free in each direction, and never falls below 1 even
  // for a tiny button.
  const int glyphWidth = std::max(1, MainImageButton->width() - 10);
  const int glyphHeight = std::max(1, MainImageButton->height() - 10);
  QImage source;
  int sourceWidth = 0;
  int sourceHeight = 0;
  switch (PortraitSource()) {
    case TPortraitSource::Portrait:
      source = PortraitBitmap;
      sourceWidth = PortraitWidth;
      sourceHeight = PortraitHeight;
      break;
    case TPortraitSource::Loading:
      source = PortraitLoadingPicture();
      break;
    case TPortraitSource::Placeholder:
      source = PortraitDummyPicture();
      break;
  }
  // The loading picture and the placeholder leave both sizes at 0 and so use their own measures.
  if (sourceWidth <= 0 || sourceHeight <= 0) {
    sourceWidth = source.width();
    sourceHeight = source.height();
  }
  const TPortraitRect rect = FitPortraitRect(sourceWidth, sourceHeight, {glyphWidth, glyphHeight});
  // The rectangle's right and bottom serve as width and height here, since the picture is drawn
  // from the corner (0, 0).
  const QSize size(std::max(1, rect.right), std::max(1, rect.bottom));
  QPixmap glyph(size);
  glyph.fill(MainImageButton->palette().color(QPalette::Button));
  if (!source.isNull()) {
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), source);
  }
  MainImageButton->setIconSize(size);
  MainImageButton->setIcon(QIcon(glyph));
}

void TIndiForm::MainImageButtonClick() {
  if (!shown_) return;
  // With a first medium the click opens it; without one it starts adding a medium.
  if (TMultimedia* first = shown_->GetMedium(0)) {
    if (const auto& open = EditorEntryPoints().OpenMedium) open(first, nullptr);
  } else {
    IndiAddMultimediaClick();
  }
}
