// TFileDrop on Qt's drop path: drag enter, drag move and drop sent to the widget that Qt would
// hand them to, on a tool-bar-like widget with text fields inside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "Errors.h"
#include "FileDrop.h"
#include "RecordingDialogs.h"

namespace {

// A widget that records what reaches its own event handler.
class TRecordingWidget : public QWidget {
public:
  std::vector<QEvent::Type> Seen;

  std::vector<QEvent::Type> DragsSeen() const {
    std::vector<QEvent::Type> Drags;
    for (QEvent::Type T : Seen)
      if (T == QEvent::DragEnter || T == QEvent::DragMove || T == QEvent::Drop)
        Drags.push_back(T);
    return Drags;
  }

protected:
  bool event(QEvent* Event) override {
    Seen.push_back(Event->type());
    if (Event->type() == QEvent::User) // answers it, so the sender can see the reply
      return true;
    return QWidget::event(Event);
  }
};

struct TDragOutcome {
  bool Entered = false;
  bool Dropped = false;
  Qt::DropAction Action = Qt::IgnoreAction;
  int FiredWhenDropReturned = -1; // filesDropped() emitted by the time the drop event came back
};

std::unique_ptr<QMimeData> FileData(const std::vector<QString>& Paths) {
  auto Data = std::make_unique<QMimeData>();
  QList<QUrl> Urls;
  for (const QString& Path : Paths)
    Urls.append(QUrl::fromLocalFile(Path));
  Data->setUrls(Urls);
  return Data;
}

// File managers add the path as plain text too: that is what a text field would paste.
std::unique_ptr<QMimeData> FileAndTextData(const QString& Path) {
  auto Data = FileData({Path});
  Data->setText(Path);
  return Data;
}

class FileDropTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto* Layout = new QHBoxLayout(&Bar);
    Layout->addWidget(new QLabel("x"));
    ShiftX = new QSpinBox;
    Layout->addWidget(ShiftX);
    Zoom = new QLineEdit("0.3");
    Layout->addWidget(Zoom);
    Bar.resize(300, 24);
    Drop = std::make_unique<TFileDrop>();
    QObject::connect(Drop.get(), &TFileDrop::filesDropped, [this](const QStringList& Paths) {
      ++Fired;
      NamesInHandler = Drop->Files();
      NamesSent = Bytes(std::vector<QString>(Paths.begin(), Paths.end()));
    });
    Drop->SetDropControl(&Bar);
  }

  // The steps Qt takes: nothing more reaches a widget that refused the step before.
  TDragOutcome DragTo(QWidget* Target, const QMimeData& Data,
                      Qt::DropActions Possible = Qt::CopyAction | Qt::MoveAction,
                      Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    TDragOutcome Out;
    const QPoint Pos = Target->rect().center();
    QDragEnterEvent Enter(Pos, Possible, &Data, Qt::LeftButton, Modifiers);
    QApplication::sendEvent(Target, &Enter);
    Out.Entered = Enter.isAccepted();
    if (!Out.Entered)
      return Out;
    QDragMoveEvent Move(Pos, Possible, &Data, Qt::LeftButton, Modifiers);
    QApplication::sendEvent(Target, &Move);
    if (!Move.isAccepted())
      return Out;
    QDropEvent DropEvent(QPointF(Pos), Possible, &Data, Qt::LeftButton, Modifiers);
    QApplication::sendEvent(Target, &DropEvent);
    Out.Dropped = DropEvent.isAccepted();
    Out.Action = DropEvent.dropAction();
    Out.FiredWhenDropReturned = Fired;
    QCoreApplication::sendPostedEvents();
    return Out;
  }

  // The widget Qt hands a drag to when the pointer is over Under: the innermost one that
  // accepts drops, never past a window.
  static QWidget* DropTarget(QWidget* Under) {
    QWidget* W = Under;
    while (W && !W->isWindow() && !W->acceptDrops())
      W = W->parentWidget();
    return W && W->acceptDrops() ? W : nullptr;
  }

  std::vector<std::string> Bytes(const std::vector<QString>& Paths) {
    std::vector<std::string> Out;
    for (const QString& Path : Paths)
      Out.push_back(QFile::encodeName(Path).toStdString());
    return Out;
  }

  TRecordingWidget Bar;
  QSpinBox* ShiftX = nullptr;
  QLineEdit* Zoom = nullptr;
  std::unique_ptr<TFileDrop> Drop;
  int Fired = 0;
  std::vector<std::string> NamesInHandler;
  std::vector<std::string> NamesSent; // what filesDropped() carried
};

