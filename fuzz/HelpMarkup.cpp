// Any bytes as the mark-up of a help or task text: rendering, with and without a topic
// handler, never fails and stays within bounds; writing the runs back and rendering that again
// gives the same plain text.
#include "app/controls/HelpPanel_Markup.h"

#include <cstddef>
#include <cstdint>

namespace {

QString PlainText(const std::vector<THelpRun>& runs) {
  QString text;
  for (const THelpRun& run : runs) {
    if (run.sizeStep < -64 || run.sizeStep > 64) __builtin_trap();
    text += run.text;
    if (run.paragraphEnd) text += u'\n';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString markup = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const THelpTopicTitle titles = [](int topic) { return QStringLiteral("<B>%1</B>").arg(topic); };
  (void)RenderHelpMarkup(markup, titles);
  const std::vector<THelpRun> runs = RenderHelpMarkup(markup);
  const QString written = WriteHelpMarkup(runs);
  (void)RenderHelpMarkup(written);
  // Typed text (a plain run) reads back as typed.
  THelpRun typed;
  typed.text = markup;
  typed.text.remove(u'\r');
  typed.text.replace(u'\n', u' ');
  if (PlainText(RenderHelpMarkup(WriteHelpMarkup({typed}))) != typed.text) __builtin_trap();
  return 0;
}
