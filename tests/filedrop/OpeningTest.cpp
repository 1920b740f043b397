// Opening drawings in the form: drops on the tool bar through Qt's drop path, and the open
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

#include "Application.h"
#include "Controls.h"
#include "Dock.h"
#include "FileDrop.h"
#include "OpenDialog.h"
#include "PreZoom.h"
#include "RecordingDialogs.h"
#include "SpinEdit.h"

namespace {

using TKind = TRecordingDialogs::TKind;

const std::string Refusal = "図面ﾌｧｲﾙ(mzd)をﾄﾞﾛｯﾌﾟして下さい!";
const std::string NotADrawing = "家屋図面(木造)ではありません!";
const std::string Filter = "家屋図面 (*.mzd)|*.mzd|家屋旧図面 (*.mzo)|*.MZO";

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
  std::unique_ptr<TPrZoom> Form;

  void SetUp() override {
    Application.Dialogs = &Dialogs;
    ASSERT_TRUE(Dir.isValid());
    Form = std::make_unique<TPrZoom>("");
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  }
  void TearDown() override {
    Form.reset();
    Application.Dialogs = nullptr;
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

  int PlanInk() const { return Ink(Form->Buffer().Image()); }
  int ScreenInk() const { return Ink(Form->PaintBox1->grab().toImage()); }
  std::size_t Floor1() const { return Drawing->Lines1F.size(); }
  std::vector<TRecordingDialogs::TBox> Boxes(TKind Kind) const {
    std::vector<TRecordingDialogs::TBox> Out;
    for (const auto& Box : Dialogs.Shown)
      if (Box.Kind == Kind)
        Out.push_back(Box);
    return Out;
  }
};

TEST_F(OpeningTest, TheToolBarIsTakenOverAndNothingElse) {
  EXPECT_EQ(Form->FileDrop1->DropControl(), Form->ToolWindow971);
  EXPECT_TRUE(Form->FileDrop1->EnableDrop());
  EXPECT_EQ(DropTarget(Form->PaintBox1), nullptr); // the plan area takes no drop
  EXPECT_FALSE(DropOn(Form->PaintBox1, {Sample("house.mzd", "house.mzd")}));
  EXPECT_EQ(Floor1(), 0u);
  EXPECT_TRUE(Dialogs.Shown.empty());
}

// Each layout, dropped on each kind of place on the tool bar: its bare face, a label, a spin
// edit's field and the zoom field (which must not take the path as text).
TEST_F(OpeningTest, ADroppedDrawingLoadsAndShows) {
  struct TCase {
    const char* Example;
    std::function<QWidget*(TPrZoom&)> Place;
  };
  const std::vector<TCase> Cases = {
      {"house.mzd",       [](TPrZoom& F) -> QWidget* { return F.ToolWindow971; }},
      {"house-short.mzd", [](TPrZoom& F) -> QWidget* { return F.Label3; }},
      {"house-comma.mzd", [](TPrZoom& F) -> QWidget* { return F.FlatSpinEditInteger1->Edit(); }},
      {"house.mzd",       [](TPrZoom& F) -> QWidget* { return F.FlatEdit1; }},
  };
  for (const TCase& C : Cases) {
    Form->ClearBuffer();
    const QString Path = Sample(C.Example, QString("plans/") + C.Example);
    ASSERT_TRUE(DropOn(C.Place(*Form), {Path})) << C.Example;
    EXPECT_GT(Floor1(), 0u) << C.Example;
    EXPECT_GT(PlanInk(), 0) << C.Example;
    EXPECT_GT(ScreenInk(), 0) << C.Example;
  }
  EXPECT_EQ(Form->FlatEdit1->text(), "0.3");
  EXPECT_EQ(Form->FlatSpinEditInteger1->Value(), 150);
  EXPECT_TRUE(Dialogs.Shown.empty());
}

TEST_F(OpeningTest, OnlyTheFirstOfSeveralFilesCounts) {
  const QString Drawing1 = Sample("house.mzd", "a/house.mzd");
  const QString Text = TextFile("b/notes.mzd", "no drawing\r\n");
  ASSERT_TRUE(DropOn(Form->ToolWindow971, {Drawing1, Text, Dir.filePath("c.txt")}));
  EXPECT_EQ(Form->FileDrop1->FileCount(), 3);
  EXPECT_GT(Floor1(), 0u);
  EXPECT_TRUE(Dialogs.Shown.empty()); // the second, no drawing, was never read

  // A refused first name is the end of it, even with a drawing behind it.
  const std::size_t Before = Floor1();
  Form->ClearBuffer();
  ASSERT_TRUE(DropOn(Form->ToolWindow971, {Dir.filePath("a/house.MZD"), Drawing1}));
  ASSERT_EQ(Boxes(TKind::Message).size(), 1u);
  EXPECT_EQ(Boxes(TKind::Message)[0].Text, Refusal);
  EXPECT_EQ(Floor1(), Before);
  EXPECT_EQ(PlanInk(), 0); // no redraw
}

// Case matters and the whole path counts: capitals and the older extension are refused while
// a folder with the letters lets anything through to the loader.
TEST_F(OpeningTest, TheMaskDecidesOnTheNameAsItCame) {
  ASSERT_TRUE(DropOn(Form->ToolWindow971, {Sample("house.mzd", "house.mzd")}));
  const std::size_t Loaded = Floor1();
  const int Shown = PlanInk();
  ASSERT_GT(Loaded, 0u);

  for (const char* Name : {"HOUSE.MZD", "house.Mzd", "house.mzo", "house.MZO"}) {
    Dialogs.Shown.clear();
    ASSERT_TRUE(DropOn(Form->ToolWindow971, {Sample("house.mzd", Name)})) << Name;
    ASSERT_EQ(Dialogs.Shown.size(), 1u) << Name;
    EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Message);
    EXPECT_EQ(Dialogs.Shown[0].Text, Refusal);
    EXPECT_EQ(Floor1(), Loaded) << Name;
    EXPECT_EQ(PlanInk(), Shown) << Name;
  }