TEST_F(FileDropTest, StartsEmptyAndTakesOverTheControl) {
  TFileDrop Fresh;
  EXPECT_TRUE(Fresh.Files().empty());
  EXPECT_EQ(Fresh.FileCount(), 0);
  EXPECT_FALSE(Fresh.EnableDrop());
  EXPECT_EQ(Fresh.DropControl(), nullptr);

  EXPECT_EQ(Drop->DropControl(), &Bar);
  EXPECT_TRUE(Drop->EnableDrop());
  EXPECT_TRUE(Bar.acceptDrops());
}

TEST_F(FileDropTest, ThreeFilesInOrderThenASecondDropReplacesThem) {
  const std::vector<QString> Three = {"/tmp/plans/b.mzd", "/tmp/plans/a.mzd", "/tmp/c.txt"};
  TDragOutcome Out = DragTo(&Bar, *FileData(Three));
  EXPECT_TRUE(Out.Entered);
  EXPECT_TRUE(Out.Dropped);
  EXPECT_EQ(Out.Action, Qt::CopyAction);
  EXPECT_EQ(Drop->Files(), Bytes(Three));
  EXPECT_EQ(Drop->FileCount(), 3);
  EXPECT_EQ(Fired, 1);
  EXPECT_EQ(NamesInHandler, Bytes(Three)); // the names are in place when filesDropped() comes
  EXPECT_EQ(NamesSent, Bytes(Three));
  EXPECT_EQ(Out.FiredWhenDropReturned, 0); // ...and it runs after the drop is answered

  Out = DragTo(&Bar, *FileData({"/tmp/d.mzd"}));
  EXPECT_TRUE(Out.Dropped);
  EXPECT_EQ(Drop->Files(), Bytes({"/tmp/d.mzd"}));
  EXPECT_EQ(Drop->FileCount(), 1);
  EXPECT_EQ(Fired, 2);
}

TEST_F(FileDropTest, NamesArriveWholeAsFileSystemBytes) {
  const QString Long = "/tmp/" + QString(190, 'p') + ".mzd"; // 199 bytes, past any 128 buffer
  const QString Japanese = QString::fromUtf8("/tmp/図面 1.mzd");
  DragTo(&Bar, *FileData({Long, Japanese}));
  ASSERT_EQ(Drop->FileCount(), 2);
  EXPECT_EQ(Drop->Files()[0].size(), 199u);
  EXPECT_EQ(Drop->Files()[0], Long.toStdString());
  EXPECT_EQ(Drop->Files()[1], "/tmp/\xe5\x9b\xb3\xe9\x9d\xa2 1.mzd");
}

TEST_F(FileDropTest, OnlyLocalFilesCountAndDragsWithoutThemAreRefused) {
  auto Mixed = std::make_unique<QMimeData>();
  Mixed->setUrls({QUrl("https://example.org/a.mzd"), QUrl::fromLocalFile("/tmp/a.mzd")});
  EXPECT_TRUE(DragTo(&Bar, *Mixed).Dropped);
  EXPECT_EQ(Drop->Files(), Bytes({"/tmp/a.mzd"}));
  EXPECT_EQ(Fired, 1);

  auto Web = std::make_unique<QMimeData>();
  Web->setUrls({QUrl("https://example.org/b.mzd")});
  auto Text = std::make_unique<QMimeData>();
  Text->setText("/tmp/b.mzd");
  auto Nothing = std::make_unique<QMimeData>();
  for (const QMimeData* Data : {Web.get(), Text.get(), Nothing.get()}) {
    EXPECT_FALSE(DragTo(&Bar, *Data).Entered);
    EXPECT_EQ(Drop->Files(), Bytes({"/tmp/a.mzd"})); // the last drop stays described
    EXPECT_EQ(Fired, 1);
  }
}

