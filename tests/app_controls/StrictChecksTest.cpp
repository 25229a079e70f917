// window-probe's strict check sees what a user sees: the buttons on every page of a tab widget
// and inside a scroll area, not only those of the page shown first.
#include "tools/window-probe/StrictChecks.h"

#include "ControlsTestSupport.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

QToolButton* PictureButton(QWidget* parent, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  QPixmap picture(16, 16);
  picture.fill(Qt::darkGreen);
  button->setIcon(QIcon(picture));
  return button;
}

bool Finds(const std::vector<std::string>& findings, const std::string& text) {
  return std::any_of(findings.begin(), findings.end(),
                     [&](const std::string& finding) { return finding.find(text) != std::string::npos; });
}

}  // namespace

TEST(StrictChecks, SeeButtonsOnEveryTabPageAndInScrollAreas) {
  ControlsTestApp();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* tabs = new QTabWidget(&window);
  layout->addWidget(tabs);
  auto* first = new QWidget;
  new QHBoxLayout(first);
  first->layout()->addWidget(PictureButton(first, "OnTheFirstPage"));
  tabs->addTab(first, QStringLiteral("First"));
  auto* second = new QWidget;
  new QHBoxLayout(second);
  QToolButton* hidden = PictureButton(second, "OnTheSecondPage");
  second->layout()->addWidget(hidden);
  // A tab widget on the second page: its second page too.
  auto* inner = new QTabWidget(second);
  second->layout()->addWidget(inner);
  inner->addTab(new QWidget, QStringLiteral("Inner one"));
  auto* innerSecond = new QWidget;
  new QHBoxLayout(innerSecond);
  QToolButton* deep = PictureButton(innerSecond, "OnTheInnerSecondPage");
  innerSecond->layout()->addWidget(deep);
  inner->addTab(innerSecond, QStringLiteral("Inner two"));
  tabs->addTab(second, QStringLiteral("Second"));
  auto* scroll = new QScrollArea(&window);
  auto* scrolled = new QWidget;
  new QHBoxLayout(scrolled);
  QToolButton* inScroll = PictureButton(scrolled, "InTheScrollArea");
  scrolled->layout()->addWidget(inScroll);
  scroll->setWidget(scrolled);
  layout->addWidget(scroll);
  window.resize(400, 300);
  window.show();
  QApplication::processEvents();

  std::vector<std::string> findings = StrictFindings(&window);
  for (const char* name : {"OnTheFirstPage", "OnTheSecondPage", "OnTheInnerSecondPage", "InTheScrollArea"})
    EXPECT_TRUE(Finds(findings, std::string("no hint: picture-only button ") + name)) << name;
  // Each is found once, and the pages shown before stay shown.
  EXPECT_EQ(std::count_if(findings.begin(), findings.end(),
                          [](const std::string& f) { return f.find("OnTheSecondPage") != std::string::npos; }),
            1);
  EXPECT_EQ(tabs->currentIndex(), 0);

  // With hints the window is clean.
  for (QToolButton* button : window.findChildren<QToolButton*>()) {
    if (!button->icon().isNull()) button->setToolTip(QStringLiteral("does something"));
  }
  findings = StrictFindings(&window);
  EXPECT_FALSE(Finds(findings, "no hint")) << (findings.empty() ? std::string() : findings.front());
}
