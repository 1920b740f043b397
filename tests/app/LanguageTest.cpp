// The interface in both languages: Japanese, the language of the sources, in every locale but
// an English one; English there, through the translation built into the program.
#include <fstream>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include <gtest/gtest.h>

#include "FindChild.h"
#include "RunProgram.h"
#include "Dialogs.h"
#include "LoadReport.h"
#include "Language.h"
#include "MainWindow.h"
#include "PlanView.h"
#include "RecordingDialogs.h"
#include "SpinEdit.h"

namespace {

using madorin::test::child;

std::string U8(const QString& Text) { return Text.toStdString(); }

bool IsAscii(const QString& Text) {
  for (QChar C : Text)
    if (C.unicode() > 0x7F)
      return false;
  return true;
}

// The language chosen by a process started with exactly these variables.
std::string LanguageUnder(const QString& Environment) {
  madorin::test::ProgramSettings Exactly;
  Exactly.environment.emplace();
  for (const QString& Variable : Environment.split(' ', Qt::SkipEmptyParts))
    Exactly.environment->push_back(Variable.toStdString());
  Exactly.timeLimit = std::chrono::seconds(10);
  const madorin::test::ProgramRun Run = madorin::test::runProgram(
      MADORIN_BINARY_DIR "/tests/app/interface_language", {}, Exactly);
  if (Run.status < 0)
    return "no answer";
  return QByteArray::fromStdString(Run.out).trimmed().toStdString();
}

TEST(InterfaceLanguage, EnglishOnlyWhereTheMessagesLocaleIsEnglish) {
  struct TCase {
    const char* Environment;
    const char* Language;
  };
  const TCase Cases[] = {
      //  environment                                        language
      {"LANG=en_US.UTF-8",                                   "en"},
      {"LANG=en_GB.UTF-8",                                   "en"},
      {"LANG=en",                                            "en"},
      {"",                                                   "ja"},
      {"LANG=C",                                             "ja"},
      {"LANG=C.UTF-8",                                       "ja"},
      {"LANG=POSIX",                                         "ja"},
      {"LANG=ja_JP.UTF-8",                                   "ja"},
      {"LANG=de_DE.UTF-8",                                   "ja"},
      {"LANG=ja_JP.UTF-8 LC_ALL=en_US.UTF-8",                "en"},
      {"LANG=en_US.UTF-8 LC_ALL=C",                          "ja"},
      {"LANG=en_US.UTF-8 LC_ALL=ja_JP.UTF-8",                "ja"},
      {"LANG=ja_JP.UTF-8 LC_MESSAGES=en_US.UTF-8",           "en"},
      {"LANG=en_US.UTF-8 LC_MESSAGES=ja_JP.UTF-8",           "ja"},
      {"LANG=en_US.UTF-8 LC_MESSAGES=C.UTF-8",               "ja"},
      // Other categories do not choose the language.
      {"LANG=ja_JP.UTF-8 LC_NUMERIC=en_US.UTF-8 LC_TIME=en_US.UTF-8", "ja"},
      // LANGUAGE's first entry leads, except in the C locale.
      {"LANG=ja_JP.UTF-8 LANGUAGE=en_US:ja",                 "en"},
      {"LANG=en_US.UTF-8 LANGUAGE=ja",                       "ja"},
      {"LANG=C.UTF-8 LANGUAGE=en",                           "ja"},
      {"LANG=en_US.UTF-8 LC_ALL=POSIX LANGUAGE=en",          "ja"},
      {"LANGUAGE=en",                                        "ja"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(LanguageUnder(C.Environment), C.Language) << C.Environment;
}

// What each language shows; the English translation is installed as the program does.
struct TLanguage {
  const char* Name;
  bool English;
  const char* Caption;       // with house.mzd open
  const char* PlanTip;
  const char* OpenTip;
  const char* ShiftYTip;
  const char* ToolBar;
  const char* FirstFilter;   // the open dialog's first entry
  const char* HelpCaption;
  const char* HelpLine;      // one row of the help text
  const char* MissingBox;    // the error box for a missing drawing
};

const TLanguage Languages[] = {
    {"Japanese", false, "house.mzd - ﾌﾟﾚﾋﾞｭｰ", "左拡大/右縮小", "図面読込", "2F上下ｵﾌｾｯﾄ",
     "ﾂｰﾙﾊﾞｰ", "家屋図面 (*.mzd) (*.mzd)", "ﾍﾙﾌﾟ - ﾌﾟﾚﾋﾞｭｰ", "Ctrl+O\n図面読込",
     "ファイルが見つかりません."},
    {"English", true, "house.mzd - Preview", "Left: zoom in / right: zoom out", "Open drawing",
     "Floor 2 up-down offset", "Tool bar", "House drawing (*.mzd) (*.mzd)", "Help - Preview",
     "Ctrl+O\nOpen drawing", "File not found."},
};

struct TLanguageFixture : testing::TestWithParam<TLanguage> {
  QTranslator English;
  TRecordingDialogs Dialogs;

  void SetUp() override {
    if (GetParam().English) {
      ASSERT_TRUE(LoadEnglishTranslation(English));
      ASSERT_TRUE(QCoreApplication::installTranslator(&English));
    }
  }
  void TearDown() override { QCoreApplication::removeTranslator(&English); }

  std::unique_ptr<MainWindow> Open(TDialogs& Boxes, const std::string& File) {
    auto Window = std::make_unique<MainWindow>(Boxes);
    Window->loadDrawing(File);
    return Window;
  }
};

const std::string House = MADORIN_EXAMPLES "/house.mzd";

TEST_P(TLanguageFixture, WindowHelpAndBoxesSpeakTheLanguage) {
  const TLanguage& L = GetParam();
  auto Window = Open(Dialogs, House);
  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  EXPECT_EQ(U8(Window->windowTitle()), L.Caption);
  EXPECT_EQ(U8(child<PlanView>(Window, "planView")->toolTip()), L.PlanTip);
  EXPECT_EQ(U8(child<QAction>(Window, "openAction")->toolTip()), L.OpenTip);
  EXPECT_EQ(U8(child<TSpinEdit>(Window, "shiftYEdit")->lineEdit()->toolTip()), L.ShiftYTip);
  EXPECT_EQ(U8(child<QToolBar>(Window, "toolBar")->windowTitle()), L.ToolBar);
  child<QAction>(Window, "openAction")->trigger();
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Dialogs.Shown[0].Text.substr(0, Dialogs.Shown[0].Text.find(";;")), L.FirstFilter);

  child<QAction>(Window, "helpAction")->trigger();
  QDialog* Help = Window->findChild<QDialog*>("helpWindow");
  ASSERT_NE(Help, nullptr);
  EXPECT_EQ(U8(Help->windowTitle()), L.HelpCaption);
  const QString HelpText = Help->findChild<QTextBrowser*>()->toPlainText();
  EXPECT_TRUE(HelpText.contains(QString::fromUtf8(L.HelpLine))) << U8(HelpText);
  Window->close();

  // Qt's own box, as the program shows it.
  TQtDialogs Boxes("madorin");
  QString BoxText, BoxTitle;
  QTimer Answer;
  QObject::connect(&Answer, &QTimer::timeout, [&] {
    if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Answer.stop();
      BoxText = Box->text();
      BoxTitle = Box->windowTitle();
      Box->accept();
    }
  });
  Answer.start(10);
  Open(Boxes, QDir::temp().filePath("madorin-no-such-drawing.mzd").toStdString());
  EXPECT_EQ(U8(BoxText), L.MissingBox);
  EXPECT_EQ(U8(BoxTitle), "madorin");
}

INSTANTIATE_TEST_SUITE_P(Languages, TLanguageFixture, testing::ValuesIn(Languages),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TEnglishFixture : testing::Test {
  QTranslator English;
  TRecordingDialogs Dialogs;

  void SetUp() override {
    ASSERT_TRUE(LoadEnglishTranslation(English));
    ASSERT_TRUE(QCoreApplication::installTranslator(&English));
  }
  void TearDown() override { QCoreApplication::removeTranslator(&English); }
};

// Whatever of the window, its commands and its help a user can read is English: a text
// left out of tr() shows here as Japanese.
TEST_F(TEnglishFixture, NoJapaneseLeftInTheWindowOrTheHelp) {
  MainWindow Window(Dialogs);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  child<QAction>(Window, "helpAction")->trigger();
  ASSERT_NE(Window.findChild<QDialog*>("helpWindow"), nullptr);
  child<QAction>(Window, "openAction")->trigger();

  std::vector<std::pair<std::string, QString>> Texts;
  auto Add = [&](const QObject* Owner, const char* What, const QString& Text) {
    Texts.emplace_back(U8(Owner->objectName()) + " " + What, Text);
  };
  QList<QWidget*> Widgets = Window.findChildren<QWidget*>();
  Widgets.prepend(&Window);
  ASSERT_TRUE(Widgets.contains(Window.findChild<QDialog*>("helpWindow")));
  for (const QWidget* W : Widgets) {
    Add(W, "title", W->windowTitle());
    Add(W, "tip", W->toolTip());
    Add(W, "accessible name", W->accessibleName());
    Add(W, "status tip", W->statusTip());
    Add(W, "what's this", W->whatsThis());
    if (auto* Label = qobject_cast<const QLabel*>(W))
      Add(W, "label", Label->text());
    if (auto* Browser = qobject_cast<const QTextBrowser*>(W))
      Add(W, "text", Browser->toPlainText());
  }
  for (const QAction* Action : Window.findChildren<QAction*>()) {
    Add(Action, "text", Action->text());
    Add(Action, "tip", Action->toolTip());
  }
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  Texts.emplace_back("open dialog filters", QString::fromStdString(Dialogs.Shown[0].Text));

  for (const auto& [Where, Text] : Texts)
    EXPECT_TRUE(IsAscii(Text)) << Where << ": " << U8(Text);
  // The walk saw the texts that matter.
  EXPECT_GT(Texts.size(), 30u);
}

// The core's messages stay Japanese (the JSON dump shows them so); a box shows them in
// English, the varying part kept. Loads of real files check that the shapes match the core's
// texts; the table checks the shapes' edges.
TEST_F(TEnglishFixture, LoadMessagesShownInEnglish) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const std::string Refused = Dir.filePath("letter.mzd").toStdString();
  std::ofstream(Refused) << "Dear Sir\n";
  struct TLoad {
    std::string File;
    TRecordingDialogs::TKind Kind;
    const char* Shown;
  };
  const TLoad Loads[] = {
      {QDir::temp().filePath("madorin-no-such-drawing.mzd").toStdString(),
       TRecordingDialogs::TKind::Error, "File not found."},
      {MADORIN_TEST_DATA, TRecordingDialogs::TKind::Error, "I/O error (21)"},
      {Refused, TRecordingDialogs::TKind::Message, "Not a wooden-house drawing!"},
      {MADORIN_TEST_DATA "/golden/failing-header-value/fail.mzd",
       TRecordingDialogs::TKind::Error, "The input value is not a number."},
      {MADORIN_TEST_DATA "/golden/comma-quoted-comma-in-note/note.mzd",
       TRecordingDialogs::TKind::Error, "'b' is not an integer."},
  };
  MainWindow Window(Dialogs);
  for (const TLoad& Load : Loads) {
    Dialogs.Shown.clear();
    Window.loadDrawing(Load.File);
    ASSERT_EQ(Dialogs.Shown.size(), 1u) << Load.File;
    EXPECT_EQ(Dialogs.Shown[0].Kind, Load.Kind) << Load.File;
    EXPECT_EQ(Dialogs.Shown[0].Text, Load.Shown) << Load.File;
  }

  // Looked up by code: the value is put in whole, whatever text it holds.
  using madorin::ErrorCode;
  struct TCase {
    ErrorCode Code;
    const char* Argument;
    const char* Shown;
  };
  const TCase Cases[] = {
      //  code                          argument                        shown
      {ErrorCode::PathNotFound,         "",                             "Path not found"},
      {ErrorCode::IoError,              "6",                            "I/O error (6)"},
      {ErrorCode::NotAReal,             "",                             "'' is not a floating point number"},
      {ErrorCode::NotAnInteger,         "x' は整数ではありません",      "'x' は整数ではありません' is not an integer"},
      {ErrorCode::NotAnInteger,         "%1 %2",                        "'%1 %2' is not an integer"},
      {ErrorCode::ListIndex,            "-1",                           "List index out of bounds (-1)"},
      {ErrorCode::PrinterNotReady,      "",                             "The printer is not printing"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(madorin::translatedMessage(C.Code, C.Argument).toStdString(), C.Shown) << C.Shown;
  // A text of its own has no code: it is shown as it is.
  TLoadResult Own;
  Own.Error = "Printing aborted!";
  Own.code = ErrorCode::Other;
  EXPECT_EQ(madorin::loadMessage(Own).toStdString(), "Printing aborted!");

  // Without the translation every message is shown as the core wrote it.
  QCoreApplication::removeTranslator(&English);
  for (const TCase& C : Cases)
    EXPECT_EQ(madorin::translatedMessage(C.Code, C.Argument).toStdString(),
              madorin::messageText(C.Code, C.Argument))
        << C.Shown;
}

} // namespace