// A drop is a copy: a move would let the source delete the user's file.
TEST_F(FileDropTest, NeverAnswersWithAMove) {
  TDragOutcome Out = DragTo(&Bar, *FileData({"/tmp/a.mzd"}), Qt::CopyAction | Qt::MoveAction,
                            Qt::ShiftModifier);
  EXPECT_TRUE(Out.Dropped);
  EXPECT_EQ(Out.Action, Qt::CopyAction);
  Out = DragTo(&Bar, *FileData({"/tmp/b.mzd"}), Qt::MoveAction | Qt::LinkAction);
  EXPECT_TRUE(Out.Dropped);
  EXPECT_EQ(Out.Action, Qt::LinkAction);
  Out = DragTo(&Bar, *FileData({"/tmp/c.mzd"}), Qt::MoveAction);
  EXPECT_FALSE(Out.Entered);
  EXPECT_EQ(Drop->Files(), Bytes({"/tmp/b.mzd"}));
  EXPECT_EQ(Fired, 2);
}

TEST_F(FileDropTest, DropsOverTextFieldsReachTheComponentAndPasteNothing) {
  auto* SpinField = ShiftX->findChild<QLineEdit*>();
  ASSERT_NE(SpinField, nullptr);
  auto* Later = new QLineEdit("later", &Bar); // made after the take-over
  int Drops = 0;
  for (QLineEdit* Field : {Zoom, SpinField, Later}) {
    const QString Before = Field->text();
    QWidget* Target = DropTarget(Field);
    ASSERT_NE(Target, nullptr);
    TDragOutcome Out = DragTo(Target, *FileAndTextData("/tmp/9.mzd"));
    EXPECT_TRUE(Out.Dropped);
    EXPECT_EQ(Field->text(), Before);
    EXPECT_EQ(Drop->Files(), Bytes({"/tmp/9.mzd"}));
    EXPECT_EQ(Fired, ++Drops);
  }
  EXPECT_EQ(ShiftX->value(), 0);

  // The trap itself: a field nobody watches pastes the path.
  QLineEdit Loose("0.3");
  EXPECT_TRUE(DragTo(&Loose, *FileAndTextData("/tmp/9.mzd")).Dropped);
  EXPECT_NE(Loose.text(), "0.3");
}

// Over X a source may stop handing its file names over before the drop (it ended its drag);
// its plain text may still come. Such a drop is refused, and the field gets nothing.
class TFadingData : public QMimeData {
public:
  bool Faded = false;

protected:
  QVariant retrieveData(const QString& Type, QMetaType Wanted) const override {
    if (Faded && Type == "text/uri-list")
      return {};
    return QMimeData::retrieveData(Type, Wanted);
  }
};

TEST_F(FileDropTest, FilesThatFadeBeforeTheDropAreRefusedAndNotPasted) {
  TFadingData Data;
  Data.setUrls({QUrl::fromLocalFile("/tmp/a.mzd")});
  Data.setText("/tmp/a.mzd");
  const QPoint Pos = Zoom->rect().center();
  QDragEnterEvent Enter(Pos, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Zoom, &Enter);
  ASSERT_TRUE(Enter.isAccepted());
  Data.Faded = true;
  QDropEvent DropEvent(QPointF(Pos), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Zoom, &DropEvent);
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(DropEvent.isAccepted());
  EXPECT_EQ(Zoom->text(), "0.3");
  EXPECT_EQ(Fired, 0);
  EXPECT_EQ(Drop->FileCount(), 0);
}

