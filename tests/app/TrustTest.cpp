// Opening files people can trust, in the window: a refused or unreadable file keeps the
// drawing shown, a drawing that ends early gets a notice above the plan, and the open button
// remembers the drawings opened last.
#include <fstream>
#include <memory>
#include <string>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Slurp.h"
#include "FindChild.h"
#include "MainWindow.h"
#include "PlanView.h"
#include "RecordingDialogs.h"
#include "RunProgram.h"

using namespace madorin;

namespace {

using Kind = RecordingDialogs::Kind;

struct TrustTest : testing::Test {
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(dialogs);

  std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
  std::string write(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }
  std::string sample() const { return std::string(MADORIN_EXAMPLES) + "/house.mzd"; }
  // The sample cut after its first 40 lines: in the floor-1 lines, between two rows.
  std::string cut() const {
    const std::string all = madorin::test::slurp(sample());
    std::size_t at = 0;
    for (int i = 0; i < 40; ++i)
      at = all.find('\n', at) + 1;
    return write("cut.mzd", all.substr(0, at));
  }
  QWidget* notice() const { return window->findChild<QWidget*>("endNotice"); }
  QString noticeText() const { return window->findChild<QLabel*>("endNoticeText")->text(); }
};

// Member rows accumulate over the loads taken, as for the one drawing of a run; a refused or
// unreadable file changes nothing at all, not even them.
TEST_F(TrustTest, ARefusedOrUnreadableFileKeepsEverything) {
  window->loadDrawing(sample());
  const Drawing shown = window->drawing();
  const QString caption = window->windowTitle();
  const struct {
    std::string file;
    Kind kind;
    std::string text, reason;
  } cases[] = {
      {write("notes.mzd", "hello\r\n"), Kind::Message, "家屋図面(木造)ではありません!", "最初の行が図面のものではありません。"},
      {write("empty.mzd", ""),          Kind::Message, "家屋図面(木造)ではありません!", "最初の行が図面のものではありません。"},
      {path("gone.mzd"),                Kind::Error,   "ファイルが見つかりません.",      "ファイルがありません。"},
      {path("no/such/plan.mzd"),        Kind::Error,   "ファイル名の指定が間違っています.", "その場所のフォルダがありません。"},
      {dir.path().toStdString(),        Kind::Error,   "I/O エラー (21)",               "これはフォルダで、ファイルではありません。"},
  };
  for (const auto& c : cases) {
    dialogs.shown.clear();
    window->loadDrawing(c.file);
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.file;
    EXPECT_EQ(dialogs.shown[0].kind, c.kind) << c.file;
    EXPECT_EQ(dialogs.shown[0].text, c.text) << c.file;
    EXPECT_EQ(dialogs.shown[0].detail, "ファイル: " + c.file + "\n" + c.reason) << c.file;
    EXPECT_EQ(window->drawing().Lines1F.size(), shown.Lines1F.size()) << c.file;
    EXPECT_EQ(window->drawing().Buzas1.size(), shown.Buzas1.size()) << c.file;
    EXPECT_EQ(window->drawing().ColorCounts, shown.ColorCounts) << c.file;
    EXPECT_EQ(window->windowTitle(), caption) << c.file;
  }
  // A load that is taken goes on from the drawing shown: its rows add up.
  window->loadDrawing(sample());
  EXPECT_EQ(window->drawing().Buzas1.size(), 2 * shown.Buzas1.size());
  // The drawing was copied and swapped in: CurBuza names a row of its own, not of the copy.
  const Drawing& d = window->drawing();
  bool own = false;
  for (const auto* list : {&d.Buzas1, &d.Buzas2, &d.Buzas3, &d.ShortBuzas1, &d.ShortBuzas2, &d.ShortBuzas3})
    own = own || (d.CurBuza.list == list && d.CurBuza.index + 1 == list->size());
  EXPECT_TRUE(own);
}

// The notice stands above the plan while the drawing shown ends early; the plan makes room
// for it and takes its designed place again once it goes.
TEST_F(TrustTest, ANoticeForADrawingThatEndsEarly) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->loadDrawing(sample());
  const QRect designed = madorin::test::child<PlanView>(window, "planView")->geometry();
  EXPECT_FALSE(notice()->isVisible());

