/*
 * Turns text with anchors into placed runs and link areas, then paints, measures or hit-tests
 * them. LayoutLinkText gives each input line to one wrapper, which cuts it into runs with
 * NextLinkToken, wraps them and records pieces and links in the layout. Positions are a pixel x
 * and a line number, both relative to the rectangle. A later link lookup must therefore use the
 * line height of the drawing and a point measured from the same corner.
 */
#include "output/qt/LinkText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Limit on the text kept behind a tag: NextLinkToken cuts a longer rest here, each time it removes
// an opening tag.
constexpr qsizetype kRestAfterTag = 16384;

// Strips only the ordinary space, so a no-break space at the start of a continuation line
// survives.
QString TrimmedLeft(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text.at(i) == u' ') ++i;
  return text.mid(i);
}

// Places the runs of the input lines one after another, wrapping at blanks.
class LinkTextWrapper {
 public:
  LinkTextWrapper(const LinkTextMetrics& metrics, int indent, int width, int height, bool limitHeight, bool selected,
                  LinkTextLayout& out)
      : metrics_(metrics),
        indent_(indent),
        width_(width),
        height_(height),
        limitHeight_(limitHeight),
        selected_(selected),
        out_(out) {
    out_.lineHeight = metrics.LineHeight();
  }

  // Room for the current line.
  bool HasRoom() const { return !limitHeight_ || (line_ + 1) * out_.lineHeight <= height_; }

  // The closing NewLine runs for an empty input too, so an empty string takes up one blank line.
  // Once the room is used up, the rest of the text is dropped.
  void Line(const QString& input) {
    QString text = input;
    while (!text.isEmpty() && HasRoom()) {
      QString plain;
      QString target;
      NextLinkToken(text, plain, target);
      if (!target.isEmpty()) {
        TLink link;
        // The start is taken before Run wraps anything, so a link whose first word moves down
        // still begins where the run before it ended.
        link.startLine = line_;
        link.startX = x_;
        Run(plain, false, true, selected_ ? QColor(Qt::white) : QColor(Qt::blue));
        link.endLine = line_;
        link.endX = x_;
        link.target = target;
        out_.links.push_back(link);
      } else if (!plain.isEmpty()) {
        // Only a plain run at the very start of the text is bold.
        Run(plain, first_, false, selected_ ? QColor(Qt::white) : QColor(Qt::black));
      }
      // A dropped tag yields neither text nor target and leaves the flag set, so text behind a
      // leading tag is still bold.
      if (!plain.isEmpty() || !target.isEmpty()) first_ = false;
    }
    NewLine(0);
  }

  int Lines() const { return line_; }

 private:
  int Width(const QString& text, bool bold, bool underline) const { return metrics_.TextWidth(text, bold, underline); }

  void NewLine(int x) {
    ++line_;
    x_ = x;
    lineHasText_ = false;
  }

  void Place(const QString& text, bool bold, bool underline, const QColor& color) {
    out_.pieces.push_back({text, x_, line_, bold, underline, color});
    x_ += Width(text, bold, underline);
    lineHasText_ = true;
  }

  // Each pass places at most one piece. Words are cut off the end of text into carry until the
  // rest fits, then carry becomes the text of the next line. With 10 pixels a character, width 50
  // and indent 0, "aaa bbb" measures 70, is cut to "aaa" (30) and leaves "bbb" for the next line.
  void Run(QString text, bool bold, bool underline, const QColor& color) {
    while (true) {
      if (!HasRoom()) return;
      QString carry;
      // A piece has to end short of the width: at width 50, one that would end exactly at 50
      // already wraps.
      while (!text.isEmpty() && x_ + Width(text, bold, underline) >= width_) {
        const qsizetype blank = text.lastIndexOf(u' ');
        if (blank >= 0) {
          carry.prepend(text.mid(blank));
          text.truncate(blank);
        } else if (lineHasText_) {
          // The word goes to the next line as a whole.
          NewLine(indent_);
          // The new line may hold more than this word, so the words cut off before are joined on
          // again and the fitting starts afresh.
          text += carry;
          carry.clear();
          if (!HasRoom()) return;
        } else {
          // A word longer than the line is cut where it no longer fits.
          carry.prepend(text.back());
          text.chop(1);
        }
      }
      if (text.isEmpty() && !lineHasText_) {
        // Not even one character fits on an empty line: place one anyway, so every line takes
        // something and wrapping ends.
        carry = TrimmedLeft(carry);
        if (carry.isEmpty()) return;
        text = carry.left(1);
        carry.remove(0, 1);
      }
      if (!text.isEmpty()) Place(text, bold, underline, color);
      // Blanks at a break are dropped. If nothing else is left, the run ends without opening
      // another line.
      text = TrimmedLeft(carry);
      if (text.isEmpty()) return;
      NewLine(indent_);
    }
  }

  const LinkTextMetrics& metrics_;
  int indent_;
  int width_;
  int height_;
  bool limitHeight_;
  bool selected_;
  LinkTextLayout& out_;
  int line_ = 0;
  int x_ = 0;
  // Tells Run whether moving a word down can gain room; on a line that is still empty the word has
  // to be cut instead.
  bool lineHasText_ = false;
  bool first_ = true;
};

}  // namespace

int QtLinkTextMetrics::TextWidth(const QString& text, bool bold, bool underline) const {
  QFont f = font_;
  f.setBold(bold);
  f.setUnderline(underline);
  return QFontMetrics(f).horizontalAdvance(text);
}