  // Passed by its folder, refused by the loader; the emptied plan is shown.
  Dialogs.Shown.clear();
  ASSERT_TRUE(DropOn(Form->FlatEdit1, {TextFile("mzd-plans/readme.txt", "hello\r\n")}));
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Message);
  EXPECT_EQ(Dialogs.Shown[0].Text, NotADrawing);
  EXPECT_EQ(Floor1(), 0u);
  EXPECT_EQ(PlanInk(), 0);
}

// Blanks at the ends of a dropped name are not part of the file's name.
TEST_F(OpeningTest, BlanksAtTheEndsAreTrimmedForTheLoad) {
  const QString Path = Sample("house.mzd", "house.mzd");
  ASSERT_TRUE(DropOn(Form->ToolWindow971, {Path + " \t "}));
  EXPECT_EQ(Form->FileDrop1->Files()[0], QFile::encodeName(Path).toStdString() + " \t ");
  EXPECT_GT(Floor1(), 0u);
  EXPECT_TRUE(Dialogs.Shown.empty());
}

// The error box; the plan keeps its old picture because the redraw is skipped.
TEST_F(OpeningTest, ALoadErrorGoesToTheErrorBoxWithoutRedraw) {
  ASSERT_TRUE(DropOn(Form->ToolWindow971, {Sample("house.mzd", "house.mzd")}));
  const int Shown = PlanInk();
  ASSERT_TRUE(DropOn(Form->ToolWindow971, {Dir.filePath("gone.mzd")}));
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Error);
  EXPECT_EQ(Floor1(), 0u);       // the loader emptied the floors first
  EXPECT_EQ(PlanInk(), Shown);   // and nothing redrew
  EXPECT_EQ(Form->FileDrop1->FileCount(), 1);
}

TEST_F(OpeningTest, AFloatedAndDockedAgainToolBarStillTakesDrops) {
  TToolWindow97& Bar = *Form->ToolWindow971;
  DragHandleTo(Bar, Form->mapToGlobal(QPoint(Form->width() + 300, -200)));
  ASSERT_TRUE(Bar.isFloating());
  ASSERT_TRUE(DropOn(Form->FlatEdit1, {Sample("house.mzd", "float/house.mzd")}));
  EXPECT_GT(Floor1(), 0u);
  EXPECT_EQ(Form->FlatEdit1->text(), "0.3");

  Form->Dock971->Insert(Bar); // docked again on its one dock
  Bar.show();
  ASSERT_FALSE(Bar.isFloating());
  ASSERT_EQ(Form->toolBarArea(&Bar), Qt::BottomToolBarArea);
  Form->ClearBuffer();
  ASSERT_TRUE(DropOn(Form->Label1, {Sample("house-comma.mzd", "docked/house-comma.mzd")}));
  EXPECT_GT(PlanInk(), 0);
  EXPECT_FALSE(DropOn(Form->PaintBox1, {Sample("house.mzd", "house.mzd")}));
  EXPECT_TRUE(Dialogs.Shown.empty());
}