  window->loadDrawing(cut());
  EXPECT_TRUE(dialogs.shown.empty()) << "no box for a drawing that ends early";
  ASSERT_TRUE(notice()->isVisible());
  EXPECT_EQ(noticeText().toStdString(), "この図面は途中で終わっています(1階の線の40行目まで)。その先は欠けています。");
  EXPECT_EQ(madorin::test::child<PlanView>(window, "planView")->geometry().top(), notice()->geometry().bottom() + 1);
  EXPECT_EQ(madorin::test::child<PlanView>(window, "planView")->geometry().bottom(), designed.bottom());

  // A refused file is no new drawing: the notice still speaks of the one shown.
  window->loadDrawing(write("notes.mzd", "hello\r\n"));
  EXPECT_TRUE(notice()->isVisible());

  notice()->findChild<QToolButton*>("endNoticeClose")->click();
  EXPECT_FALSE(notice()->isVisible());
  EXPECT_EQ(madorin::test::child<PlanView>(window, "planView")->geometry(), designed);

  window->loadDrawing(cut());
  ASSERT_TRUE(notice()->isVisible());
  window->loadDrawing(sample()); // gone with the next drawing
  EXPECT_FALSE(notice()->isVisible());
  EXPECT_EQ(madorin::test::child<PlanView>(window, "planView")->geometry(), designed);
}

// The last ten drawings taken, newest first, kept in the settings; one that is gone is
// greyed with a tip; an entry opens its drawing.
TEST_F(TrustTest, RecentDrawingsOnTheOpenButton) {
  QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
  window = std::make_unique<MainWindow>(dialogs, &settings);
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "plan" + std::to_string(i) + ".mzd";
    files.push_back(write(name.c_str(), madorin::test::slurp(sample())));
    window->loadDrawing(files.back());
  }
  window->loadDrawing(write("notes.mzd", "hello\r\n")); // refused: not remembered
  ASSERT_EQ(window->recentFiles().size(), MainWindow::RecentMax);
  EXPECT_EQ(window->recentFiles().front().toStdString(), files[11]);
  EXPECT_EQ(window->recentFiles().back().toStdString(), files[2]);
  window->loadDrawing(files[5]); // opened again: first again, once
  EXPECT_EQ(window->recentFiles().front().toStdString(), files[5]);
  EXPECT_EQ(window->recentFiles().count(QString::fromStdString(files[5])), 1);
  std::remove(files[11].c_str());

  // A new window reads them back.
  window = std::make_unique<MainWindow>(dialogs, &settings);
  ASSERT_EQ(window->recentFiles().size(), MainWindow::RecentMax);
  auto* button = qobject_cast<QToolButton*>(madorin::test::child<QToolBar>(window, "toolBar")->widgetForAction(madorin::test::child<QAction>(window, "openAction")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
  QMenu* menu = button->menu();
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  const QList<QAction*> entries = menu->actions();
  ASSERT_EQ(entries.size(), MainWindow::RecentMax);
  EXPECT_EQ(entries[0]->text(), "plan5.mzd");
  EXPECT_TRUE(entries[0]->isEnabled());
  EXPECT_EQ(entries[1]->text(), "plan11.mzd");
  EXPECT_FALSE(entries[1]->isEnabled());
  EXPECT_TRUE(entries[1]->toolTip().contains(QString::fromStdString(files[11])));
  entries[2]->trigger();
  EXPECT_EQ(window->windowTitle().toStdString(), "plan10.mzd - ﾌﾟﾚﾋﾞｭｰ");
  EXPECT_EQ(window->recentFiles().front().toStdString(), files[10]);
  // Ctrl+Shift+O is the command that drops the list down.
  const auto* recent = window->findChild<QAction*>("recentAction");
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
}

} // namespace
