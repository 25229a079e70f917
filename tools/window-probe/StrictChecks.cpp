#include "StrictChecks.h"

#include "model/LookupMisses.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include <set>
#include <utility>

namespace {

std::string Name(const QObject* object) {
  std::string name = object->objectName().toStdString();
  if (name.empty()) name = "(unnamed)";
  return name + " " + object->metaObject()->className();
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Shown on the screen: the widget and every parent up to the window are visible.
bool Shown(const QWidget* widget) { return widget->isVisible() && widget->width() > 0 && widget->height() > 0; }

bool PictureOnly(const QAbstractButton* button) {
  if (auto* tool = qobject_cast<const QToolButton*>(button)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return !tool->icon().isNull();
  }
  return button->text().isEmpty() && !button->icon().isNull();
}

// A plain one-line caption wider than the label.
bool LabelTooNarrow(const QLabel* label) {
  if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) return false;
  if (Qt::mightBeRichText(label->text()) || label->text().contains(QLatin1Char('\n'))) return false;
  QString text = label->text();
  text.remove(QLatin1Char('&'));
  const int needed = label->fontMetrics().horizontalAdvance(text);
  return needed > label->contentsRect().width() + 1;
}

bool ButtonTooNarrow(const QAbstractButton* button) {
  if (button->text().isEmpty()) return false;
  if (auto* tool = qobject_cast<const QToolButton*>(button)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return false;
  }
  // A push button drawn by a style sheet (a link of text) is as wide as its sheet's box: its size
  // hint tells.
  if (qobject_cast<const QPushButton*>(button) && !qobject_cast<const QPushButton*>(button)->menu() &&
      button->styleSheet().isEmpty()) {
    // A push button's size hint has the style's least width (80 pixels) for any caption: the
    // caption is cut only when it and the icon need more than the button's inside.
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    int needed = button->fontMetrics().horizontalAdvance(text);
    if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
    QStyleOptionButton option;
    option.initFrom(button);
    needed += button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
              2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    return needed > button->width() + 1;
  }
  return button->sizeHint().width() > button->width() + 1;
}

// Qt's own inner widgets that host the program's widgets: the page stack of a tab widget, the
// inside of a scroll area.
bool HostsProgramWidgets(const QObject* object) {
  const QString name = object->objectName();
  return name == QLatin1String("qt_tabwidget_stackedwidget") || name == QLatin1String("qt_scrollarea_viewport");
}

// A part of a Qt widget itself (the calendar's month menu, a tool bar's extension button): its
// texts and hints are Qt's, not the program's. What Qt hosts for the program (a tab page and
// what is on it) is the program's.
bool QtOwnPart(const QObject* object) {
  for (const QObject* o = object; o; o = o->parent()) {
    if (o != object && HostsProgramWidgets(o)) return false;
    if (o->objectName().startsWith(QLatin1String("qt_"))) return true;
  }
  return false;
}

// The findings in the order found, each once: a control seen on several pages is one finding.
class TFindings {
 public:
  void Add(std::string finding) {
    if (known_.insert(finding).second) list_.push_back(std::move(finding));
  }
  std::vector<std::string>& List() { return list_; }