TEST_F(FileDropTest, AcceptanceOffStopsDropsButKeepsTheTakeOver) {
  Drop->SetEnableDrop(false);
  EXPECT_FALSE(Drop->EnableDrop());
  EXPECT_FALSE(Bar.acceptDrops());
  EXPECT_EQ(Drop->DropControl(), &Bar);
  EXPECT_FALSE(DragTo(&Bar, *FileData({"/tmp/a.mzd"})).Entered);
  EXPECT_FALSE(DragTo(Zoom, *FileAndTextData("/tmp/a.mzd")).Entered);
  EXPECT_EQ(Zoom->text(), "0.3"); // still guarded
  EXPECT_EQ(Fired, 0);
  EXPECT_EQ(Drop->FileCount(), 0);

  Drop->SetEnableDrop(true);
  EXPECT_TRUE(Bar.acceptDrops());
  EXPECT_TRUE(DragTo(&Bar, *FileData({"/tmp/a.mzd"})).Dropped);
  EXPECT_EQ(Fired, 1);
}

TEST_F(FileDropTest, EnableDropWithoutAControlHasNoEffect) {
  TFileDrop Fresh;
  Fresh.SetEnableDrop(true);
  EXPECT_FALSE(Fresh.EnableDrop());
}

TEST_F(FileDropTest, NullControlEndsTheTakeOverAndAControlTakesOverAgain) {
  Drop->SetDropControl(nullptr);
  EXPECT_EQ(Drop->DropControl(), nullptr);
  EXPECT_FALSE(Drop->EnableDrop());
  EXPECT_FALSE(Bar.acceptDrops());
  EXPECT_FALSE(DragTo(&Bar, *FileData({"/tmp/a.mzd"})).Entered);
  // Even with drops accepted by hand, a drag now reaches the widget's own handler.
  Bar.setAcceptDrops(true);
  Bar.Seen.clear();
  EXPECT_FALSE(DragTo(&Bar, *FileData({"/tmp/a.mzd"})).Entered);
  EXPECT_EQ(Bar.DragsSeen(), std::vector<QEvent::Type>{QEvent::DragEnter});
  EXPECT_EQ(Fired, 0);
  EXPECT_EQ(Drop->FileCount(), 0);

  Drop->SetDropControl(&Bar);
  EXPECT_TRUE(Drop->EnableDrop());
  EXPECT_TRUE(DragTo(Zoom, *FileAndTextData("/tmp/a.mzd")).Dropped);
  EXPECT_EQ(Zoom->text(), "0.3");
  EXPECT_EQ(Fired, 1);
}

TEST_F(FileDropTest, WritingTheSameControlAgainDoesNothing) {
  Drop->SetEnableDrop(false);
  Drop->SetDropControl(&Bar); // would turn acceptance on if it took over again
  EXPECT_FALSE(Drop->EnableDrop());
  EXPECT_FALSE(Bar.acceptDrops());
  Drop->SetEnableDrop(true);
  DragTo(&Bar, *FileData({"/tmp/a.mzd"}));
  EXPECT_EQ(Fired, 1);
}

TEST_F(FileDropTest, OtherEventsReachTheControlInOrderWithTheirAnswers) {
  Bar.Seen.clear();
  QEvent Custom(QEvent::User);
  EXPECT_TRUE(QApplication::sendEvent(&Bar, &Custom));
  QEvent Polish(QEvent::FontChange);
  QApplication::sendEvent(&Bar, &Polish);
  auto Text = std::make_unique<QMimeData>();
  Text->setText("words");
  DragTo(&Bar, *Text); // not a file drag: the widget's own business
  EXPECT_EQ(Bar.Seen,
            (std::vector<QEvent::Type>{QEvent::User, QEvent::FontChange, QEvent::DragEnter}));

  Bar.Seen.clear();
  DragTo(&Bar, *FileData({"/tmp/a.mzd"}));
  EXPECT_TRUE(Bar.DragsSeen().empty()); // file drags are the component's
  EXPECT_EQ(Fired, 1);

  // Text dragged into a field still lands there.
  auto Digits = std::make_unique<QMimeData>();
  Digits->setText("7");
  Zoom->clear();
  EXPECT_TRUE(DragTo(Zoom, *Digits).Dropped);
  EXPECT_EQ(Zoom->text(), "7");
}

