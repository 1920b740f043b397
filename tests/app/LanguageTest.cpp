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

using namespace madorin;

namespace {

using madorin::test::child;

// UTF-8 on both sides: the literals in the tables are UTF-8, and a std::string compared with a
// const char* is compared by content and printed readably when a check fails.
std::string u8(const QString& text) { return text.toStdString(); }

// An empty text passes, so a widget without a tip or title is no failure. Characters outside the
// 16-bit range come as two surrogates, both above 0x7F, and so count as not ASCII too.
bool isAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 0x7F)
      return false;
  return true;
}

// The language chosen by a process started with exactly these variables.
std::string languageUnder(const QString& environment) {
  madorin::test::ProgramSettings exactly;
  // Engages the optional with an empty list before the loop, so the case "" asks for an
  // environment with no variables and not for an unset environment.
  exactly.environment.emplace();
  // Blanks separate the variables, so "LANG=ja_JP.UTF-8 LC_ALL=en_US.UTF-8" gives two entries. No
  // value in the table may therefore hold a blank itself.
  for (const QString& variable : environment.split(' ', Qt::SkipEmptyParts))
    exactly.environment->push_back(variable.toStdString());
  exactly.timeLimit = std::chrono::seconds(10);
  const madorin::test::ProgramRun run = madorin::test::runProgram(
      MADORIN_BINARY_DIR "/tests/app/interface_language", {}, exactly);
  // The answer here is neither "en" nor "ja", so a run that failed cannot match any row, and the
  // failed check shows this text as the reason.
  if (run.status < 0)
    return "no answer";
  // The helper prints with puts, which adds a line end: "en\n" must become "en" before it is
  // compared.
  return QByteArray::fromStdString(run.out).trimmed().toStdString();
}

