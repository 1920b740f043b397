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

namespace {

using madorin::test::child;

using TKind = TRecordingDialogs::TKind;

const std::string Refusal = "図面ﾌｧｲﾙ(mzd)をﾄﾞﾛｯﾌﾟして下さい!";
const std::string NotADrawing = "家屋図面(木造)ではありません!";
const std::string Filters = "家屋図面 (*.mzd) (*.mzd);;家屋旧図面 (*.mzo) (*.MZO)";

// The widget Qt hands a drag to when the pointer is over Under: the innermost one that
// accepts drops, never past a window; none when nothing there accepts drops.
QWidget* DropTarget(QWidget* Under) {
  QWidget* W = Under;
  while (W && !W->isWindow() && !W->acceptDrops())
    W = W->parentWidget();
  return W && W->acceptDrops() ? W : nullptr;
}

// Drags the files, as a file manager does (URLs and the paths as text), onto the widget
// under the pointer; then lets the deferred handler run. False when no step was accepted.
bool DropOn(QWidget* Under, const QStringList& Paths) {
  QWidget* Target = DropTarget(Under);
  if (!Target)
    return false;
  QMimeData Data;
  QList<QUrl> Urls;
  for (const QString& Path : Paths)
    Urls.append(QUrl::fromLocalFile(Path));
  Data.setUrls(Urls);
  Data.setText(Paths.join('\n'));
  const QPoint Pos = Under->mapTo(Target, Under->rect().center());
  const Qt::DropActions Actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent Enter(Pos, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &Enter);
  if (!Enter.isAccepted())
    return false;
  QDragMoveEvent Move(Pos, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &Move);
  QDropEvent Drop(QPointF(Pos), Actions, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &Drop);
  QCoreApplication::sendPostedEvents();
  return Drop.isAccepted();
}

// Pulls the tool window off its dock by the handle to a point on the screen, as the user does.
void DragHandleTo(QToolBar& Bar, QPoint GlobalTarget) {
  const QPoint Handle(3, Bar.height() / 2);
  auto Send = [&](QEvent::Type Type, QPoint Global, Qt::MouseButtons Buttons) {
    const QPoint Local = Bar.mapFromGlobal(Global);
    QMouseEvent Event(Type, QPointF(Local), QPointF(Global), Qt::LeftButton, Buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&Bar, &Event);
  };
  const QPoint Start = Bar.mapToGlobal(Handle);
  Send(QEvent::MouseButtonPress, Start, Qt::LeftButton);
  Send(QEvent::MouseMove, Start + QPoint(0, 40), Qt::LeftButton);
  Send(QEvent::MouseMove, GlobalTarget, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, GlobalTarget, Qt::NoButton);
  QCoreApplication::processEvents();
}

int Ink(const QImage& Image) {
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      Count += (Image.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF;
  return Count;
}

struct OpeningTest : testing::Test {
  TRecordingDialogs Dialogs;
  QTemporaryDir Dir;
  std::unique_ptr<MainWindow> Form;
  TPaintCounter Paints;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Form = std::make_unique<MainWindow>(Dialogs);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    child<PlanView>(Form, "planView")->installEventFilter(&Paints);
  }
  void TearDown() override { Form.reset(); }
  QWidget* Field(const char* Name) const { return Form->findChild<QWidget*>(Name); }
  QLabel* Label(const char* Text) const {
    for (QLabel* L : child<QToolBar>(Form, "toolBar")->findChildren<QLabel*>())
      if (L->text() == Text)
        return L;
    return nullptr;
  }

  // A copy of a sample drawing under the given name (folders made as needed).
  QString Sample(const char* Example, const QString& Name) {
    const QString Path = Dir.filePath(Name);
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile::remove(Path);
    EXPECT_TRUE(QFile::copy(QString(MADORIN_EXAMPLES) + "/" + Example, Path)) << Example;
    return Path;
  }
  QString TextFile(const QString& Name, const char* Text) {
    const QString Path = Dir.filePath(Name);
    QDir().mkpath(QFileInfo(Path).absolutePath());
    std::ofstream(QFile::encodeName(Path).toStdString(), std::ios::binary) << Text;
    return Path;
  }

  int PlanInk() const { return Ink(child<PlanView>(Form, "planView")->buffer().Image()); }
  int ScreenInk() const { return Ink(child<PlanView>(Form, "planView")->grab().toImage()); }
  std::size_t Floor1() const { return Form->drawing().Lines1F.size(); }
  std::vector<TRecordingDialogs::TBox> Boxes(TKind Kind) const {
    std::vector<TRecordingDialogs::TBox> Out;
    for (const auto& Box : Dialogs.Shown)
      if (Box.Kind == Kind)
        Out.push_back(Box);
    return Out;
  }
};

TEST_F(OpeningTest, TheToolBarIsTakenOverAndNothingElse) {
  EXPECT_EQ(child<TFileDrop>(Form, "fileDrop")->DropControl(), child<QToolBar>(Form, "toolBar"));
  EXPECT_TRUE(child<TFileDrop>(Form, "fileDrop")->EnableDrop());
  EXPECT_EQ(DropTarget(child<PlanView>(Form, "planView")), nullptr); // the plan area takes no drop
  EXPECT_FALSE(DropOn(child<PlanView>(Form, "planView"), {Sample("house.mzd", "house.mzd")}));
  EXPECT_EQ(Floor1(), 0u);
  EXPECT_TRUE(Dialogs.Shown.empty());
}

// Each layout, dropped on each kind of place on the tool bar: its bare face, a label, a spin
// edit's field and the zoom field (which must not take the path as text).
TEST_F(OpeningTest, ADroppedDrawingLoadsAndShows) {
  struct TCase {
    const char* Example;
    std::function<QWidget*(OpeningTest&)> Place;
  };
  const std::vector<TCase> Cases = {
      {"house.mzd",       [](OpeningTest& T) -> QWidget* { return child<QToolBar>(T.Form, "toolBar"); }},
      {"house-short.mzd", [](OpeningTest& T) -> QWidget* { return T.Label("zoom"); }},
      {"house-comma.mzd", [](OpeningTest& T) -> QWidget* { return child<TSpinEdit>(T.Form, "shiftYEdit")->lineEdit(); }},
      {"house.mzd",       [](OpeningTest& T) -> QWidget* { return child<QLineEdit>(T.Form, "zoomEdit"); }},
  };
  for (const TCase& C : Cases) {
    Paints.Count = 0;
    const QString Path = Sample(C.Example, QString("plans/") + C.Example);
    ASSERT_TRUE(DropOn(C.Place(*this), {Path})) << C.Example;
    EXPECT_GT(Floor1(), 0u) << C.Example;
    EXPECT_GT(Paints.Count, 0) << C.Example;
    EXPECT_GT(PlanInk(), 0) << C.Example;
    EXPECT_GT(ScreenInk(), 0) << C.Example;
  }
  EXPECT_EQ(child<QLineEdit>(Form, "zoomEdit")->text(), "0.3");
  EXPECT_EQ(child<TSpinEdit>(Form, "shiftYEdit")->value(), 150);
  EXPECT_EQ(Form->windowTitle(), QString::fromUtf8("house.mzd - ﾌﾟﾚﾋﾞｭｰ"));
  EXPECT_TRUE(Dialogs.Shown.empty());
}

TEST_F(OpeningTest, OnlyTheFirstOfSeveralFilesCounts) {
  const QString Drawing1 = Sample("house.mzd", "a/house.mzd");
  const QString Text = TextFile("b/notes.mzd", "no drawing\r\n");
  ASSERT_TRUE(DropOn(child<QToolBar>(Form, "toolBar"), {Drawing1, Text, Dir.filePath("c.txt")}));
  EXPECT_EQ(child<TFileDrop>(Form, "fileDrop")->FileCount(), 3);
  EXPECT_GT(Floor1(), 0u);
  EXPECT_TRUE(Dialogs.Shown.empty()); // the second, no drawing, was never read

  // A refused first name is the end of it, even with a drawing behind it.
  const std::size_t Before = Floor1();
  Paints.Count = 0;
  ASSERT_TRUE(DropOn(child<QToolBar>(Form, "toolBar"), {Dir.filePath("a/house.MZD"), Drawing1}));
  ASSERT_EQ(Boxes(TKind::Message).size(), 1u);
  EXPECT_EQ(Boxes(TKind::Message)[0].Text, Refusal);
  EXPECT_EQ(Floor1(), Before);
  EXPECT_EQ(Paints.Count, 0); // no redraw
}

// Case matters and the whole path counts: capitals and the older extension are refused while
// a folder with the letters lets anything through to the loader.
TEST_F(OpeningTest, TheMaskDecidesOnTheNameAsItCame) {
  ASSERT_TRUE(DropOn(child<QToolBar>(Form, "toolBar"), {Sample("house.mzd", "house.mzd")}));
  const std::size_t Loaded = Floor1();
  const int Shown = PlanInk();
  ASSERT_GT(Loaded, 0u);

  for (const char* Name : {"HOUSE.MZD", "house.Mzd", "house.mzo", "house.MZO"}) {
    Dialogs.Shown.clear();
    ASSERT_TRUE(DropOn(child<QToolBar>(Form, "toolBar"), {Sample("house.mzd", Name)})) << Name;
    ASSERT_EQ(Dialogs.Shown.size(), 1u) << Name;
    EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Message);
    EXPECT_EQ(Dialogs.Shown[0].Text, Refusal);
    EXPECT_NE(Dialogs.Shown[0].Detail.find(Name), std::string::npos) << Dialogs.Shown[0].Detail;
    EXPECT_EQ(Floor1(), Loaded) << Name;
    EXPECT_EQ(PlanInk(), Shown) << Name;
  }

