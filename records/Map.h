#pragma once
// The world map: the coastlines and lakes of the built-in data in an equirectangular
// projection, with the places of the family tree as small markers. The user zooms (animated),
// drags the map, reads the mouse position in degrees, switches a latitude/longitude grid on and
// off and opens a place by clicking its marker. One window for the whole program, a tool
// window of the main window.
#include "app/WindowBase.h"
#include "model/GEDCOMclasses.h"
#include "records/Map_Geometry.h"

#include <QImage>
#include <QWidget>

#include <vector>

class QAction;
class QLabel;
class QStatusBar;
class QTimer;
class QToolBar;
class TKorpControlBar;
class TMapForm;

// The paint box: the map's drawing surface, which hands its paint and mouse events to the form.
class TMapPaintBox final : public QWidget {
  Q_OBJECT
 public:
  explicit TMapPaintBox(TMapForm* form, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TMapForm* form_;
};

class TMapForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TMapForm(QWidget* parent = nullptr);
  ~TMapForm() override;

  // Zooms to the view in ten steps of the timer; the first step runs at once.
  void AnimateZoomTo(double south, double west, double north, double east);
  void AnimateZoomTo(const TMapView& view) { AnimateZoomTo(view.south, view.west, view.north, view.east); }
  // The projection of the current view into the paint box.
  TMapGeometry Geometry() const;
  TScreenPoint GeoToScreen(double latitude, double longitude) const;
  void ScreenToGeo(int x, int y, const TMapView& view, double& latitude, double& longitude) const;

  // The commands.
  void ZoomInExecute();
  void ZoomOutExecute();
  void ZoomFitExecute();
  void GridOnOffExecute();
  void Timer1Timer();

  // The paint box's handlers.
  void PaintBox1Paint(QPainter& painter);
  void PaintBox1MouseDown(const QPoint& at, Qt::MouseButton button);
  void PaintBox1MouseMove(const QPoint& at, Qt::MouseButtons buttons);
  void PaintBox1MouseUp(const QPoint& at, Qt::MouseButton button);
  void PaintBox1Click();

  const TMapView& View() const { return view_; }
  int AnimationStep() const { return step_; }
  const TMapView& AnimationTarget() const { return target_; }
  TLocation* HoveredPlace() const { return hovered_; }
  // The status panel's text.
  QString StatusText() const;

  // IProgramWindow: a place may have been added or changed; a freed place is let go.
  void RefreshAll() override;
  void RecordDeleted(TRecord* record) override;
  void PreLanguageChange() override {}
  void PostLanguageChange() override;

  TMapPaintBox* PaintBox1 = nullptr;
  TKorpControlBar* KorpControlBar1 = nullptr;
  QToolBar* ImageToolbar = nullptr;
  QAction* ZoomIn = nullptr;
  QAction* ZoomOut = nullptr;
  QAction* ZoomFit = nullptr;
  QAction* GridOnOff = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate();
  void ApplyTexts();
  void SetHovered(TLocation* place, const QPoint& at);
  QRect MaximisedPlace() const;

  TMapView view_;
  TMapView start_;
  TMapView target_;
  int step_ = MapAnimationSteps;
  TLocation* hovered_ = nullptr;
  // The press: its geographic position (-1000: no drag under way), the view then and the pixel.
  double downLatitude_ = NoCoordinate;
  double downLongitude_ = NoCoordinate;
  TMapView downView_;
  QPoint downPoint_;
  bool dragged_ = false;
  bool shownOnce_ = false;
  std::vector<TScreenPoint> buffer_;
  QImage markerHovered_;
  QImage markerOther_;
};

// The map window while it exists.
TMapForm* MapWindow();
// The map window, made when there is none (not yet shown).
TMapForm* CreateMapWindow();