// The rows fix the precedence: LC_ALL beats LC_MESSAGES, which beats LANG. With LANG=en_US.UTF-8
// and LC_ALL=C the messages locale is C, hence "ja". LANGUAGE is looked at only after that, so
// LANGUAGE=en alone, with no locale set, still gives "ja".
TEST(InterfaceLanguage, EnglishOnlyWhereTheMessagesLocaleIsEnglish) {
  struct Case {
    const char* environment;
    const char* language;
  };
  const Case cases[] = {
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
  // EXPECT and not ASSERT: one wrong row does not hide the results of the rows after it.
  for (const Case& c : cases)
    EXPECT_EQ(languageUnder(c.environment), c.language) << c.environment;
}

// What each language shows; the English translation is installed as the program does.
struct Language {
  // Becomes the last part of the test's name, so it has to be unique among the rows and made of
  // letters, digits or underscores.
  const char* name;
  // Decides whether SetUp installs the translation; the Japanese row runs with the texts as they
  // stand in the sources.
  bool english;
  const char* caption;       // with house.mzd open
  const char* planTip;
  const char* openTip;
  const char* shiftYTip;
  const char* toolBar;
  const char* firstFilter;   // the open dialog's first entry
  const char* helpCaption;
  const char* helpLine;      // one row of the help text
  const char* missingBox;    // the error box for a missing drawing
};

// Every row is one run of each TEST_P below. The texts are compared whole, apart from helpLine,
// which is searched for within the help, so a reworded text in the program needs its row changed
// here as well.
const Language Languages[] = {
    {"Japanese", false, "house.mzd - ﾌﾟﾚﾋﾞｭｰ", "左拡大/右縮小", "図面読込", "2F上下ｵﾌｾｯﾄ",
     "ﾂｰﾙﾊﾞｰ", "家屋図面 (*.mzd) (*.mzd)", "ﾍﾙﾌﾟ - ﾌﾟﾚﾋﾞｭｰ", "Ctrl+O\n図面読込",
     "ファイルが見つかりません."},
    {"English", true, "house.mzd - Preview", "Left: zoom in / right: zoom out", "Open drawing",
     "Floor 2 up-down offset", "Tool bar", "House drawing (*.mzd) (*.mzd)", "Help - Preview",
     "Ctrl+O\nOpen drawing", "File not found."},
};

struct LanguageFixture : testing::TestWithParam<Language> {
  QTranslator english;
  RecordingDialogs dialogs;

  // Runs before the test body builds a window, so texts looked up during construction already come
  // in the wanted language. The asserts stop the test here if the translation is missing, instead
  // of letting each later comparison fail.
  void SetUp() override {
    if (GetParam().english) {
      ASSERT_TRUE(loadEnglishTranslation(english));
      ASSERT_TRUE(QCoreApplication::installTranslator(&english));
    }
  }
  // The application object outlives the test: a translator left installed would carry over into
  // the tests that follow. For the Japanese row nothing was installed, and the removal does
  // nothing.
  void TearDown() override { QCoreApplication::removeTranslator(&english); }

  // The dialogs are a parameter because the same test opens one window with the recording dialogs
  // and another with Qt's real boxes.
  std::unique_ptr<MainWindow> open(Dialogs& boxes, const std::string& file) {
    auto window = std::make_unique<MainWindow>(boxes);
    window->loadDrawing(file);
    return window;
  }
};

const std::string House = MADORIN_EXAMPLES "/house.mzd";

TEST_P(LanguageFixture, WindowHelpAndBoxesSpeakTheLanguage) {
  const Language& l = GetParam();
  auto window = open(dialogs, House);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(u8(window->windowTitle()), l.caption);
  EXPECT_EQ(u8(child<PlanView>(window, "planView")->toolTip()), l.planTip);
  EXPECT_EQ(u8(child<QAction>(window, "openAction")->toolTip()), l.openTip);
  // The tip is read from the field inside the spin edit, the part the pointer rests on, and not
  // from the spin edit itself.
  EXPECT_EQ(u8(child<SpinEdit>(window, "shiftYEdit")->lineEdit()->toolTip()), l.shiftYTip);
  EXPECT_EQ(u8(child<QToolBar>(window, "toolBar")->windowTitle()), l.toolBar);
  child<QAction>(window, "openAction")->trigger();
  // Exactly one entry also shows that loading the drawing raised no box of its own; the index
  // below relies on it.
  ASSERT_EQ(dialogs.shown.size(), 1u);
  // The recorded text holds all filter entries joined by ";;". Only the part before the first
  // separator is compared; without a separator find gives npos and substr keeps the whole text.
  EXPECT_EQ(dialogs.shown[0].text.substr(0, dialogs.shown[0].text.find(";;")), l.firstFilter);

  child<QAction>(window, "helpAction")->trigger();
  QDialog* help = window->findChild<QDialog*>("helpWindow");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(u8(help->windowTitle()), l.helpCaption);
  // In plain text the key and its description stand on successive lines, which is why helpLine has
  // a line break in it.
  const QString helpText = help->findChild<QTextBrowser*>()->toPlainText();
  EXPECT_TRUE(helpText.contains(QString::fromUtf8(l.helpLine))) << u8(helpText);
  window->close();

  // Qt's own box, as the program shows it.
  QtDialogs boxes("madorin");
  // Filled by the timer's handler. If no message box ever comes up they stay empty, and both
  // checks at the end fail.
  QString boxText, boxTitle;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    // The box blocks the code that opened it, so it has to be answered from its own event loop.
    // Until a message box is the active modal widget the cast gives null, and the next tick tries
    // again.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      // Stopped before the box is accepted, so the handler answers once only. The texts are copied
      // before accept, while the box is sure to exist.
      answer.stop();
      boxText = box->text();
      boxTitle = box->windowTitle();
      box->accept();
    }
  });
  // Must be running before the load below, which does not return until the box is closed.
  answer.start(10);
  // The returned window is not kept, so it is destroyed at the end of this statement, after the
  // box has been answered.
  open(boxes, QDir::temp().filePath("madorin-no-such-drawing.mzd").toStdString());
  EXPECT_EQ(u8(boxText), l.missingBox);
  EXPECT_EQ(u8(boxTitle), "madorin");
}

// Names the runs by language, as in "WindowHelpAndBoxesSpeakTheLanguage/English", instead of by
// index.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageFixture, testing::ValuesIn(Languages),
                         [](const auto& Info) { return std::string(Info.param.name); });

struct EnglishFixture : testing::Test {
  QTranslator english;
  RecordingDialogs dialogs;

  void SetUp() override {
    ASSERT_TRUE(loadEnglishTranslation(english));
    ASSERT_TRUE(QCoreApplication::installTranslator(&english));
  }
  void TearDown() override { QCoreApplication::removeTranslator(&english); }
};