  // Passed by its folder, refused by the loader; the shown drawing stays, and the box names
  // the file.
  Dialogs.Shown.clear();
  const QString NotAPlan = TextFile("mzd-plans/readme.txt", "hello\r\n");
  ASSERT_TRUE(DropOn(child<QLineEdit>(Form, "zoomEdit"), {NotAPlan}));
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Message);
  EXPECT_EQ(Dialogs.Shown[0].Text, NotADrawing);
  EXPECT_NE(Dialogs.Shown[0].Detail.find(QFile::encodeName(NotAPlan).toStdString()), std::string::npos)
      << Dialogs.Shown[0].Detail;
  EXPECT_EQ(Floor1(), Loaded);
  EXPECT_EQ(PlanInk(), Shown);
}

// Blanks at the ends of a dropped name are not part of the file's name.
TEST_F(OpeningTest, BlanksAtTheEndsAreTrimmedForTheLoad) {
  const QString Path = Sample("house.mzd", "house.mzd");
  ASSERT_TRUE(DropOn(child<QToolBar>(Form, "toolBar"), {Path + " \t "}));
  EXPECT_EQ(child<TFileDrop>(Form, "fileDrop")->Files()[0], QFile::encodeName(Path).toStdString() + " \t ");
  EXPECT_GT(Floor1(), 0u);
  EXPECT_TRUE(Dialogs.Shown.empty());
}

