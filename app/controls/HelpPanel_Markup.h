#pragma once
// The tag language of help texts and task texts, as far as the task windows show and edit it:
// the renderer turns mark-up into runs (text with bold, italic and a link target, and paragraph
// ends), the writer turns runs back into mark-up. B and I (and every tag beginning with those
// letters) set bold and italic, SMALL makes the text a point smaller, H1 two points larger and
// bold in a paragraph of its own, A HREF="target" makes a link, BR ends a paragraph. CENTER and
// DIV ALIGN=RIGHT make the paragraphs up to their end tag centred or right-aligned, LI makes a
// bulleted paragraph up to its end tag, the next LI or the paragraph's end; each of them (and a
// DIV of another alignment) ends the paragraph before it and at its end tag. The writer writes
// these paragraphs back with the same tags. FOCUS shows itself as a link to "1", and "<" followed by a
// digit is a topic reference, shown as the topic's title. Other tags show as written. The
// entities &lt; &gt; &amp; &nbsp; and &quot; are read; the writer escapes "&" and "<" in plain
// runs, so typed text reads back as typed. No recursion: any nesting depth renders in linear
// time.
#include <QString>

#include <functional>
#include <vector>

// The style of a paragraph.
enum class THelpParagraph { Plain, Centred, Right, Bullet };

struct THelpRun {
  QString text;
  bool bold = false;
  bool italic = false;
  QString link;               // the link target; empty: no link
  int sizeStep = 0;           // points more (or less) than the body's font
  bool paragraphEnd = false;  // the run ends its paragraph (its text may be empty)
  THelpParagraph paragraph = THelpParagraph::Plain;  // the style of the run's paragraph
};

// The title of a topic, for topic references; empty: the reference shows its number.
using THelpTopicTitle = std::function<QString(int topic)>;

std::vector<THelpRun> RenderHelpMarkup(const QString& markup, const THelpTopicTitle& topicTitle = {});
QString WriteHelpMarkup(const std::vector<THelpRun>& runs);
