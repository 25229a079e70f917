#pragma once
// The tag language of help texts and task texts, as far as the task windows show and edit it:
// the renderer turns mark-up into runs (text with bold, italic and a link target, and paragraph
// ends), the writer turns runs back into mark-up. B and I (and every tag beginning with those
// letters) set bold and italic, A HREF="target" makes a link, BR, P and LI end a paragraph, DIV
// and CENTER end one around them; other tags are dropped. The entities &lt; &gt; &amp; &nbsp;
// and &quot; are read; the writer escapes "&" and "<" in plain runs, so typed text reads back
// as typed. No recursion: any nesting depth renders in linear time.
#include <QString>

#include <vector>

struct THelpRun {
  QString text;
  bool bold = false;
  bool italic = false;
  QString link;               // the link target; empty: no link
  bool paragraphEnd = false;  // the run ends its paragraph (its text may be empty)
};

std::vector<THelpRun> RenderHelpMarkup(const QString& markup);
QString WriteHelpMarkup(const std::vector<THelpRun>& runs);