// The error box; the plan keeps its old picture because the redraw is skipped.
TEST_F(OpeningTest, ALoadErrorGoesToTheErrorBoxWithoutRedraw) {
  ASSERT_TRUE(DropOn(child<QToolBar>(Form, "toolBar"), {Sample("house.mzd", "house.mzd")}));
  const int Shown = PlanInk();
  Paints.Count = 0;
  ASSERT_TRUE(DropOn(child<QToolBar>(Form, "toolBar"), {Dir.filePath("gone.mzd")}));
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Error);
  EXPECT_EQ(Dialogs.Shown[0].Text, "ファイルが見つかりません.");
  EXPECT_NE(Dialogs.Shown[0].Detail.find("gone.mzd"), std::string::npos);
  EXPECT_NE(Dialogs.Shown[0].Detail.find("ファイルがありません。"), std::string::npos);
  EXPECT_GT(Floor1(), 0u);       // a file that cannot be opened costs nothing shown
  EXPECT_EQ(Paints.Count, 0);    // and nothing redrew
  EXPECT_EQ(PlanInk(), Shown);
  EXPECT_EQ(child<TFileDrop>(Form, "fileDrop")->FileCount(), 1);
}

TEST_F(OpeningTest, AFloatedAndDockedAgainToolBarStillTakesDrops) {
  QToolBar& Bar = *child<QToolBar>(Form, "toolBar");
  DragHandleTo(Bar, Form->mapToGlobal(QPoint(Form->width() + 300, -200)));
  ASSERT_TRUE(Bar.isFloating());
  ASSERT_TRUE(DropOn(child<QLineEdit>(Form, "zoomEdit"), {Sample("house.mzd", "float/house.mzd")}));
  EXPECT_GT(Floor1(), 0u);
  EXPECT_EQ(child<QLineEdit>(Form, "zoomEdit")->text(), "0.3");

  Form->addToolBar(Qt::BottomToolBarArea, &Bar); // docked again
  Bar.show();
  ASSERT_FALSE(Bar.isFloating());
  ASSERT_EQ(Form->toolBarArea(&Bar), Qt::BottomToolBarArea);
  Paints.Count = 0;
  ASSERT_TRUE(DropOn(Label("x"), {Sample("house-comma.mzd", "docked/house-comma.mzd")}));
  EXPECT_GT(Paints.Count, 0);
  EXPECT_GT(PlanInk(), 0);
  EXPECT_FALSE(DropOn(child<PlanView>(Form, "planView"), {Sample("house.mzd", "house.mzd")}));
  EXPECT_TRUE(Dialogs.Shown.empty());
}