TEST_F(FileDropTest, NamesAreCollectedWithoutAHandler) {
  Drop->disconnect();
  EXPECT_TRUE(DragTo(&Bar, *FileData({"/tmp/a.mzd"})).Dropped);
  EXPECT_EQ(Drop->Files(), Bytes({"/tmp/a.mzd"}));
  EXPECT_EQ(Fired, 0);
}

// A floating tool bar is the same widget in a window of its own, and docking moves it back.
TEST_F(FileDropTest, ControlFloatedAndDockedAgainStillTakesDrops) {
  QWidget Window;
  auto* Layout = new QHBoxLayout(&Window);
  Layout->addWidget(&Bar);
  Window.show();
  Bar.setParent(nullptr, Qt::Tool);
  Bar.show();
  EXPECT_TRUE(DragTo(Zoom, *FileAndTextData("/tmp/float.mzd")).Dropped);
  EXPECT_EQ(Drop->Files(), Bytes({"/tmp/float.mzd"}));
  Layout->addWidget(&Bar);
  Bar.show();
  EXPECT_TRUE(DragTo(&Bar, *FileData({"/tmp/dock.mzd"})).Dropped);
  EXPECT_TRUE(DragTo(Zoom, *FileAndTextData("/tmp/dock2.mzd")).Dropped);
  EXPECT_EQ(Zoom->text(), "0.3");
  EXPECT_EQ(Fired, 3);
  Layout->removeWidget(&Bar);
  Bar.setParent(nullptr);
}

TEST_F(FileDropTest, SwitchingControlsGivesTheFirstBack) {
  QWidget Other;
  Drop->SetDropControl(&Other);
  EXPECT_FALSE(Bar.acceptDrops());
  EXPECT_TRUE(Other.acceptDrops());
  EXPECT_FALSE(DragTo(&Bar, *FileData({"/tmp/a.mzd"})).Entered);
  EXPECT_TRUE(DragTo(&Other, *FileData({"/tmp/b.mzd"})).Dropped);
  EXPECT_EQ(Drop->Files(), Bytes({"/tmp/b.mzd"}));
  Drop->SetDropControl(nullptr);
}

TEST_F(FileDropTest, EitherMayDieFirst) {
  auto Control = std::make_unique<QLineEdit>();
  Drop->SetDropControl(Control.get());
  Control.reset();
  EXPECT_EQ(Drop->DropControl(), nullptr);
  Drop->SetEnableDrop(true); // no control left: no effect, no crash
  Drop->SetDropControl(nullptr);
  EXPECT_FALSE(Drop->EnableDrop());

  Drop->SetDropControl(&Bar);
  Drop.reset();
  EXPECT_FALSE(Bar.acceptDrops());
  EXPECT_TRUE(DragTo(Zoom, *FileAndTextData("/tmp/a.mzd")).Dropped); // an ordinary field again
  EXPECT_EQ(Fired, 0);
}

// A drop answered but not yet reported when the component goes: nothing is called.
TEST_F(FileDropTest, PendingReportDiesWithTheComponent) {
  auto Data = FileData({"/tmp/a.mzd"});
  const QPoint Pos = Bar.rect().center();
  QDragEnterEvent Enter(Pos, Qt::CopyAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Bar, &Enter);
  QDropEvent DropEvent(QPointF(Pos), Qt::CopyAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Bar, &DropEvent);
  EXPECT_TRUE(DropEvent.isAccepted());
  Drop.reset();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Fired, 0);
}

} // namespace
