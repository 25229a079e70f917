// The world map window.
#include "records/Map.h"

#include "app/EntryPoints.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpControlBar.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "records/GISclasses.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Shows the world map with the tree's places as markers, and turns toolbar and mouse input into
// changes of one geographic view. TMapPaintBox hands its paint and mouse events to TMapForm, whose
// view_ is the state they share: zooms and drags change it and ask for a repaint, and painting
// fits it to the box's proportions. Zooms run through Timer1, while a drag is measured against the
// view at the press. Mouse moves set hovered_, painting highlights it and a click opens it, so it
// must be dropped when its record goes. The coastlines sit in GIS(), loaded by FormCreate and
// freed by closeEvent.
constexpr char MapWindowPlaceName[] = "Map";
constexpr int MapTextCaption = 1135;
constexpr int TextZoomIn = 3120;
constexpr int TextZoomOut = 3121;
constexpr int TextZoomFit = 3122;
constexpr int TextGrid = 3125;
constexpr int GridImage = 120;
// Odd, so that a marker has a middle pixel with 7 / 2 = 3 pixels on either side of it.
constexpr int MarkerSide = 7;

// The colours of the four coastline layers by position: land, lakes, islands in lakes, ponds;
// and of the sea around them.
constexpr std::uint32_t LandColour = 0xBEE6D8;  // RGB 216, 230, 190, a pale green
constexpr std::uint32_t LakeColour = 0xF0CAA6;  // RGB 166, 202, 240
constexpr std::uint32_t SeaColour = LakeColour;
constexpr std::uint32_t GridColour = 0x808080;
constexpr std::uint32_t HighlightColour = 0x00FFFF;

// The guarded pointer turns null by itself when the window is destroyed, so callers find either a
// live window or none.
QPointer<TMapForm>& MapSlot() {
  static QPointer<TMapForm> map;
  return map;
}

// Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB order:
// 0x0000FF is red here.
QColor MapFromWindowsColour(std::uint32_t colour) {
  return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
          static_cast<int>((colour >> 16) & 0xFF)};
}

// The main window's tree goes first and the global one serves when there is no main window. The
// result can be null, which each caller tests.
TFamTree* MapShownTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

// A marker of 7 by 7 pixels: a round dot with a dark rim.
QImage MakeMarker(const QColor& fill) {
  QImage image(MarkerSide, MarkerSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QColor(0, 0, 0));
  painter.setBrush(fill);
  // With a pen, drawRect covers one pixel more than its size: this one fills columns 1 to 5 and
  // rows 0 to 6, the next columns 0 to 6 and rows 1 to 5. Only the four corner pixels stay
  // transparent, which makes the dot look round.
  painter.drawRect(1, 0, 4, 6);
  painter.drawRect(0, 1, 6, 4);
  // The two outlines cross inside the dot. Filling pixels 1 to 5 both ways without a pen wipes
  // those inner lines and leaves just the rim.
  painter.setPen(Qt::NoPen);
  painter.drawRect(1, 1, 5, 5);
  return image;
}

// The tool buttons' pictures of our own: a magnifier with plus or minus, a globe.
QIcon ToolIcon(int kind) {
  // Kind 2 is the globe and 0 the magnifier with a plus; any other value gives the minus, since
  // only 0 adds the upright stroke.
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1.5));
  if (kind == 2) {
    painter.setBrush(QColor(166, 202, 240));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(5, 1.5, 6, 13));
    painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
  } else {
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    painter.setPen(QPen(QColor(40, 40, 40), 2.5));
    painter.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (kind == 0) painter.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
  }
  // The painter lets go of the pixmap before the icon takes it, so that the pixmap is not shared
  // while still being painted on.
  painter.end();
  return QIcon(picture);
}