 private:
  std::set<std::string> known_;
  std::vector<std::string> list_;
};

// The shown buttons, labels and tab bars of the window as it stands.
void CheckShownControls(QWidget* window, TFindings& findings) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!Shown(button) || QtOwnPart(button)) continue;
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
      if (ButtonTooNarrow(button)) findings.Add("cut caption: " + Name(button) + " \"" + Utf8(button->text()) + "\"");
      continue;
    }
    if (qobject_cast<const QTabBar*>(button->parentWidget())) continue;  // the tab bar's own scroll arrows
    if (PictureOnly(button) && button->toolTip().isEmpty()) {
      auto* tool = qobject_cast<QToolButton*>(button);
      if (!tool || !tool->defaultAction() || tool->defaultAction()->statusTip().isEmpty())
        findings.Add("no hint: picture-only button " + Name(button));
    }
    if (ButtonTooNarrow(button)) findings.Add("cut caption: " + Name(button) + " \"" + Utf8(button->text()) + "\"");
  }
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (Shown(label) && !QtOwnPart(label) && LabelTooNarrow(label)) {
      findings.Add("cut caption: " + Name(label) + " \"" + Utf8(label->text()) + "\"");
    }
  }
  for (QTabBar* bar : window->findChildren<QTabBar*>()) {
    if (!Shown(bar) || bar->count() == 0) continue;
    // The laid-out tabs keep their wanted widths; the arrows come when they are wider.
    int needed = 0;
    for (int i = 0; i < bar->count(); ++i) {
      if (bar->isTabVisible(i)) needed += bar->tabRect(i).width();
    }
    QWidget* room = bar->parentWidget() && qobject_cast<QTabWidget*>(bar->parentWidget()) ? bar->parentWidget() : bar;
    if (needed > room->width()) {
      findings.Add("tab bar needs scroll arrows: " + Name(room) + " (" + std::to_string(needed) + " > " +
                   std::to_string(room->width()) + " pixels)");
    }
  }
}

// Lets the shown page lay itself out and fill itself, as it does on the screen.
void SettlePage() {
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
}

// Brings the tab widget itself on the screen: each tab widget around it shows the page that
// holds it.
void ShowTabWidget(QTabWidget* tabs) {
  QWidget* child = tabs;
  for (QWidget* parent = tabs->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
    auto* outer = qobject_cast<QTabWidget*>(parent);
    if (!outer) continue;
    for (int i = 0; i < outer->count(); ++i) {
      if (outer->widget(i) && (outer->widget(i) == child || outer->widget(i)->isAncestorOf(child))) {
        outer->setCurrentIndex(i);
        break;
      }
    }
  }
}

}  // namespace

std::vector<std::string> StrictFindings(QWidget* window) {
  TFindings findings;
  // The menus of the window and their sub-menus fill themselves when they are about to show.
  std::set<QMenu*> built;
  std::vector<QMenu*> pending;
  for (QMenu* menu : window->findChildren<QMenu*>()) {
    if (!QtOwnPart(menu)) pending.push_back(menu);
  }
  while (!pending.empty()) {
    QMenu* menu = pending.back();
    pending.pop_back();
    if (!built.insert(menu).second) continue;
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
      if (action->menu()) pending.push_back(action->menu());
    }
  }
  std::set<const QAction*> seen;
  auto checkAction = [&](const QAction* action, const std::string& in) {
    if (!seen.insert(action).second) return;
    if (action->isSeparator() || action->menu() || !action->isVisible()) return;
    if (action->text().isEmpty() && action->icon().isNull()) return;
    if (action->statusTip().isEmpty()) {
      findings.Add("no hint: action " + Name(action) + " \"" + Utf8(action->text()) + "\"" + in);
    }
  };
  for (QMenu* menu : built) {
    for (QAction* action : menu->actions()) checkAction(action, " in menu " + Name(menu));
  }

  // What the window shows now, then every page of every tab widget in turn, as a user opens it.
  CheckShownControls(window, findings);
  std::vector<std::pair<QPointer<QTabWidget>, int>> shownPages;
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) shownPages.emplace_back(tabs, tabs->currentIndex());
  for (const auto& [tabs, page] : shownPages) {
    if (!tabs || QtOwnPart(tabs)) continue;
    ShowTabWidget(tabs);
    SettlePage();
    if (!tabs || !tabs->isVisible()) continue;
    for (int i = 0; tabs && i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
      tabs->setCurrentIndex(i);
      SettlePage();
      CheckShownControls(window, findings);
    }
  }
  // The window shows the pages it showed before.
  for (const auto& [tabs, page] : shownPages) {
    if (tabs) tabs->setCurrentIndex(page);
  }
  SettlePage();
  for (const TLookupMiss& miss : LookupMisses()) findings.Add("missing " + DescribeLookupMiss(miss));
  return std::move(findings.List());
}
