#include "app/controls/HelpPanel_Markup.h"

namespace {

// Nested style tags beyond this depth add no further style (their text still shows).
constexpr int MaxDepth = 64;

struct TRenderState {
  std::vector<THelpRun> runs;
  QString pending;
  int bold = 0;
  int italic = 0;
  int small = 0;
  int heading = 0;
  QString link;
  THelpParagraph paragraph = THelpParagraph::Plain;

  int SizeStep() const { return (heading > 0 ? 2 : 0) - (small > 0 ? 1 : 0); }
  bool Bold() const { return bold > 0 || heading > 0; }
  // True when nothing is in the body yet, or its last paragraph has ended.
  bool AtParagraphStart() const { return pending.isEmpty() && (runs.empty() || runs.back().paragraphEnd); }

  void Flush(bool paragraphEnd) {
    if (pending.isEmpty() && !paragraphEnd) return;
    // Text in the same style as the run before joins it.
    if (!runs.empty() && !runs.back().paragraphEnd && runs.back().bold == Bold() &&
        runs.back().italic == (italic > 0) && runs.back().link == link && runs.back().sizeStep == SizeStep() &&
        runs.back().paragraph == paragraph) {
      runs.back().text += pending;
      runs.back().paragraphEnd = paragraphEnd;
      pending.clear();
      return;
    }
    THelpRun run;
    run.text = pending;
    run.bold = Bold();
    run.italic = italic > 0;
    run.link = link;
    run.sizeStep = SizeStep();
    run.paragraphEnd = paragraphEnd;
    run.paragraph = paragraph;
    runs.push_back(std::move(run));
    pending.clear();
    // A bulleted paragraph lasts to its end.
    if (paragraphEnd && paragraph == THelpParagraph::Bullet) paragraph = THelpParagraph::Plain;
  }
  // Ends the paragraph before a paragraph tag (or at its end tag) and takes the new style.
  void StartParagraph(THelpParagraph style) {
    if (!AtParagraphStart()) Flush(true);
    paragraph = style;
  }
};

// The entity at position i (the "&"), or the "&" itself; the ";" is looked for before the next
// "<" only.
int ReadEntity(const QString& text, int i, QString& out) {
  int end = i + 1;
  while (end < text.size() && end - i <= 8 && text[end] != u';' && text[end] != u'<') ++end;
  if (end < text.size() && text[end] == u';') {
    const QString name = text.mid(i + 1, end - i - 1).toLower();
    static const struct { const char* name; QChar value; } entities[] = {
        {"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"nbsp", QChar(0xA0)}, {"quot", u'"'}};
    for (const auto& entity : entities) {
      if (name == QLatin1String(entity.name)) {
        out += entity.value;
        return end + 1;
      }
    }
  }
  out += u'&';
  return i + 1;
}

QString HrefOf(const QString& tag) {
  const int at = tag.indexOf(QStringLiteral("HREF=\""));
  if (at < 0) {
    const int blank = tag.indexOf(u' ');
    return blank < 0 ? QString() : tag.mid(blank + 1).trimmed();
  }
  const int start = at + 6;
  const int end = tag.indexOf(u'"', start);
  return end < 0 ? tag.mid(start) : tag.mid(start, end - start);
}

}  // namespace

std::vector<THelpRun> RenderHelpMarkup(const QString& markup, const THelpTopicTitle& topicTitle) {
  TRenderState state;
  int i = 0;
  const int size = markup.size();
  while (i < size) {
    const QChar c = markup[i];
    if (c == u'<') {
      const int close = markup.indexOf(u'>', i + 1);
      if (close < 0) {
        state.pending += markup.mid(i);
        break;
      }
      const QStringView tag = QStringView(markup).mid(i + 1, close - i - 1);
      i = close + 1;
      const bool ending = tag.startsWith(u'/');
      const QStringView name = (ending ? tag.mid(1) : tag).trimmed();
      const auto starts = [&name](const char* prefix) { return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); };
      const auto is = [&name](const char* word) { return name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
      const auto count = [ending](int& depth) {
        depth = ending ? std::max(0, depth - 1) : std::min(MaxDepth, depth + 1);
      };
      if (!ending && starts("FOCUS")) {
        // Shows itself as a link to the first topic.
        state.Flush(false);
        const QString outer = state.link;
        state.link = QStringLiteral("1");
        state.pending = QStringLiteral("<") + tag.toString() + QStringLiteral(">");
        state.Flush(false);
        state.link = outer;
      } else if (starts("BR")) {
        if (!ending) state.Flush(true);
      } else if (starts("A") && (name.size() == 1 || name[1] == u' ')) {
        state.Flush(false);
        state.link = ending ? QString() : HrefOf(tag.toString());
      } else if (starts("B")) {
        state.Flush(false);
        count(state.bold);
      } else if (starts("I")) {
        state.Flush(false);
        count(state.italic);
      } else if (starts("SMALL")) {
        state.Flush(false);
        count(state.small);
      } else if (starts("CENTER")) {
        state.StartParagraph(ending ? THelpParagraph::Plain : THelpParagraph::Centred);
      } else if (starts("LI")) {
        state.StartParagraph(ending ? THelpParagraph::Plain : THelpParagraph::Bullet);
      } else if (starts("DIV")) {
        QString attributes = name.toString().toUpper();
        attributes.remove(u'"');
        attributes.remove(u' ');
        const bool right = !ending && attributes.contains(QLatin1String("ALIGN=RIGHT"));
        state.StartParagraph(right ? THelpParagraph::Right : THelpParagraph::Plain);
      } else if (starts("H1")) {
        if (!ending) {
          if (!state.AtParagraphStart()) state.Flush(true);
          count(state.heading);
        } else {
          state.Flush(false);
          count(state.heading);
          // The heading keeps a paragraph of its own when text follows on its line.
          if (i < size && markup[i] != u'\r' && markup[i] != u'\n' && !state.AtParagraphStart()) state.Flush(true);
        }
      } else if (!ending && !name.isEmpty() && name[0].isDigit()) {
        // A topic reference: the topic's title, or its number; a number beyond 32 bits shows
        // as written.
        bool fits = false;
        const int topic = name.toString().toInt(&fits);
        QString title;
        if (fits && topicTitle) title = topicTitle(topic);
        if (!fits) state.pending += QStringLiteral("<") + tag.toString() + QStringLiteral(">");
        else state.pending += title.isEmpty() && !topicTitle ? QString::number(topic) : title;
      } else {
        // Any other tag shows as written.
        state.pending += QStringLiteral("<") + tag.toString() + QStringLiteral(">");
      }
    } else if (c == u'&') {
      i = ReadEntity(markup, i, state.pending);
    } else if (c == u'\r') {
      ++i;
    } else if (c == u'\n') {
      state.Flush(true);
      ++i;
    } else {
      int end = i + 1;
      while (end < size && markup[end] != u'<' && markup[end] != u'&' && markup[end] != u'\r' && markup[end] != u'\n') ++end;
      state.pending += QStringView(markup).mid(i, end - i);
      i = end;
    }
  }
  state.Flush(false);
  return state.runs;
}

namespace {

QString WriteRuns(const std::vector<THelpRun>& runs, std::size_t first, std::size_t last) {
  QString out;
  for (std::size_t index = first; index < last; ++index) {
    const THelpRun& run = runs[index];
    QString text = run.text;
    // Links to topics and links that show their own web or mail address are written as their
    // text (link texts stay raw, as the renderer reads them).
    const bool plainLink = !run.link.isEmpty() && (run.link[0].isDigit() || text.startsWith(QLatin1String("http://")) ||
                                                   text.startsWith(QLatin1String("mailto:")));
    if (run.link.isEmpty()) {
      text.replace(u'&', QStringLiteral("&amp;"));
      text.replace(u'<', QStringLiteral("&lt;"));
    }
    text.replace(QChar(0xA0), QStringLiteral("&nbsp;"));
    if (!text.isEmpty()) {
      if (run.bold) text = QStringLiteral("<B>") + text + QStringLiteral("</B>");
      if (run.italic) text = QStringLiteral("<I>") + text + QStringLiteral("</I>");
      if (!run.link.isEmpty() && !plainLink) text = QStringLiteral("<A HREF=\"") + run.link + QStringLiteral("\">") + text + QStringLiteral("</A>");
      out += text;
    }
  }
  return out;
}

struct TParagraph {
  std::size_t first = 0, last = 0;  // its runs
  bool ended = false;
  THelpParagraph style = THelpParagraph::Plain;
};

}  // namespace

QString WriteHelpMarkup(const std::vector<THelpRun>& runs) {
  std::vector<TParagraph> paragraphs;
  for (std::size_t index = 0; index < runs.size();) {
    TParagraph paragraph;
    paragraph.first = index;
    paragraph.style = runs[index].paragraph;
    while (index < runs.size() && !runs[index].paragraphEnd) ++index;
    paragraph.ended = index < runs.size();
    if (paragraph.ended) ++index;
    paragraph.last = index;
    paragraphs.push_back(paragraph);
  }
  QString out;
  for (std::size_t k = 0; k < paragraphs.size(); ++k) {
    const TParagraph& paragraph = paragraphs[k];
    const QString content = WriteRuns(runs, paragraph.first, paragraph.last);
    const bool hasNext = k + 1 < paragraphs.size();
    const THelpParagraph next = hasNext ? paragraphs[k + 1].style : THelpParagraph::Plain;
    switch (paragraph.style) {
      case THelpParagraph::Plain:
        out += content;
        // The tag of a styled paragraph that follows ends this one itself (not an empty one,
        // which it would not keep).
        if (paragraph.ended && !(hasNext && next != THelpParagraph::Plain && !content.isEmpty())) {
          out += QStringLiteral("<br>");
        }
        break;
      case THelpParagraph::Bullet:
        out += QStringLiteral("<LI>") + content + (content.isEmpty() ? QStringLiteral("<br>") : QString()) +
               QStringLiteral("</LI>");
        break;
      case THelpParagraph::Centred:
      case THelpParagraph::Right: {
        // Paragraphs of the same alignment share one block, parted by line breaks.
        const bool centred = paragraph.style == THelpParagraph::Centred;
        if (k == 0 || paragraphs[k - 1].style != paragraph.style) {
          out += centred ? QStringLiteral("<CENTER>") : QStringLiteral("<DIV ALIGN=RIGHT>");
        }
        out += content;
        if (hasNext && next == paragraph.style) {
          out += QStringLiteral("<br>");
        } else {
          if (content.isEmpty()) out += QStringLiteral("<br>");
          out += centred ? QStringLiteral("</CENTER>") : QStringLiteral("</DIV>");
        }
        break;
      }
    }
  }
  return out;
}