// Colours the loaded coastline layers by position; the grid is the last layer.
void ColourLoadedLayers(TGIS& gis) {
  // With only the grid present this is 0 and the loop does nothing. With four coastline layers,
  // positions 0 and 2 become land and 1 and 3 water, and only position 0 casts a shadow.
  const int loaded = gis.layers.Count() - 1;
  for (int i = 0; i < loaded; ++i) {
    TGISLayer* layer = gis.layers.GetItem(i);
    layer->color = (i % 2 == 0) ? LandColour : LakeColour;
    layer->shadow = i == 0;
  }
  if (TGISLayer* grid = gis.GridLayer()) grid->color = GridColour;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The paint box

TMapPaintBox::TMapPaintBox(TMapForm* form, QWidget* parent) : QWidget(parent), form_(form) {
  setObjectName(QStringLiteral("PaintBox1"));
  setMinimumSize(250, 150);
  // Without tracking, moves would arrive only while a button is held, and neither the position in
  // the status bar nor the hovered marker would follow the pointer.
  setMouseTracking(true);
  // Qt then skips erasing the background, which requires PaintBox1Paint to cover the whole box;
  // its first fill does so.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(ProgramCursors()[1]);
}

void TMapPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  form_->PaintBox1Paint(painter);
}

void TMapPaintBox::mousePressEvent(QMouseEvent* event) {
  form_->PaintBox1MouseDown(event->position().toPoint(), event->button());
}

void TMapPaintBox::mouseMoveEvent(QMouseEvent* event) {
  // A move event names no single button, so the set of buttons held is passed on, while press and
  // release pass the one that changed.
  form_->PaintBox1MouseMove(event->position().toPoint(), event->buttons());
}

void TMapPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  form_->PaintBox1MouseUp(event->position().toPoint(), event->button());
}

void TMapPaintBox::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // SetHovered shows the tip by hand, so it is also taken down by hand when the pointer leaves the
  // box.
  QToolTip::hideText();
}

// ---------------------------------------------------------------------------------------
// The window

TMapForm* MapWindow() { return MapSlot().data(); }

// The constructor enters the new window in the slot, so a second call returns the same one. The
// window deletes itself on closing; callers must not keep the pointer beyond that.
TMapForm* CreateMapWindow() {
  if (TMapForm* open = MapWindow()) return open;
  return new TMapForm(MainForm());
}

TMapForm::TMapForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MapForm"));
  if (MainForm() && parent == MainForm()) {
    PrepareToolWindow(this);
  } else {
    setWindowFlags(windowFlags() | Qt::Tool);
  }
  setAttribute(Qt::WA_DeleteOnClose);
  FormCreate();
  MapSlot() = this;
  Windows().Set(TSingleWindow::MapWindow, this);
}

TMapForm::~TMapForm() {
  // closeEvent has normally emptied the slot by now, and a newer window may already hold it; the
  // comparison keeps that one registered.
  if (MapSlot() == this) MapSlot() = nullptr;
}

