// Opening drawings in the window: drops on the tool bar through Qt's drop path, and the open
// button with its dialog answered by the test (the recording dialogs) or driven on screen.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <QAction>
#include <QToolBar>

#include "FindChild.h"
#include "FileDrop.h"
#include "MainWindow.h"
#include "PlanView.h"
#include "RecordingDialogs.h"
#include "TestDrawing.h"
#include "SpinEdit.h"

using namespace madorin;

namespace {

using madorin::test::child;

using Kind = RecordingDialogs::Kind;

const std::string Refusal = "図面ﾌｧｲﾙ(mzd)をﾄﾞﾛｯﾌﾟして下さい!";
const std::string NotADrawing = "家屋図面(木造)ではありません!";
const std::string Filters = "家屋図面 (*.mzd) (*.mzd);;家屋旧図面 (*.mzo) (*.MZO)";

// The widget Qt hands a drag to when the pointer is over Under: the innermost one that
// accepts drops, never past a window; none when nothing there accepts drops.
QWidget* dropTarget(QWidget* under) {
  QWidget* w = under;
  while (w && !w->isWindow() && !w->acceptDrops())
    w = w->parentWidget();
  return w && w->acceptDrops() ? w : nullptr;
}

// Drags the files, as a file manager does (URLs and the paths as text), onto the widget
// under the pointer; then lets the deferred handler run. False when no step was accepted.
bool dropOn(QWidget* under, const QStringList& paths) {
  QWidget* target = dropTarget(under);
  if (!target)
    return false;
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths)
    urls.append(QUrl::fromLocalFile(path));
  data.setUrls(urls);
  data.setText(paths.join('\n'));
  const QPoint pos = under->mapTo(target, under->rect().center());
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted())
    return false;
  QDragMoveEvent move(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(pos), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QCoreApplication::sendPostedEvents();
  return drop.isAccepted();
}

// Pulls the tool window off its dock by the handle to a point on the screen, as the user does.
void dragHandleTo(QToolBar& bar, QPoint globalTarget) {
  const QPoint handle(3, bar.height() / 2);
  auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    const QPoint local = bar.mapFromGlobal(global);
    QMouseEvent event(type, QPointF(local), QPointF(global), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&bar, &event);
  };
  const QPoint start = bar.mapToGlobal(handle);
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  send(QEvent::MouseMove, start + QPoint(0, 40), Qt::LeftButton);
  send(QEvent::MouseMove, globalTarget, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, globalTarget, Qt::NoButton);
  QCoreApplication::processEvents();
}

int ink(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return count;
}

struct OpeningTest : testing::Test {
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> form;
  PaintCounter paints;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    form = std::make_unique<MainWindow>(dialogs);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    child<PlanView>(form, "planView")->installEventFilter(&paints);
  }
  void TearDown() override { form.reset(); }
  QWidget* field(const char* name) const { return form->findChild<QWidget*>(name); }
  QLabel* label(const char* text) const {
    for (QLabel* l : child<QToolBar>(form, "toolBar")->findChildren<QLabel*>())
      if (l->text() == text)
        return l;
    return nullptr;
  }

  // A copy of a sample drawing under the given name (folders made as needed).
  QString sample(const char* example, const QString& name) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(QString(MADORIN_EXAMPLES) + "/" + example, path)) << example;
    return path;
  }
  QString textFile(const QString& name, const char* text) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << text;
    return path;
  }

  int planInk() const { return ink(child<PlanView>(form, "planView")->buffer().image()); }
  int screenInk() const { return ink(child<PlanView>(form, "planView")->grab().toImage()); }
  std::size_t floor1() const { return form->drawing().Lines1F.size(); }
  std::vector<RecordingDialogs::Box> boxes(Kind kind) const {
    std::vector<RecordingDialogs::Box> out;
    for (const auto& box : dialogs.shown)
      if (box.kind == kind)
        out.push_back(box);
    return out;
  }
};

