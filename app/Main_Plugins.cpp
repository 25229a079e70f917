// The action plug-ins' commands in the main window: their actions, pictures and menu entries,
// their states (asked in the action update), running them, and the callbacks plug-ins call.
#include "app/Main_Plugins.h"

#include "app/Actions.h"
#include "app/Guard.h"
#include "app/Main.h"
#include "app/Main_Toolbar.h"
#include "app/SetupForm.h"
#include "app/SetupForm_Toolbars.h"
#include "app/controls/ControlPainting.h"
#include "model/TextRoutines.h"
#include "model/qt/AnsiQString.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>

#include <cstring>

namespace {

constexpr std::size_t MaxMenuPartLength = 999;

// A menu without any entry but separators.
bool HasEntries(const QMenu* menu) {
  for (const QAction* item : menu->actions()) {
    if (!item->isSeparator()) return true;
  }
  return false;
}

// The item after `item` in the container, nullptr when it is the last.
QAction* ItemAfter(const QWidget* container, const QAction* item) {
  const QList<QAction*> items = container->actions();
  const qsizetype index = items.indexOf(const_cast<QAction*>(item));
  return index >= 0 && index + 1 < items.size() ? items[index + 1] : nullptr;
}

}  // namespace

bool IsPluginAction(const QAction* action) { return action && action->property(PluginActionProperty).toBool(); }

QImage PluginPicture(const TPluginBitmap& bitmap) {
  QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.height; ++y) {
    std::memcpy(image.scanLine(y), &bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width],
                static_cast<std::size_t>(bitmap.width) * 4);
  }
  return TransparentGlyph(image);
}

QIcon PluginIcon(const TPluginBitmap& small, const std::optional<TPluginBitmap>& large) {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(PluginPicture(small)));
  if (large) icon.addPixmap(QPixmap::fromImage(PluginPicture(*large)));
  return icon;
}

std::vector<AnsiString> SplitMenuPath(AnsiView path) {
  std::vector<AnsiString> parts;
  if (path.empty()) return parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = path.find('|', start);
    const AnsiView part = path.substr(start, bar == AnsiView::npos ? AnsiView::npos : bar - start);
    parts.emplace_back(part.substr(0, MaxMenuPartLength));
    if (bar == AnsiView::npos) break;
    start = bar + 1;
  }
  return parts;
}

bool SameMenuCaption(const QString& caption, AnsiView part) {
  auto clean = [](AnsiView text) {
    AnsiString result;
    for (char c : text) {
      if (c != '&') result += c;
    }
    return UpperCaseText(result);
  };
  return clean(QStringToAnsi(caption)) == clean(part);
}

std::uintptr_t PluginWindowHandle(QWidget* window) {
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
  return static_cast<std::uintptr_t>(window->winId());
}

// ---------------------------------------------------------------------------------------
// The main window's side

QList<QAction*> TMainForm::PluginActions() const {
  QList<QAction*> actions;
  for (QAction* action : ActionList) {
    if (IsPluginAction(action)) actions.append(action);
  }
  return actions;
}

void TMainForm::RemovePluginMenuItems(QWidget* container, QAction* item) {
  if (IsPluginAction(item)) {
    container->removeAction(item);
    return;
  }
  QMenu* menu = item->menu();
  if (!menu) return;
  const QList<QAction*> items = menu->actions();
  for (auto it = items.rbegin(); it != items.rend(); ++it) RemovePluginMenuItems(menu, *it);
  // A menu made for plug-in paths goes with its last entry: an empty menu would stay visible
  // and do nothing.
  if (item->property(PluginMenuProperty).toBool() && !HasEntries(menu)) {
    container->removeAction(item);
    menu->deleteLater();
  }
}

void TMainForm::AddPluginMenuEntry(QAction* action, AnsiView menuPath) {
  const std::vector<AnsiString> parts = SplitMenuPath(menuPath);
  QWidget* container = menuBar();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const bool topLevel = container == menuBar();
    QAction* menuItem = nullptr;
    QAction* command = nullptr;
    for (QAction* item : container->actions()) {
      if (item->isSeparator()) continue;
      const QVariant pathPart = item->property(PluginMenuPartProperty);
      if (!SameMenuCaption(item->text(), parts[i]) &&
          !(pathPart.isValid() && SameMenuCaption(pathPart.toString(), parts[i]))) {
        continue;
      }
      if (item->menu()) {
        menuItem = item;
        break;
      }
      if (!command) command = item;
    }
    // An item of that caption exists already: the command gets no entry of its own.
    if (last && (menuItem || command)) return;
    if (menuItem) {
      container = menuItem->menu();
      continue;
    }
    // Where the new item goes: beside a command of that caption (which does not become a
    // menu), before the Window and Help menus at the top, else at the end.
    QAction* before = nullptr;
    if (command) {
      before = ItemAfter(container, command);
    } else if (topLevel) {
      const QList<QAction*> top = container->actions();
      before = top.size() >= 2 ? top[top.size() - 2] : nullptr;
    }
    if (last) {
      action->setProperty(PluginMenuPartProperty, AnsiToQString(parts[i]));
      container->insertAction(before, action);
      return;
    }
    auto* menu = new QMenu(AnsiToQString(parts[i]), container);
    QAction* item = menu->menuAction();
    item->setProperty(PluginMenuProperty, true);
    item->setVisible(false);
    container->insertAction(before, item);
    container = menu;
  }
}