void TMapForm::FormCreate() {
  setMinimumSize(300, 200);
  SetTextTag(this, MapTextCaption);
  markerHovered_ = MakeMarker(QColor(230, 0, 0));
  markerOther_ = MakeMarker(QColor(255, 210, 0));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  KorpControlBar1 = new TKorpControlBar(Qt::Horizontal, this);
  KorpControlBar1->setObjectName(QStringLiteral("KorpControlBar1"));
  ImageToolbar = new QToolBar(KorpControlBar1);
  ImageToolbar->setObjectName(QStringLiteral("ImageToolbar"));
  ImageToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ImageToolbar->setIconSize(QSize(16, 16));
  KorpControlBar1->AddBar(ImageToolbar);
  layout->addWidget(KorpControlBar1);

  // The tag is stored on the action as well as used for its first caption, because ApplyTexts
  // reads it back to translate the button after a language change. The form owns the action.
  auto makeAction = [this](const char* name, int tag, const QIcon& icon) {
    auto* action = new QAction(icon, TranslatedText(tag), this);
    action->setObjectName(QLatin1String(name));
    SetTextTag(action, tag);
    ImageToolbar->addAction(action);
    return action;
  };
  ZoomIn = makeAction("ZoomIn", TextZoomIn, ToolIcon(0));
  ZoomOut = makeAction("ZoomOut", TextZoomOut, ToolIcon(1));
  ZoomFit = makeAction("ZoomFit", TextZoomFit, ToolIcon(2));
  // The main window's button image of the grid.
  const QIcon gridIcon = MainForm() ? MainForm()->Images().ButtonIcon(GridImage) : QIcon(DrawImage(GridImage, 16));
  GridOnOff = makeAction("GridOnOff", TextGrid, gridIcon);
  GridOnOff->setCheckable(true);
  connect(ZoomIn, &QAction::triggered, this, [this] { ZoomInExecute(); });
  connect(ZoomOut, &QAction::triggered, this, [this] { ZoomOutExecute(); });
  connect(ZoomFit, &QAction::triggered, this, [this] { ZoomFitExecute(); });
  connect(GridOnOff, &QAction::triggered, this, [this] { GridOnOffExecute(); });

  PaintBox1 = new TMapPaintBox(this, this);
  // The stretch of 1 gives the paint box all the spare height; the bars above and below keep their
  // own.
  layout->addWidget(PaintBox1, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusPanel = new QLabel(StatusBar1);
  StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
  StatusBar1->addWidget(StatusPanel, 1);
  layout->addWidget(StatusBar1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // In milliseconds. The first of the ten steps runs at once and the other nine follow at this
  // pace, so a zoom lasts about 0.9 seconds.
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  // Must be set before ZoomFitExecute below, which takes view_ as the start of its animation.
  view_ = WholeWorldView();
  downLatitude_ = NoCoordinate;
  // The coastlines are loaded while only the grid exists, and freed when the window closes.
  TGIS& gis = GIS();
  // A count of 1 means the grid alone, so coastlines that are already loaded are neither loaded
  // twice nor coloured again.
  if (gis.layers.Count() == 1) {
    gis.LoadFromResource("MAP");
    ColourLoadedLayers(gis);
  }
  // The grid layer outlives the window, so its visibility from an earlier window is reset here
  // together with the button; otherwise the two could disagree.
  if (TGISLayer* grid = gis.GridLayer()) grid->visible = false;
  GridOnOff->setChecked(false);
  ApplyTexts();
  ZoomFitExecute();
}

void TMapForm::ApplyTexts() {
  setWindowTitle(TranslatedText(MapTextCaption));
  // Each button's hint is the text 1000 above its caption's.
  for (QAction* action : {ZoomIn, ZoomOut, ZoomFit, GridOnOff}) {
    // Captions come from the tag of each action: one tagged 3120 shows text 3120 and has text 4120
    // as its hint.
    action->setText(TranslatedText(TextTag(action)));
    action->setToolTip(TranslatedText(TextTag(action) + 1000));
  }
}

void TMapForm::PostLanguageChange() { ApplyTexts(); }

void TMapForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for instance when the window is restored from
  // its icon. They and later shows must not undo the size and position the user has chosen since.
  if (event->spontaneous() || shownOnce_) return;
  shownOnce_ = true;
  // The default size is set before the stored place is asked for, so it stands wherever that call
  // leaves the size alone.
  resize(720, 420);
  RestoreWindowDimension(MapWindowPlaceName, this);
}

// Deletion on close happens later, so everything others can reach is undone here already: the slot
// and the registry are emptied, and CreateMapWindow can make a new window before this one is gone.
// Freeing the loaded layers makes the next FormCreate load them again.
void TMapForm::closeEvent(QCloseEvent* event) {
  StoreWindowDimension(MapWindowPlaceName, this);
  Timer1->stop();
  hovered_ = nullptr;
  if (MapSlot() == this) MapSlot() = nullptr;
  // The registry entry is cleared only while it still points here, so that a newer window's entry
  // survives.
  if (Windows().Get(TSingleWindow::MapWindow) == this) Windows().Set(TSingleWindow::MapWindow, nullptr);
  GIS().FreeLoadedLayers();
  event->accept();
}

// Works in global coordinates. An empty rectangle, which changeEvent takes as "leave it alone",
// comes back when the main window is absent, hidden or minimised, or when no height remains below
// the tool bar.
QRect TMapForm::MaximisedPlace() const {
  TMainForm* main = MainForm();
  if (!main || !main->isVisible() || main->isMinimized()) return {};
  const QRect client(main->mapToGlobal(QPoint(0, 0)), main->size());
  int top = client.top();
  if (main->ToolBar2 && main->ToolBar2->isVisible())
    top = main->ToolBar2->mapToGlobal(QPoint(0, main->ToolBar2->height())).y();
  if (top >= client.bottom()) return {};
  // QRect::bottom() is the last row inside, hence the 1. A client area from 100 to 699 with the
  // tool bar ending at 140 gives 699 - 140 + 1 = 560 rows.
  return QRect(client.left(), top, client.width(), client.bottom() - top + 1);
}

void TMapForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMaximized()) return;
  // Over the main window's client area below its tool bar where the window manager lets the
  // window go there; elsewhere it stays where the window manager maximised it.
  const QRect place = MaximisedPlace();
  if (place.isValid()) {
    // The zero timer moves the window only after the state change has been handled. By then the
    // user may have restored it, so the state is tested again; with this as context, the call
    // lapses if the window is destroyed first.
    QTimer::singleShot(0, this, [this, place] {
      if (isMaximized()) setGeometry(place);
    });
  }
}

