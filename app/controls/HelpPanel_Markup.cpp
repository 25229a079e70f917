#include "app/controls/HelpPanel_Markup.h"

namespace {

// Nested style tags beyond this depth add no further style (their text still shows).
constexpr int MaxDepth = 64;

struct TRenderState {
  std::vector<THelpRun> runs;
  QString pending;
  int bold = 0;
  int italic = 0;
  QString link;

  void Flush(bool paragraphEnd) {
    if (pending.isEmpty() && !paragraphEnd) return;
    // Text in the same style as the run before joins it.
    if (!runs.empty() && !runs.back().paragraphEnd && runs.back().bold == (bold > 0) &&
        runs.back().italic == (italic > 0) && runs.back().link == link) {
      runs.back().text += pending;
      runs.back().paragraphEnd = paragraphEnd;
      pending.clear();
      return;
    }
    THelpRun run;
    run.text = pending;
    run.bold = bold > 0;
    run.italic = italic > 0;
    run.link = link;
    run.paragraphEnd = paragraphEnd;
    runs.push_back(std::move(run));
    pending.clear();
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

std::vector<THelpRun> RenderHelpMarkup(const QString& markup) {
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
      if (starts("A") && (name.size() == 1 || name[1] == u' ')) {
        state.Flush(false);
        state.link = ending ? QString() : HrefOf(tag.toString());
      } else if (starts("BR") || is("P") || starts("P ") || is("LI") || starts("DIV") || starts("CENTER")) {
        if (!ending || !starts("BR")) state.Flush(true);
      } else if (starts("B")) {
        state.Flush(false);
        state.bold = ending ? std::max(0, state.bold - 1) : std::min(MaxDepth, state.bold + 1);
      } else if (starts("I")) {
        state.Flush(false);
        state.italic = ending ? std::max(0, state.italic - 1) : std::min(MaxDepth, state.italic + 1);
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

QString WriteHelpMarkup(const std::vector<THelpRun>& runs) {
  QString out;
  for (const THelpRun& run : runs) {
    QString text = run.text;
    if (run.link.isEmpty()) {
      text.replace(u'&', QStringLiteral("&amp;"));
      text.replace(u'<', QStringLiteral("&lt;"));
    }
    text.replace(QChar(0xA0), QStringLiteral("&nbsp;"));
    if (!text.isEmpty()) {
      if (run.bold) text = QStringLiteral("<B>") + text + QStringLiteral("</B>");
      if (run.italic) text = QStringLiteral("<I>") + text + QStringLiteral("</I>");
      if (!run.link.isEmpty()) text = QStringLiteral("<A HREF=\"") + run.link + QStringLiteral("\">") + text + QStringLiteral("</A>");
      out += text;
    }
    if (run.paragraphEnd) out += QStringLiteral("<br>");
  }
  return out;
}
