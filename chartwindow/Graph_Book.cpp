// The chart window's book commands: Convert to Book (which also edits a book the window
// shows) and the section menu of a book.
#include "chartwindow/Graph.h"

#include "app/Guard.h"
#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "chart/GraphBook.h"
#include "chartwindow/Book.h"
#include "chartwindow/Book_Lists.h"
#include "model/qt/AnsiQString.h"

#include <QAction>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

void TGraphForm::CreateBookActions() {
  ConvertToBook = new QAction(QStringLiteral("Edit Book"), this);
  ConvertToBook->setObjectName(QStringLiteral("ConvertToBook"));
  ConvertToBook->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
  addAction(ConvertToBook);
  connect(ConvertToBook, &QAction::triggered, this, [this] { RunGuarded([this] { ConvertToBookExecute(); }); });
  // The command has a tool button of its own, which the window keeps hidden.
  ToolButton7 = new QToolButton(this);
  ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
  ToolButton7->setDefaultAction(ConvertToBook);
  ToolButton7->hide();
  BookMenu = new QMenu(this);
  BookMenu->setObjectName(QStringLiteral("BookMenu"));
  connect(BookSectionButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { BookSectionButtonClick(); }); });
}

void TGraphForm::ForgetOutputPointers() {
  ForgetReps();
  selection_.ClearSelection();
  if (ContentList) {
    const QSignalBlocker blocker(ContentList);
    ContentList->clear();
  }
}

void TGraphForm::ConvertToBookExecute() {
  if (busy_ || !Output()) return;
  // One composer at a time: the main window's goes, the conversion runs its own.
  Windows().Close(TSingleWindow::BookComposer);
  // Busy for the whole conversion: no painting of a half-made book, no idle counting. The
  // rebuild at the end lowers it.
  busy_ = true;
  try {
    ForgetOutputPointers();
    std::shared_ptr<TGraphOutput> chart = pager_.output;
    std::shared_ptr<TGraphBook> book = std::dynamic_pointer_cast<TGraphBook>(chart);
    chart->hints = nullptr;
    if (!book) {
      TMainForm* main = MainForm();
      book = ConvertChartToBook(chart, main ? &main->LayoutContext() : nullptr);
      pager_.output = book;
    }
    chart.reset();
    {
      TBookForm composer(this);
      composer.convertingWindow = this;
      composer.SetBook(book);
      Windows().Set(TSingleWindow::BookComposer, &composer);
      if (runBookComposer)
        runBookComposer(composer);
      else
        composer.exec();
      // The composer may have freed sections that the window pointed into.
      ForgetOutputPointers();
    }
    pager_.output = ResultOfConversion(book);
    book.reset();
  } catch (...) {
    busy_ = false;
    throw;
  }
  RebuildChart();
  UpdatePanels();
}

void TGraphForm::BookSectionButtonClick() {
  if (busy_) return;
  BookMenu->clear();
  if (auto* book = dynamic_cast<TGraphBook*>(Output())) {
    // Laid out through the book: each section with its page offset and the book's page set-up.
    PrepareAllPages();
    const std::vector<TBookMenuEntry> entries = BookMenuEntries(*book);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      QString caption = AnsiToQString(entries[i].caption);
      caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
      QAction* item = BookMenu->addAction(caption + QLatin1Char('\t') + AnsiToQString(entries[i].pages));
      item->setData(static_cast<int>(i));
      connect(item, &QAction::triggered, this, [this, i] { RunGuarded([this, i] { ShowBookSection(i); }); });
    }
  }
  BookMenu->addSeparator();
  BookMenu->addAction(ConvertToBook);
  BookMenu->popup(BookSectionButton->mapToGlobal(BookSectionButton->rect().bottomLeft()));
}

void TGraphForm::ShowBookSection(std::size_t section) {
  auto* book = dynamic_cast<TGraphBook*>(Output());
  if (busy_ || !book || section >= book->sections.Count()) return;
  SetCurrentPage(SectionFirstPage(*book, section));
}