// Built anew on each call from the current view and box size, so a resize needs no bookkeeping.
TMapGeometry TMapForm::Geometry() const { return TMapGeometry(view_, PaintBox1->width(), PaintBox1->height()); }

TScreenPoint TMapForm::GeoToScreen(double latitude, double longitude) const {
  return Geometry().GeoToScreen(latitude, longitude);
}

// The view is a parameter because a drag converts pixels with the view at the press, not with
// view_.
void TMapForm::ScreenToGeo(int x, int y, const TMapView& view, double& latitude, double& longitude) const {
  TMapGeometry(view, PaintBox1->width(), PaintBox1->height()).ScreenToGeo(x, y, latitude, longitude);
}

void TMapForm::RefreshAll() { PaintBox1->update(); }

void TMapForm::RecordDeleted(TRecord* record) {
  // The record is compared by address only. Letting go of it here keeps later paints, moves and
  // clicks from using a freed place.
  if (record && record == hovered_) hovered_ = nullptr;
  PaintBox1->update();
}

// ---------------------------------------------------------------------------------------
// Zoom and animation

void TMapForm::AnimateZoomTo(double south, double west, double north, double east) {
  // Starting from the view on screen lets a new zoom interrupt a running one without a jump.
  start_ = view_;
  target_ = {south, west, north, east};
  step_ = 0;
  Timer1->start();
  Timer1Timer();
}

// Computed from view_, not from target_: a second click during the animation halves the view
// reached so far, not the one the first click was heading for.
void TMapForm::ZoomInExecute() { AnimateZoomTo(ZoomInView(view_)); }

void TMapForm::ZoomOutExecute() { AnimateZoomTo(ZoomOutView(view_)); }

void TMapForm::ZoomFitExecute() { AnimateZoomTo(WholeWorldView()); }

void TMapForm::GridOnOffExecute() {
  // A checkable action has already changed its state when triggered arrives, so isChecked() is the
  // new state. A direct call just applies the present state without toggling it.
  if (TGISLayer* grid = GIS().GridLayer()) grid->visible = GridOnOff->isChecked();
  PaintBox1->update();
}

void TMapForm::Timer1Timer() {
  // A step_ at MapAnimationSteps means that no zoom is running, which is also its initial value; a
  // stray tick then only stops the timer.
  if (step_ >= MapAnimationSteps) {
    Timer1->stop();
    return;
  }
  ++step_;
  view_ = AnimationStepView(start_, target_, step_);
  PaintBox1->update();
  // Stops right after the last step instead of waiting for one more tick.
  if (step_ >= MapAnimationSteps) Timer1->stop();
}

// ---------------------------------------------------------------------------------------
// Painting

