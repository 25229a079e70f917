#pragma once
// A colour picker: a button that shows its colour (or, while the value is mixed, a plain
// button face with "?") and on a click drops down a palette of 40 colours, an optional default
// entry with its own caption and a "more colours" entry that opens the colour dialog. A picked
// colour is reported by OnChange, the default entry by OnDefaultSelect; setting a value from
// the program reports nothing.
#include <QColor>
#include <QString>
#include <QToolButton>

#include <array>
#include <functional>

class QMenu;

class TKorpColorPicker final : public QToolButton {
  Q_OBJECT
 public:
  explicit TKorpColorPicker(QWidget* parent = nullptr);

  // The palette's 40 colours, row by row (5 rows of 8).
  static const std::array<QRgb, 40>& PaletteColors();

  QColor SelectionColor() const { return color_; }
  // Shows the colour; the mixed state ends.
  void SetSelectionColor(const QColor& color);
  // The mixed state: several different values are shown at once; no colour is shown or held.
  void SetMixed(bool mixed);
  bool Mixed() const { return mixed_; }
  // The default entry at the top of the palette; an empty caption leaves it out.
  void SetDefaultCaption(const QString& caption) { defaultCaption_ = caption; }
  QString DefaultCaption() const { return defaultCaption_; }

  // Drops the palette down at the button's left bottom corner (what a click does).
  void DropDown();
  // The palette while it is dropped down (tests); nullptr otherwise.
  QMenu* Palette() const { return palette_; }
  // What a pick in the palette does: sets the colour and reports it.
  void PickColor(const QColor& color);
  // What the default entry does: reports it; the shown colour stays.
  void PickDefault();
  // The colour dialog that "more colours" opens (tests replace it); an invalid colour cancels.
  std::function<QColor(const QColor& initial)> runColorDialog;

  QSize sizeHint() const override;

 Q_SIGNALS:
  void OnChange(const QColor& color);
  void OnDefaultSelect();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QMenu* BuildPalette();
  QColor color_ = Qt::black;
  bool mixed_ = false;
  QString defaultCaption_;
  QMenu* palette_ = nullptr;
};