TEST_F(OpeningTest, TheToolBarIsTakenOverAndNothingElse) {
  EXPECT_EQ(child<FileDrop>(form, "fileDrop")->dropControl(), child<QToolBar>(form, "toolBar"));
  EXPECT_TRUE(child<FileDrop>(form, "fileDrop")->enableDrop());
  EXPECT_EQ(dropTarget(child<PlanView>(form, "planView")), nullptr); // the plan area takes no drop
  EXPECT_FALSE(dropOn(child<PlanView>(form, "planView"), {sample("house.mzd", "house.mzd")}));
  EXPECT_EQ(floor1(), 0u);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Each layout, dropped on each kind of place on the tool bar: its bare face, a label, a spin
// edit's field and the zoom field (which must not take the path as text).
TEST_F(OpeningTest, ADroppedDrawingLoadsAndShows) {
  struct Case {
    const char* example;
    std::function<QWidget*(OpeningTest&)> place;
  };
  const std::vector<Case> cases = {
      {"house.mzd",       [](OpeningTest& t) -> QWidget* { return child<QToolBar>(t.form, "toolBar"); }},
      {"house-short.mzd", [](OpeningTest& t) -> QWidget* { return t.label("zoom"); }},
      {"house-comma.mzd", [](OpeningTest& t) -> QWidget* { return child<SpinEdit>(t.form, "shiftYEdit")->lineEdit(); }},
      {"house.mzd",       [](OpeningTest& t) -> QWidget* { return child<QLineEdit>(t.form, "zoomEdit"); }},
  };
  for (const Case& c : cases) {
    paints.count = 0;
    const QString path = sample(c.example, QString("plans/") + c.example);
    ASSERT_TRUE(dropOn(c.place(*this), {path})) << c.example;
    EXPECT_GT(floor1(), 0u) << c.example;
    EXPECT_GT(paints.count, 0) << c.example;
    EXPECT_GT(planInk(), 0) << c.example;
    EXPECT_GT(screenInk(), 0) << c.example;
  }
  EXPECT_EQ(child<QLineEdit>(form, "zoomEdit")->text(), "0.3");
  EXPECT_EQ(child<SpinEdit>(form, "shiftYEdit")->value(), 150);
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("house.mzd - ﾌﾟﾚﾋﾞｭｰ"));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OpeningTest, OnlyTheFirstOfSeveralFilesCounts) {
  const QString drawing1 = sample("house.mzd", "a/house.mzd");
  const QString text = textFile("b/notes.mzd", "no drawing\r\n");
  ASSERT_TRUE(dropOn(child<QToolBar>(form, "toolBar"), {drawing1, text, dir.filePath("c.txt")}));
  EXPECT_EQ(child<FileDrop>(form, "fileDrop")->fileCount(), 3);
  EXPECT_GT(floor1(), 0u);
  EXPECT_TRUE(dialogs.shown.empty()); // the second, no drawing, was never read

  // A refused first name is the end of it, even with a drawing behind it.
  const std::size_t before = floor1();
  paints.count = 0;
  ASSERT_TRUE(dropOn(child<QToolBar>(form, "toolBar"), {dir.filePath("a/house.MZD"), drawing1}));
  ASSERT_EQ(boxes(Kind::Message).size(), 1u);
  EXPECT_EQ(boxes(Kind::Message)[0].text, Refusal);
  EXPECT_EQ(floor1(), before);
  EXPECT_EQ(paints.count, 0); // no redraw
}

// Case matters and the whole path counts: capitals and the older extension are refused while
// a folder with the letters lets anything through to the loader.
TEST_F(OpeningTest, TheMaskDecidesOnTheNameAsItCame) {
  ASSERT_TRUE(dropOn(child<QToolBar>(form, "toolBar"), {sample("house.mzd", "house.mzd")}));
  const std::size_t loaded = floor1();
  const int shown = planInk();
  ASSERT_GT(loaded, 0u);

  for (const char* name : {"HOUSE.MZD", "house.Mzd", "house.mzo", "house.MZO"}) {
    dialogs.shown.clear();
    ASSERT_TRUE(dropOn(child<QToolBar>(form, "toolBar"), {sample("house.mzd", name)})) << name;
    ASSERT_EQ(dialogs.shown.size(), 1u) << name;
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Message);
    EXPECT_EQ(dialogs.shown[0].text, Refusal);
    EXPECT_NE(dialogs.shown[0].detail.find(name), std::string::npos) << dialogs.shown[0].detail;
    EXPECT_EQ(floor1(), loaded) << name;
    EXPECT_EQ(planInk(), shown) << name;
  }

  // Passed by its folder, refused by the loader; the shown drawing stays, and the box names
  // the file.
  dialogs.shown.clear();
  const QString notAPlan = textFile("mzd-plans/readme.txt", "hello\r\n");
  ASSERT_TRUE(dropOn(child<QLineEdit>(form, "zoomEdit"), {notAPlan}));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, Kind::Message);
  EXPECT_EQ(dialogs.shown[0].text, NotADrawing);
  EXPECT_NE(dialogs.shown[0].detail.find(QFile::encodeName(notAPlan).toStdString()), std::string::npos)
      << dialogs.shown[0].detail;
  EXPECT_EQ(floor1(), loaded);
  EXPECT_EQ(planInk(), shown);
}