// The open button, the dialog answered by the test: OK on each layout and on the older
// extension loads and redraws; the dialog starts on the last choice; cancel changes nothing.
TEST_F(OpeningTest, TheOpenButtonLoadsWhatTheDialogChose) {
  struct TCase {
    const char* Example;
    const char* Name;
    int Entry;
  };
  const std::vector<TCase> Cases = {
      {"house.mzd",       "house.mzd",       0},
      {"house-short.mzd", "house-short.mzd", 0},
      {"house-comma.mzd", "house-comma.mzd", 0},
      {"house.mzd",       "OLD.MZO",         1},
  };
  QString LastName;
  QString LastEntry = QString::fromUtf8("家屋図面 (*.mzd) (*.mzd)");
  for (const TCase& C : Cases) {
    const QString Path = Sample(C.Example, C.Name);
    Dialogs.OpenAnswer = [&](const QStringList& Filters, QString& Selected, const QString& Start) {
      EXPECT_EQ(Filters.join(";;").toStdString(), ::Filters);
      EXPECT_EQ(Start, LastName); // starts where the last showing ended
      EXPECT_EQ(Selected, LastEntry);
      Selected = Filters[C.Entry];
      return Path;
    };
    Paints.Count = 0;
    // On the button's own part, left of the arrow of its recent-drawings menu.
    QTest::mouseClick(child<QToolBar>(Form, "toolBar")->widgetForAction(child<QAction>(Form, "openAction")),
                      Qt::LeftButton, {}, QPoint(4, 11));
    EXPECT_GT(Floor1(), 0u) << C.Name;
    EXPECT_GT(Paints.Count, 0) << C.Name;
    EXPECT_GT(PlanInk(), 0) << C.Name;
    LastName = Path;
    LastEntry = QString::fromStdString(::Filters).split(";;")[C.Entry];
  }
  EXPECT_EQ(Boxes(TKind::Open).size(), Cases.size());
  EXPECT_EQ(Boxes(TKind::Message).size() + Boxes(TKind::Error).size(), 0u);

  Dialogs.OpenAnswer = nullptr; // cancel
  Paints.Count = 0;
  const std::size_t Before = Floor1();
  child<QAction>(Form, "openAction")->trigger();
  EXPECT_EQ(Floor1(), Before);
  EXPECT_EQ(Paints.Count, 0); // no redraw either
}

