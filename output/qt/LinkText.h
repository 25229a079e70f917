#pragma once
// Short texts with hyperlinks written as HTML anchors (<A HREF="target">text</A>), drawn
// word-wrapped into a rectangle; the places of the links are kept so that the link under a
// point can be found afterwards. Owner-drawn list items of task checks and research tasks use it.
//
// Layout and drawing share one wrapping routine, so measured heights match what is drawn: a
// plain run at the very start of the text is bold, links are blue and underlined, everything
// else plain black (all white when selected).
// Continuation lines start at the indent, the first line of each input line at 0; every line
// takes at least one character, so narrow rectangles and wide indents always end.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

// The place and target of one drawn link, in pixels from the rectangle's left edge and in lines
// from its top.
struct TLink {
  int startLine = 0;
  int startX = 0;
  int endLine = 0;
  int endX = 0;
  QString target;
};

// Measuring of the runs, in the styles they are drawn with.
class LinkTextMetrics {
 public:
  virtual ~LinkTextMetrics() = default;
  virtual int TextWidth(const QString& text, bool bold, bool underline) const = 0;
  // Height of one line: the height of "Xg" in the plain style.
  virtual int LineHeight() const = 0;
};

// Metrics of a Qt font.
class QtLinkTextMetrics final : public LinkTextMetrics {
 public:
  explicit QtLinkTextMetrics(const QFont& font) : font_(font) {}
  int TextWidth(const QString& text, bool bold, bool underline) const override;
  int LineHeight() const override;

 private:
  QFont font_;
};

// Cuts the next run off the front of text: a tag other than an anchor is dropped (plain and
// target empty); an anchor gives its target and link text; plain text runs up to the next "<".
// An anchor without "</A>" runs to the end of the text.
void NextLinkToken(QString& text, QString& plain, QString& target);

// One run placed by the layout.
struct LinkTextPiece {
  QString text;
  int x = 0;  // from the rectangle's left edge
  int line = 0;
  bool bold = false;
  bool underline = false;
  QColor color;
};

struct LinkTextLayout {
  std::vector<LinkTextPiece> pieces;
  std::vector<TLink> links;
  int lineCount = 0;  // lines used, as the measuring counts them
  int lineHeight = 0;
};

// Wraps the lines into a rectangle of the given width (and, when limitHeight is set, only as
// many lines as fit its height).
LinkTextLayout LayoutLinkText(const LinkTextMetrics& metrics, const QStringList& lines, int indent, int width,
                              int height, bool limitHeight, bool selected);

// Draws the lines into the rectangle in the painter's font and appends the links drawn to links.
// Selected draws everything in white.
void DrawLinkText(QPainter& painter, std::vector<TLink>& links, bool selected, const QStringList& lines, int indent,
                  const QRect& rect);
// The height the lines need in the rectangle's width: wrapped lines times the line height.
int MeasureLinkText(const LinkTextMetrics& metrics, const QRect& rect, int indent, const QStringList& lines);
int MeasureLinkText(const QFont& font, const QRect& rect, int indent, const QStringList& lines);

// The first link whose place holds the point (x from the rectangle's left edge, y from its top),
// or null.
const TLink* FindLinkAt(const std::vector<TLink>& links, int lineHeight, int x, int y);
QString GetLinkAt(const std::vector<TLink>& links, int lineHeight, int x, int y);