// Blanks at the ends of a dropped name are not part of the file's name.
TEST_F(OpeningTest, BlanksAtTheEndsAreTrimmedForTheLoad) {
  const QString path = sample("house.mzd", "house.mzd");
  ASSERT_TRUE(dropOn(child<QToolBar>(form, "toolBar"), {path + " \t "}));
  EXPECT_EQ(child<FileDrop>(form, "fileDrop")->files()[0], QFile::encodeName(path).toStdString() + " \t ");
  EXPECT_GT(floor1(), 0u);
  EXPECT_TRUE(dialogs.shown.empty());
}

// The error box; the plan keeps its old picture because the redraw is skipped.
TEST_F(OpeningTest, ALoadErrorGoesToTheErrorBoxWithoutRedraw) {
  ASSERT_TRUE(dropOn(child<QToolBar>(form, "toolBar"), {sample("house.mzd", "house.mzd")}));
  const int shown = planInk();
  paints.count = 0;
  ASSERT_TRUE(dropOn(child<QToolBar>(form, "toolBar"), {dir.filePath("gone.mzd")}));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, Kind::Error);
  EXPECT_EQ(dialogs.shown[0].text, "ファイルが見つかりません.");
  EXPECT_NE(dialogs.shown[0].detail.find("gone.mzd"), std::string::npos);
  EXPECT_NE(dialogs.shown[0].detail.find("ファイルがありません。"), std::string::npos);
  EXPECT_GT(floor1(), 0u);       // a file that cannot be opened costs nothing shown
  EXPECT_EQ(paints.count, 0);    // and nothing redrew
  EXPECT_EQ(planInk(), shown);
  EXPECT_EQ(child<FileDrop>(form, "fileDrop")->fileCount(), 1);
}

TEST_F(OpeningTest, AFloatedAndDockedAgainToolBarStillTakesDrops) {
  QToolBar& bar = *child<QToolBar>(form, "toolBar");
  dragHandleTo(bar, form->mapToGlobal(QPoint(form->width() + 300, -200)));
  ASSERT_TRUE(bar.isFloating());
  ASSERT_TRUE(dropOn(child<QLineEdit>(form, "zoomEdit"), {sample("house.mzd", "float/house.mzd")}));
  EXPECT_GT(floor1(), 0u);
  EXPECT_EQ(child<QLineEdit>(form, "zoomEdit")->text(), "0.3");

  form->addToolBar(Qt::BottomToolBarArea, &bar); // docked again
  bar.show();
  ASSERT_FALSE(bar.isFloating());
  ASSERT_EQ(form->toolBarArea(&bar), Qt::BottomToolBarArea);
  paints.count = 0;
  ASSERT_TRUE(dropOn(label("x"), {sample("house-comma.mzd", "docked/house-comma.mzd")}));
  EXPECT_GT(paints.count, 0);
  EXPECT_GT(planInk(), 0);
  EXPECT_FALSE(dropOn(child<PlanView>(form, "planView"), {sample("house.mzd", "house.mzd")}));
  EXPECT_TRUE(dialogs.shown.empty());
}

// The open button, the dialog answered by the test: OK on each layout and on the older
// extension loads and redraws; the dialog starts on the last choice; cancel changes nothing.
TEST_F(OpeningTest, TheOpenButtonLoadsWhatTheDialogChose) {
  struct Case {
    const char* example;
    const char* name;
    int entry;
  };
  const std::vector<Case> cases = {
      {"house.mzd",       "house.mzd",       0},
      {"house-short.mzd", "house-short.mzd", 0},
      {"house-comma.mzd", "house-comma.mzd", 0},
      {"house.mzd",       "OLD.MZO",         1},
  };
  QString lastName;
  QString lastEntry = QString::fromUtf8("家屋図面 (*.mzd) (*.mzd)");
  for (const Case& c : cases) {
    const QString path = sample(c.example, c.name);
    dialogs.openAnswer = [&](const QStringList& filters, QString& selected, const QString& start) {
      EXPECT_EQ(filters.join(";;").toStdString(), ::Filters);
      EXPECT_EQ(start, lastName); // starts where the last showing ended
      EXPECT_EQ(selected, lastEntry);
      selected = filters[c.entry];
      return path;
    };
    paints.count = 0;
    // On the button's own part, left of the arrow of its recent-drawings menu.
    QTest::mouseClick(child<QToolBar>(form, "toolBar")->widgetForAction(child<QAction>(form, "openAction")),
                      Qt::LeftButton, {}, QPoint(4, 11));
    EXPECT_GT(floor1(), 0u) << c.name;
    EXPECT_GT(paints.count, 0) << c.name;
    EXPECT_GT(planInk(), 0) << c.name;
    lastName = path;
    lastEntry = QString::fromStdString(::Filters).split(";;")[c.entry];
  }
  EXPECT_EQ(boxes(Kind::Open).size(), cases.size());
  EXPECT_EQ(boxes(Kind::Message).size() + boxes(Kind::Error).size(), 0u);

  dialogs.openAnswer = nullptr; // cancel
  paints.count = 0;
  const std::size_t before = floor1();
  child<QAction>(form, "openAction")->trigger();
  EXPECT_EQ(floor1(), before);
  EXPECT_EQ(paints.count, 0); // no redraw either
}