void TMainForm::LoadActionPlugins() {
  // The toolbar's buttons are noted, so that they can be built again on the new actions.
  std::vector<TBuiltInToolbutton> toolbar;
  const bool rebuildToolbar = ToolBar2 && !ToolbarButtons(ToolBar2).isEmpty();
  if (rebuildToolbar) toolbar = ToolbarEntries(ToolBar2);

  const QList<QAction*> top = menuBar()->actions();
  for (auto it = top.rbegin(); it != top.rend(); ++it) RemovePluginMenuItems(menuBar(), *it);
  for (qsizetype i = ActionList.size() - 1; i >= 0; --i) {
    if (!IsPluginAction(ActionList[i])) continue;
    QAction* action = ActionList.takeAt(i);
    // Freed later: the command that asked for the reload may run from it.
    action->deleteLater();
  }

  // The plug-in pictures are the image lists' tail: the previous ones go first.
  if (pluginImageBase_ < 0) pluginImageBase_ = static_cast<int>(images_.MenuImages.size());
  for (auto* list : {&images_.MenuImages, &images_.MenuImagesDeactivated, &images_.ButtonImages,
                     &images_.ButtonImagesDeactivated}) {
    if (list->size() > static_cast<std::size_t>(pluginImageBase_)) list->resize(static_cast<std::size_t>(pluginImageBase_));
  }

  for (const auto& plugin : PlugIns().Plugins()) {
    auto* actions = dynamic_cast<TZelmActionPlugin*>(plugin.get());
    if (!actions || !actions->Loaded()) continue;
    for (const auto& command : actions->Actions()) {
      auto* action = new QAction(this);
      action->setObjectName(AnsiToQString(command->Name()));
      action->setText(AnsiToQString(command->Caption()));
      action->setProperty(PluginActionProperty, true);
      action->setProperty(ActionImageProperty, -1);
      if (command->bitmap16) {
        const QIcon icon = PluginIcon(*command->bitmap16, command->bitmap24);
        const int image = static_cast<int>(images_.MenuImages.size());
        images_.MenuImages.push_back(icon);
        images_.MenuImagesDeactivated.push_back(icon);
        images_.ButtonImages.push_back(icon);
        images_.ButtonImagesDeactivated.push_back(icon);
        action->setIcon(icon);
        action->setProperty(ActionImageProperty, image);
      }
      QPointer<QAction> guarded(action);
      connect(action, &QAction::triggered, this, [this, guarded] {
        RunGuarded([this, guarded] { PluginActionExecute(guarded.data()); });
      });
      ActionList.append(action);
      AddPluginMenuEntry(action, command->MenuPath());
    }
  }

  if (rebuildToolbar) {
    ClearToolbar(ToolBar2);
    BuildToolbarFromList(toolbar, ToolBar2, ActionList);
  }
  // The toolbar editor's lists show the buttons and commands of now.
  if (TSetupForm* setup = SetupForm(); setup && setup->ToolbarEditor) setup->ToolbarEditor->FillToolbarActions();
  UpdateMenuVisibility();
}

void TMainForm::PluginActionExecute(QAction* action) {
  if (!IsPluginAction(action)) return;
  // Looked up at each call: reading the commands again frees the old command objects.
  TZelmAction* command = PlugIns().FindAction(QStringToAnsi(action->objectName()));
  if (!command) return;
  const std::uintptr_t window = PluginWindowHandle(this);
  command->Execute(window, window);
}

void TMainForm::PluginActionUpdate(QAction* action) {
  if (!IsPluginAction(action)) return;
  TZelmAction* command = PlugIns().FindAction(QStringToAnsi(action->objectName()));
  if (!command) return;
  const bool enabled = command->GetEnabled();
  if (enabled != action->isEnabled()) {
    action->setEnabled(enabled);
    UpdateMenuVisibility();
  }
  const bool visible = command->GetVisible();
  if (visible != action->isVisible()) {
    action->setVisible(visible);
    UpdateMenuVisibility();
  }
}

void TMainForm::UpdatePluginActions() {
  const QList<QAction*> actions = PluginActions();
  for (QAction* action : actions) {
    QPointer<QAction> guarded(action);
    if (guarded) PluginActionUpdate(guarded.data());
  }
}

// ---- The callbacks of the plug-ins (on the program's thread; the list sees to that)

std::filesystem::path TMainForm::CurrentGEDCOMfile() {
  // A new tree's stand-in name is no path a plug-in could read.
  if (CurrentFileName == UnnamedFileName) return {};
  return CurrentFileName;
}

bool TMainForm::RequestSave() {
  bool saved = false;
  RunGuarded([this, &saved] { saved = QuerySave(); });
  return saved;
}

void TMainForm::ReloadActions() {
  RunGuarded([this] {
    PlugIns().RereadActions();
    LoadActionPlugins();
  });
}