void TMapForm::PaintBox1Paint(QPainter& painter) {
  const int width = PaintBox1->width();
  const int height = PaintBox1->height();
  // The view becomes the area the box actually shows.
  view_ = TMapGeometry(view_, width, height).AreaShown();
  const TMapGeometry geometry(view_, width, height);

  // The sea in the lakes' blue, so that land and water differ at a glance.
  painter.fillRect(0, 0, width, height, MapFromWindowsColour(SeaColour));
  TGIS& gis = GIS();
  // Sized once for the longest curve, so one buffer serves all curves of this paint; it is
  // released again below, as it is needed only while painting.
  buffer_.assign(static_cast<std::size_t>(gis.MaxCurvePoints()), TScreenPoint{});
  QList<QPoint> points;
  points.reserve(static_cast<qsizetype>(buffer_.size()));
  const QColor shadow = palette().color(QPalette::Shadow);

  // Layers are painted in list order, each over the one before. That is what lets lakes show on
  // land and islands in lakes.
  for (TGISLayer* layer : gis.layers) {
    if (!layer->visible) continue;
    const QColor colour = MapFromWindowsColour(layer->color);
    for (TCoastLine* curve : layer->curves) {
      // Each curve is tried at every shift in longitude, so that a view reaching past the edge of
      // the world shows the map continued there.
      for (const double shift : MapShifts) {
        if (!CurveIsDrawn(*curve, shift, geometry)) continue;
        const int count = ReduceCurvePoints(*curve, shift, geometry, buffer_);
        points.resize(count);
        for (int i = 0; i < count; ++i)
          points[i] = QPoint(buffer_[static_cast<std::size_t>(i)].x, buffer_[static_cast<std::size_t>(i)].y);
        // An open curve is only a line; filling it would join its ends and colour an area that
        // does not exist. Pen width 0 stays one pixel wide.
        if (!curve->IsClosed()) {
          painter.setPen(QPen(colour, 0));
          painter.setBrush(Qt::NoBrush);
          painter.drawPolyline(points.constData(), count);
          continue;
        }
        if (layer->shadow) {
          // The shadow is the same polygon moved 2 pixels right and down, painted first so that
          // the land covers all but its edge. Saving and restoring keeps the shift away from the
          // land itself.
          painter.save();
          painter.translate(2, 2);
          painter.setPen(QPen(shadow, 0));
          painter.setBrush(shadow);
          painter.drawPolygon(points.constData(), count, Qt::WindingFill);
          painter.restore();
        }
        painter.setPen(QPen(colour, 0));
        painter.setBrush(colour);
        painter.drawPolygon(points.constData(), count, Qt::WindingFill);
      }
    }
    if (layer->grid) {
      QPen dotted(colour, 0, Qt::DotLine);
      QPen solid(colour, 0, Qt::SolidLine);
      painter.setBrush(Qt::NoBrush);
      const QFontMetrics metrics(painter.font());
      const QString widest = AnsiToQString(AnsiString("90\xB0"));
      const int labelWidth = metrics.horizontalAdvance(widest);
      const int labelHeight = metrics.height();
      const int step = GridStep(geometry.Scale());
      // Labels only where they fit: none runs into its neighbour, and the longitudes leave the
      // corner of the latitudes' column free.
      const std::vector<TGridLine> latitudes = LatitudeGridLines(geometry, step);
      const std::vector<bool> latitudeLabels = GridLabelsThatFit(latitudes, labelHeight);
      for (std::size_t i = 0; i < latitudes.size(); ++i) {
        const TGridLine& line = latitudes[i];
        painter.setPen(colour);
        // Labels that would reach into the top row, reserved for the longitudes, are left out.
        // With a label height of 16, a line at 24 keeps its label (24 - 8 = 16) and one at 23
        // loses it.
        if (latitudeLabels[i] && line.position - labelHeight / 2 >= labelHeight)
          painter.drawText(QRect(0, line.position - labelHeight / 2, labelWidth, labelHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, AnsiToQString(line.label));
        painter.setPen(line.solid ? solid : dotted);
        painter.drawLine(labelWidth, line.position, width, line.position);
      }
      const std::vector<TGridLine> longitudes = LongitudeGridLines(geometry, step);
      // The least distance between two label centres: the width of a long label, with the trailing
      // space as a gap.
      const int longitudeExtent = metrics.horizontalAdvance(AnsiToQString(AnsiString("-180\xB0 ")));
      const std::vector<bool> longitudeLabels = GridLabelsThatFit(longitudes, longitudeExtent);
      for (std::size_t i = 0; i < longitudes.size(); ++i) {
        const TGridLine& line = longitudes[i];
        painter.setPen(colour);
        if (longitudeLabels[i] && line.position - longitudeExtent / 2 >= labelWidth)
          painter.drawText(QRect(line.position - labelWidth, 0, 2 * labelWidth, labelHeight), Qt::AlignCenter,
                           AnsiToQString(line.label));
        painter.setPen(line.solid ? solid : dotted);
        // Ends below the top row, so that the line does not cross its own label.
        painter.drawLine(line.position, height, line.position, labelHeight);
      }
    }
  }
  buffer_.clear();
  buffer_.shrink_to_fit();

  TFamTree* tree = MapShownTree();
  // Without a tree the map is still shown, only without markers.
  if (!tree) return;
  for (TLocation* place : tree->places) {
    const QImage& marker = place == hovered_ ? markerHovered_ : markerOther_;
    for (const TScreenPoint& point : PlaceMarkerPoints(*place, geometry)) {
      // Copies outside the box are skipped. This must come before the subtraction below, since
      // coordinates may sit at the limits of int, where taking 3 off would overflow.
      if (point.x < -MarkerSide || point.y < -MarkerSide || point.x > width + MarkerSide ||
          point.y > height + MarkerSide)
        continue;
      painter.drawImage(point.x - MarkerSide / 2, point.y - MarkerSide / 2, marker);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The mouse

QString TMapForm::StatusText() const { return StatusPanel->text(); }

// Remembers the degrees under the pointer and the view they were measured in. A downLatitude_
// other than NoCoordinate marks a press under way, which the move and release handlers test.
void TMapForm::PaintBox1MouseDown(const QPoint& at, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  downView_ = view_;
  ScreenToGeo(at.x(), at.y(), view_, downLatitude_, downLongitude_);
  downPoint_ = at;
  dragged_ = false;
}

void TMapForm::PaintBox1MouseUp(const QPoint& at, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  const bool pressed = downLatitude_ != NoCoordinate;
  // Cleared before the click is handled, so that no drag is pending while a record is being
  // opened.
  downLatitude_ = NoCoordinate;
  downLongitude_ = NoCoordinate;
  // A click is a press and release close together; a drag that ends on a marker opens nothing.
  if (pressed && !dragged_ && (at - downPoint_).manhattanLength() < QApplication::startDragDistance())
    PaintBox1Click();
}

void TMapForm::PaintBox1MouseMove(const QPoint& at, Qt::MouseButtons buttons) {
  double latitude = 0;
  double longitude = 0;
  ScreenToGeo(at.x(), at.y(), view_, latitude, longitude);
  AnsiString status = FormatDegrees("N", "S", latitude);
  status += " : ";
  status += FormatDegrees("E", "W", longitude);
  StatusPanel->setText(AnsiToQString(status));

  if ((buttons & Qt::LeftButton) && downLatitude_ != NoCoordinate) {
    if ((at - downPoint_).manhattanLength() >= QApplication::startDragDistance()) dragged_ = true;
    double nowLatitude = 0;
    double nowLongitude = 0;
    // Measured in the view at the press. view_ itself moves with each event, and measuring in it
    // would mix earlier moves into the new one.
    ScreenToGeo(at.x(), at.y(), downView_, nowLatitude, nowLongitude);
    view_ = DragView(downView_, downLatitude_, downLongitude_, nowLatitude, nowLongitude);
    PaintBox1->update();
    // The search for a marker is skipped during a drag, so hovered_ stays as it was.
    return;
  }
  TFamTree* tree = MapShownTree();
  TLocation* found = tree ? FindPlaceAt(tree->places, Geometry(), at.x(), at.y()) : nullptr;
  // Acting only on a change avoids a repaint and a new tip for each pixel the pointer moves.
  if (found != hovered_) SetHovered(found, at);
}

void TMapForm::SetHovered(TLocation* place, const QPoint& at) {
  hovered_ = place;
  if (place) {
    PaintBox1->setCursor(Qt::PointingHandCursor);
    const QString text = AnsiToQString(PlaceMarkerText(*place));
    // Shown at once, 5 pixels right of the pointer. The same text is also set as the box's own
    // tip, so that Qt's delayed tip agrees with it.
    QToolTip::showText(PaintBox1->mapToGlobal(at + QPoint(5, 0)), text, PaintBox1);
    PaintBox1->setToolTip(text);
  } else {
    PaintBox1->setCursor(ProgramCursors()[1]);
    QToolTip::hideText();
    PaintBox1->setToolTip(QString());
  }
  PaintBox1->update();
}

// Opens the place found by the last mouse move; the click's own position is not looked up again.
void TMapForm::PaintBox1Click() {
  TFamTree* tree = MapShownTree();
  if (!hovered_ || !tree) return;
  // The marker's own place: places without a name are several, which no name finds.
  TLocation* place = hovered_->name.empty() && tree->places.IndexOf(hovered_) >= 0
                         ? hovered_
                         : tree->places.FindOrAdd(hovered_->name);
  // Without a main window the registered editor entry point takes over, and with neither the click
  // does nothing.
  if (TMainForm* main = MainForm()) {
    main->EditRecord(place);
  } else if (const auto& open = RecordEditorEntryPoints().OpenPlaceEditor) {
    open(place);
  }
}