// Qt's dialog itself, driven on screen: the entries read as described, each lists its
// extension in either case, and the next showing starts on the entry and file chosen last.
struct OpenDialogOnScreen : testing::Test {
  QtDialogs qt{"madorin"};
  QTemporaryDir dir;
  const QStringList entries = QString::fromStdString(Filters).split(";;");
  QString selected = entries.first();
  QString chosen;

  // Runs Act on the dialog once it shows, then returns whether a file was chosen.
  bool Run(const QString& start, const std::function<void(QFileDialog&)>& act) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!box || acted)
        return;
      acted = true;
      poll.stop();
      act(*box);
    });
    poll.start();
    const QString answer = qt.chooseFileToOpen(entries, selected, start);
    EXPECT_TRUE(acted);
    if (!answer.isEmpty())
      chosen = answer;
    return !answer.isEmpty();
  }

  // The names the dialog lists under its current entry, sorted and joined by spaces. The
  // folder is read in the background: wait (up to 2 s) for the list to become Expected.
  static std::string listed(QFileDialog& box, const std::string& expected) {
    std::string names;
    for (int attempt = 0; attempt < 200 && names != expected; ++attempt) {
      QTest::qWait(10);
      auto* view = box.findChild<QAbstractItemView*>("listView");
      if (!view || !view->model())
        continue;
      QStringList list;
      const QModelIndex root = view->rootIndex();
      for (int row = 0; row < view->model()->rowCount(root); ++row)
        list.append(view->model()->index(row, 0, root).data().toString());
      list.sort();
      names = list.join(' ').toStdString();
    }
    return names;
  }

  static void choose(QFileDialog& box, const QString& name) {
    auto* edit = box.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
  }
};

TEST_F(OpenDialogOnScreen, EntriesListBothCasesAndTheLastChoiceIsKept) {
  for (const char* name : {"a.mzd", "B.MZD", "c.mzo", "D.MZO", "e.txt"})
    std::ofstream(QFile::encodeName(dir.filePath(name)).toStdString()) << "x";
  ASSERT_TRUE(Run(dir.filePath("a.mzd"), [&](QFileDialog& Box) {
    auto* Types = Box.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(Types, nullptr);
    ASSERT_EQ(Types->count(), 2);
    EXPECT_EQ(Types->itemText(0), QString::fromUtf8("家屋図面 (*.mzd)"));
    EXPECT_EQ(Types->itemText(1), QString::fromUtf8("家屋旧図面 (*.mzo)"));
    EXPECT_EQ(Types->currentIndex(), 0);
    EXPECT_EQ(listed(Box, "B.MZD a.mzd"), "B.MZD a.mzd");
    Types->setCurrentIndex(1);
    Types->activated(1);
    EXPECT_EQ(listed(Box, "D.MZO c.mzo"), "D.MZO c.mzo");
    choose(Box, "c.mzo");
  }));
  EXPECT_EQ(chosen, dir.filePath("c.mzo"));
  EXPECT_EQ(selected, entries[1]);

  // Cancel: the dialog showed the last choice, and keeps it.
  EXPECT_FALSE(Run(chosen, [&](QFileDialog& Box) {
    auto* Types = Box.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(Types, nullptr);
    EXPECT_EQ(Types->currentIndex(), 1);
    EXPECT_EQ(Box.findChild<QLineEdit*>("fileNameEdit")->text(), "c.mzo");
    EXPECT_EQ(QDir(Box.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    Box.reject();
  }));
  EXPECT_EQ(chosen, dir.filePath("c.mzo"));
  EXPECT_EQ(selected, entries[1]);
}

} // namespace