// Whatever of the window, its commands and its help a user can read is English: a text
// left out of tr() shows here as Japanese.
TEST_F(EnglishFixture, NoJapaneseLeftInTheWindowOrTheHelp) {
  MainWindow window(dialogs);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The help window has to exist before the widgets are collected, or its text would escape the
  // check; the assert on the list below makes sure it is in there.
  child<QAction>(window, "helpAction")->trigger();
  ASSERT_NE(window.findChild<QDialog*>("helpWindow"), nullptr);
  // The filters are no widget's text: they are caught through the recording dialogs and added to
  // the list by hand.
  child<QAction>(window, "openAction")->trigger();

  std::vector<std::pair<std::string, QString>> texts;
  // Keeps the owner's object name and the kind of text beside each text, so a failure tells where
  // the Japanese was found.
  auto add = [&](const QObject* owner, const char* what, const QString& text) {
    texts.emplace_back(u8(owner->objectName()) + " " + what, text);
  };
  // findChildren goes through all levels but leaves out the window it starts from, so that is put
  // in front.
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  ASSERT_TRUE(widgets.contains(window.findChild<QDialog*>("helpWindow")));
  for (const QWidget* w : widgets) {
    add(w, "title", w->windowTitle());
    add(w, "tip", w->toolTip());
    add(w, "accessible name", w->accessibleName());
    add(w, "status tip", w->statusTip());
    add(w, "what's this", w->whatsThis());
    if (auto* label = qobject_cast<const QLabel*>(w))
      add(w, "label", label->text());
    if (auto* browser = qobject_cast<const QTextBrowser*>(w))
      add(w, "text", browser->toPlainText());
  }
  // Actions are not widgets, so the walk above does not meet them.
  for (const QAction* action : window.findChildren<QAction*>()) {
    add(action, "text", action->text());
    add(action, "tip", action->toolTip());
  }
  ASSERT_EQ(dialogs.shown.size(), 1u);
  texts.emplace_back("open dialog filters", QString::fromStdString(dialogs.shown[0].text));

  for (const auto& [where, text] : texts)
    EXPECT_TRUE(isAscii(text)) << where << ": " << u8(text);
  // The walk saw the texts that matter.
  EXPECT_GT(texts.size(), 30u);
}

// The core's messages stay Japanese (the JSON dump shows them so); a box shows them in
// English, the varying part kept. Loads of real files check that the shapes match the core's
// texts; the table checks the shapes' edges.
TEST_F(EnglishFixture, LoadMessagesShownInEnglish) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string refused = dir.filePath("letter.mzd").toStdString();
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // window reads the file.
  std::ofstream(refused) << "Dear Sir\n";
  struct Load {
    std::string file;
    RecordingDialogs::Kind kind;
    const char* shown;
  };
  const Load loads[] = {
      {QDir::temp().filePath("madorin-no-such-drawing.mzd").toStdString(),
       RecordingDialogs::Kind::Error, "File not found."},
      {MADORIN_TEST_DATA, RecordingDialogs::Kind::Error, "I/O error (21)"},
      {refused, RecordingDialogs::Kind::Message, "Not a wooden-house drawing!"},
      {MADORIN_TEST_DATA "/golden/failing-header-value/fail.mzd",
       RecordingDialogs::Kind::Error, "The input value is not a number."},
      {MADORIN_TEST_DATA "/golden/comma-quoted-comma-in-note/note.mzd",
       RecordingDialogs::Kind::Error, "'b' is not an integer."},
  };
  MainWindow window(dialogs);
  for (const Load& load : loads) {
    // One window and one recorder serve all loads; cleared each time, the count below belongs to
    // this load alone.
    dialogs.shown.clear();
    window.loadDrawing(load.file);
    ASSERT_EQ(dialogs.shown.size(), 1u) << load.file;
    EXPECT_EQ(dialogs.shown[0].kind, load.kind) << load.file;
    EXPECT_EQ(dialogs.shown[0].text, load.shown) << load.file;
  }

  // Looked up by code: the value is put in whole, whatever text it holds.
  using madorin::ErrorCode;
  struct Case {
    ErrorCode code;
    const char* argument;
    const char* shown;
  };
  // An empty value leaves the quotes in place. A value that itself holds the Japanese message's
  // ending must not be cut there, and "%1 %2" must come out unchanged, not be taken for
  // placeholders.
  const Case cases[] = {
      //  code                          argument                        shown
      {ErrorCode::PathNotFound,         "",                             "Path not found"},
      {ErrorCode::IoError,              "6",                            "I/O error (6)"},
      {ErrorCode::NotAReal,             "",                             "'' is not a floating point number"},
      {ErrorCode::NotAnInteger,         "x' は整数ではありません",      "'x' は整数ではありません' is not an integer"},
      {ErrorCode::NotAnInteger,         "%1 %2",                        "'%1 %2' is not an integer"},
      {ErrorCode::ListIndex,            "-1",                           "List index out of bounds (-1)"},
      {ErrorCode::PrinterNotReady,      "",                             "The printer is not printing"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(madorin::translatedMessage(c.code, c.argument).toStdString(), c.shown) << c.shown;
  // A text of its own has no code: it is shown as it is.
  LoadResult own;
  own.error = "Printing aborted!";
  own.code = ErrorCode::Other;
  EXPECT_EQ(madorin::loadMessage(own).toStdString(), "Printing aborted!");

  // Without the translation every message is shown as the core wrote it.
  QCoreApplication::removeTranslator(&english);
  // The same codes and values as above now have to equal the core's own text, so the translation
  // is looked up at each call and not kept from the first one.
  for (const Case& c : cases)
    EXPECT_EQ(madorin::translatedMessage(c.code, c.argument).toStdString(),
              madorin::messageText(c.code, c.argument))
        << c.shown;
}

} // namespace