// Qt's dialog itself, driven on screen: the entries read as described, each lists its
// extension in either case, and the next showing starts on the entry and file chosen last.
struct OpenDialogOnScreen : testing::Test {
  TQtDialogs Qt{"madorin"};
  QTemporaryDir Dir;
  const QStringList Entries = QString::fromStdString(Filters).split(";;");
  QString Selected = Entries.first();
  QString Chosen;

  // Runs Act on the dialog once it shows, then returns whether a file was chosen.
  bool Run(const QString& Start, const std::function<void(QFileDialog&)>& Act) {
    bool Acted = false;
    QTimer Poll;
    Poll.setInterval(10);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
      auto* Box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!Box || Acted)
        return;
      Acted = true;
      Poll.stop();
      Act(*Box);
    });
    Poll.start();
    const QString Answer = Qt.ChooseFileToOpen(Entries, Selected, Start);
    EXPECT_TRUE(Acted);
    if (!Answer.isEmpty())
      Chosen = Answer;
    return !Answer.isEmpty();
  }

  // The names the dialog lists under its current entry, sorted and joined by spaces. The
  // folder is read in the background: wait (up to 2 s) for the list to become Expected.
  static std::string Listed(QFileDialog& Box, const std::string& Expected) {
    std::string Names;
    for (int Try = 0; Try < 200 && Names != Expected; ++Try) {
      QTest::qWait(10);
      auto* View = Box.findChild<QAbstractItemView*>("listView");
      if (!View || !View->model())
        continue;
      QStringList List;
      const QModelIndex Root = View->rootIndex();
      for (int Row = 0; Row < View->model()->rowCount(Root); ++Row)
        List.append(View->model()->index(Row, 0, Root).data().toString());
      List.sort();
      Names = List.join(' ').toStdString();
    }
    return Names;
  }

  static void Choose(QFileDialog& Box, const QString& Name) {
    auto* Edit = Box.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(Edit, nullptr);
    Edit->setText(Name);
    QTest::keyClick(Edit, Qt::Key_Return);
  }
};

TEST_F(OpenDialogOnScreen, EntriesListBothCasesAndTheLastChoiceIsKept) {
  for (const char* Name : {"a.mzd", "B.MZD", "c.mzo", "D.MZO", "e.txt"})
    std::ofstream(QFile::encodeName(Dir.filePath(Name)).toStdString()) << "x";
  ASSERT_TRUE(Run(Dir.filePath("a.mzd"), [&](QFileDialog& Box) {
    auto* Types = Box.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(Types, nullptr);
    ASSERT_EQ(Types->count(), 2);
    EXPECT_EQ(Types->itemText(0), QString::fromUtf8("家屋図面 (*.mzd)"));
    EXPECT_EQ(Types->itemText(1), QString::fromUtf8("家屋旧図面 (*.mzo)"));
    EXPECT_EQ(Types->currentIndex(), 0);
    EXPECT_EQ(Listed(Box, "B.MZD a.mzd"), "B.MZD a.mzd");
    Types->setCurrentIndex(1);
    Types->activated(1);
    EXPECT_EQ(Listed(Box, "D.MZO c.mzo"), "D.MZO c.mzo");
    Choose(Box, "c.mzo");
  }));
  EXPECT_EQ(Chosen, Dir.filePath("c.mzo"));
  EXPECT_EQ(Selected, Entries[1]);

  // Cancel: the dialog showed the last choice, and keeps it.
  EXPECT_FALSE(Run(Chosen, [&](QFileDialog& Box) {
    auto* Types = Box.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(Types, nullptr);
    EXPECT_EQ(Types->currentIndex(), 1);
    EXPECT_EQ(Box.findChild<QLineEdit*>("fileNameEdit")->text(), "c.mzo");
    EXPECT_EQ(QDir(Box.directory()).canonicalPath(), QDir(Dir.path()).canonicalPath());
    Box.reject();
  }));
  EXPECT_EQ(Chosen, Dir.filePath("c.mzo"));
  EXPECT_EQ(Selected, Entries[1]);
}

} // namespace