int QtLinkTextMetrics::LineHeight() const {
  QFont f = font_;
  f.setBold(false);
  f.setUnderline(false);
  // At least 1, because with a height of zero HasRoom would find room for any number of lines.
  return std::max(1, QFontMetrics(f).height());
}

// Each call shortens a non-empty text by at least one character, which is what ends the loop in
// Line.
void NextLinkToken(QString& text, QString& plain, QString& target) {
  plain.clear();
  target.clear();
  if (text.startsWith(u'<')) {
    qsizetype end = text.indexOf(u'>');
    if (end < 0) end = text.size();
    // Only the first letter decides. A closing tag has a slash there, so a stray one is dropped
    // like other tags.
    const bool anchor = text.size() > 1 && (text.at(1) == u'A' || text.at(1) == u'a');
    if (!anchor) {
      text = text.mid(end + 1, kRestAfterTag);
      return;
    }
    // Skips the bracket, the letter and the blank. When no HREF=" follows, this whole attribute
    // text stays the target.
    const QString attributes = text.mid(3, end - 3);
    target = attributes;
    const qsizetype href = attributes.indexOf(QStringLiteral("HREF=\""));
    if (href >= 0) {
      // The target runs to the closing quote (or to the end of the tag).
      const qsizetype from = href + 6;
      const qsizetype quote = attributes.indexOf(u'"', from);
      // For the attributes HREF="x" the value starts at 6 and the quote is found at 7, which gives
      // the one character x.
      target = attributes.mid(from, quote < 0 ? -1 : quote - from);
    }
    text = text.mid(end + 1, kRestAfterTag);
    const qsizetype close = text.indexOf(QStringLiteral("</A>"), 0, Qt::CaseInsensitive);
    if (close < 0) {
      // No closing tag: the link ends with the text.
      plain = text;
      text.clear();
    } else {
      // Link text is taken as it stands: tags and entities inside it are not processed, unlike
      // those in plain runs.
      plain = text.left(close);
      text = text.mid(close + 4);
    }
    return;
  }
  const qsizetype open = text.indexOf(u'<');
  if (open < 0) {
    plain = text;
    text.clear();
  } else {
    plain = text.left(open);
    text = text.mid(open);
  }
  // Plain runs show the entities that the task editor writes for typed characters.
  if (plain.contains(u'&')) {
    plain.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    plain.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // Run breaks only at ordinary blanks, so words joined by this character stay on one line.
    plain.replace(QStringLiteral("&nbsp;"), QString(QChar(0xA0)));
    // Has to come last: replaced first, "&amp;lt;" would become "&lt;" and then "<" instead of
    // showing as "&lt;".
    plain.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  }
}

LinkTextLayout LayoutLinkText(const LinkTextMetrics& metrics, const QStringList& lines, int indent, int width,
                              int height, bool limitHeight, bool selected) {
  LinkTextLayout layout;
  LinkTextWrapper wrapper(metrics, indent, width, height, limitHeight, selected, layout);
  for (const QString& line : lines) {
    if (!wrapper.HasRoom()) break;
    wrapper.Line(line);
  }
  layout.lineCount = wrapper.Lines();
  return layout;
}

void DrawLinkText(QPainter& painter, std::vector<TLink>& links, bool selected, const QStringList& lines, int indent,
                  const QRect& rect) {
  const QFont base = painter.font();
  const QtLinkTextMetrics metrics(base);
  const LinkTextLayout layout =
      LayoutLinkText(metrics, lines, indent, rect.width(), rect.height(), true, selected);
  painter.save();
  for (const LinkTextPiece& piece : layout.pieces) {
    QFont f = base;
    f.setBold(piece.bold);
    f.setUnderline(piece.underline);
    painter.setFont(f);
    painter.setPen(piece.color);
    // The cell is as wide as the whole rectangle, so a piece that was wrapped to fit is not
    // clipped at its own right end.
    const QRect cell(rect.left() + piece.x, rect.top() + piece.line * layout.lineHeight, rect.width(), layout.lineHeight);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, piece.text);
  }
  painter.restore();
  links.insert(links.end(), layout.links.begin(), layout.links.end());
}

int MeasureLinkText(const LinkTextMetrics& metrics, const QRect& rect, int indent, const QStringList& lines) {
  const LinkTextLayout layout = LayoutLinkText(metrics, lines, indent, rect.width(), 0, false, false);
  return layout.lineCount * layout.lineHeight;
}

int MeasureLinkText(const QFont& font, const QRect& rect, int indent, const QStringList& lines) {
  return MeasureLinkText(QtLinkTextMetrics(font), rect, indent, lines);
}

const TLink* FindLinkAt(const std::vector<TLink>& links, int lineHeight, int x, int y) {
  if (lineHeight <= 0 || y < 0) return nullptr;
  const int line = y / lineHeight;
  for (const TLink& link : links) {
    if (line < link.startLine || line > link.endLine) continue;
    if (link.startLine == link.endLine) {
      // Both ends count as inside, so where two links touch the earlier one in the list wins.
      if (x >= link.startX && x <= link.endX) return &link;
    } else if (line == link.startLine) {
      if (x >= link.startX) return &link;
    } else if (line == link.endLine) {
      if (x <= link.endX) return &link;
    } else {
      return &link;
    }
  }
  return nullptr;
}

QString GetLinkAt(const std::vector<TLink>& links, int lineHeight, int x, int y) {
  const TLink* link = FindLinkAt(links, lineHeight, x, y);
  return link ? link->target : QString();
}