// The open button, the dialog answered by the test: OK on each layout and on the older
// extension loads and redraws; the dialog keeps the last choice; cancel changes nothing.
TEST_F(OpeningTest, TheOpenButtonLoadsWhatTheDialogChose) {
  struct TCase {
    const char* Example;
    const char* Name;
    int Entry;
  };
  const std::vector<TCase> Cases = {
      {"house.mzd",       "house.mzd",       1},
      {"house-short.mzd", "house-short.mzd", 1},
      {"house-comma.mzd", "house-comma.mzd", 1},
      {"house.mzd",       "OLD.MZO",         2},
  };
  std::string LastName;
  int LastEntry = 1;
  for (const TCase& C : Cases) {
    const std::string Path = QFile::encodeName(Sample(C.Example, C.Name)).toStdString();
    Dialogs.OpenAnswer = [&](TOpenDialog& Dialog) {
      EXPECT_EQ(Dialog.Filter, Filter);
      EXPECT_EQ(Dialog.FileName, LastName); // starts where the last showing ended
      EXPECT_EQ(Dialog.FilterIndex, LastEntry);
      Dialog.FileName = Path;
      Dialog.FilterIndex = C.Entry;
      return true;
    };
    Form->ClearBuffer();
    Drawing->Lines1F.clear();
    Form->FlatSpeedButton3->click();
    EXPECT_GT(Floor1(), 0u) << C.Name;
    EXPECT_GT(PlanInk(), 0) << C.Name;
    LastName = Path;
    LastEntry = C.Entry;
  }
  EXPECT_EQ(Boxes(TKind::Open).size(), Cases.size());
  EXPECT_EQ(Boxes(TKind::Message).size() + Boxes(TKind::Error).size(), 0u);

  Dialogs.OpenAnswer = nullptr; // cancel
  Form->ClearBuffer();
  const std::size_t Before = Floor1();
  Form->FlatSpeedButton3->click();
  EXPECT_EQ(Floor1(), Before);
  EXPECT_EQ(PlanInk(), 0); // no redraw either
  EXPECT_EQ(Form->OpenDialog1.FileName, LastName);
}

// Qt's dialog itself, driven on screen: the entries read as described, each lists its
// extension in either case, and the next showing starts on the entry and file chosen last.
struct OpenDialogOnScreen : testing::Test {
  TQtDialogs Qt;
  QTemporaryDir Dir;

  void SetUp() override { Application.Dialogs = &Qt; }
  void TearDown() override { Application.Dialogs = nullptr; }

  // Runs Act on the dialog once it shows, then returns what Execute answered.
  bool Run(TOpenDialog& Dialog, const std::function<void(QFileDialog&)>& Act) {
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
    const bool Answer = Dialog.Execute();
    EXPECT_TRUE(Acted);
    return Answer;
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
  TOpenDialog Dialog;
  Dialog.Filter = Filter;
  Dialog.FileName = QFile::encodeName(Dir.filePath("a.mzd")).toStdString(); // in the folder

  ASSERT_TRUE(Run(Dialog, [&](QFileDialog& Box) {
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
  EXPECT_EQ(Dialog.FileName, QFile::encodeName(Dir.filePath("c.mzo")).toStdString());
  EXPECT_EQ(Dialog.FilterIndex, 2);

  // Cancel: the dialog showed the last choice, and keeps it.
  EXPECT_FALSE(Run(Dialog, [&](QFileDialog& Box) {
    auto* Types = Box.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(Types, nullptr);
    EXPECT_EQ(Types->currentIndex(), 1);
    EXPECT_EQ(Box.findChild<QLineEdit*>("fileNameEdit")->text(), "c.mzo");
    EXPECT_EQ(QDir(Box.directory()).canonicalPath(), QDir(Dir.path()).canonicalPath());
    Box.reject();
  }));
  EXPECT_EQ(Dialog.FileName, QFile::encodeName(Dir.filePath("c.mzo")).toStdString());
  EXPECT_EQ(Dialog.FilterIndex, 2);
}

} // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application.Title = "madorin";
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
