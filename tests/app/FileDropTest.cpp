// FileDrop on Qt's drop path: drag enter, drag move and drop sent to the widget that Qt would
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

using namespace madorin;

namespace {

// A widget that records what reaches its own event handler.
class RecordingWidget : public QWidget {
public:
  std::vector<QEvent::Type> seen;

  std::vector<QEvent::Type> dragsSeen() const {
    std::vector<QEvent::Type> drags;
    for (QEvent::Type t : seen)
      if (t == QEvent::DragEnter || t == QEvent::DragMove || t == QEvent::Drop)
        drags.push_back(t);
    return drags;
  }

protected:
  bool event(QEvent* event) override {
    seen.push_back(event->type());
    if (event->type() == QEvent::User) // answers it, so the sender can see the reply
      return true;
    return QWidget::event(event);
  }
};

struct DragOutcome {
  bool entered = false;
  bool dropped = false;
  Qt::DropAction action = Qt::IgnoreAction;
  int firedWhenDropReturned = -1; // filesDropped() emitted by the time the drop event came back
};

std::unique_ptr<QMimeData> fileData(const std::vector<QString>& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& path : paths)
    urls.append(QUrl::fromLocalFile(path));
  data->setUrls(urls);
  return data;
}

// File managers add the path as plain text too: that is what a text field would paste.
std::unique_ptr<QMimeData> fileAndTextData(const QString& path) {
  auto data = fileData({path});
  data->setText(path);
  return data;
}

class FileDropTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto* layout = new QHBoxLayout(&m_bar);
    layout->addWidget(new QLabel("x"));
    m_shiftX = new QSpinBox;
    layout->addWidget(m_shiftX);
    m_zoom = new QLineEdit("0.3");
    layout->addWidget(m_zoom);
    m_bar.resize(300, 24);
    m_drop = std::make_unique<FileDrop>();
    QObject::connect(m_drop.get(), &FileDrop::filesDropped, [this](const QStringList& paths) {
      ++m_fired;
      m_namesInHandler = m_drop->files();
      m_namesSent = bytes(std::vector<QString>(paths.begin(), paths.end()));
    });
    m_drop->setDropControl(&m_bar);
  }

  // The steps Qt takes: nothing more reaches a widget that refused the step before.
  DragOutcome dragTo(QWidget* target, const QMimeData& data,
                      Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    DragOutcome out;
    const QPoint pos = target->rect().center();
    QDragEnterEvent enter(pos, possible, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    out.entered = enter.isAccepted();
    if (!out.entered)
      return out;
    QDragMoveEvent move(pos, possible, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
      return out;
    QDropEvent dropEvent(QPointF(pos), possible, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &dropEvent);
    out.dropped = dropEvent.isAccepted();
    out.action = dropEvent.dropAction();
    out.firedWhenDropReturned = m_fired;
    QCoreApplication::sendPostedEvents();
    return out;
  }

  // The widget Qt hands a drag to when the pointer is over Under: the innermost one that
  // accepts drops, never past a window.
  static QWidget* dropTarget(QWidget* under) {
    QWidget* w = under;
    while (w && !w->isWindow() && !w->acceptDrops())
      w = w->parentWidget();
    return w && w->acceptDrops() ? w : nullptr;
  }

  std::vector<std::string> bytes(const std::vector<QString>& paths) {
    std::vector<std::string> out;
    for (const QString& path : paths)
      out.push_back(QFile::encodeName(path).toStdString());
    return out;
  }

  RecordingWidget m_bar;
  QSpinBox* m_shiftX = nullptr;
  QLineEdit* m_zoom = nullptr;
  std::unique_ptr<FileDrop> m_drop;
  int m_fired = 0;
  std::vector<std::string> m_namesInHandler;
  std::vector<std::string> m_namesSent; // what filesDropped() carried
};

TEST_F(FileDropTest, StartsEmptyAndTakesOverTheControl) {
  FileDrop fresh;
  EXPECT_TRUE(fresh.files().empty());
  EXPECT_EQ(fresh.fileCount(), 0);
  EXPECT_FALSE(fresh.enableDrop());
  EXPECT_EQ(fresh.dropControl(), nullptr);

  EXPECT_EQ(m_drop->dropControl(), &m_bar);
  EXPECT_TRUE(m_drop->enableDrop());
  EXPECT_TRUE(m_bar.acceptDrops());
}

TEST_F(FileDropTest, ThreeFilesInOrderThenASecondDropReplacesThem) {
  const std::vector<QString> three = {"/tmp/plans/b.mzd", "/tmp/plans/a.mzd", "/tmp/c.txt"};
  DragOutcome out = dragTo(&m_bar, *fileData(three));
  EXPECT_TRUE(out.entered);
  EXPECT_TRUE(out.dropped);
  EXPECT_EQ(out.action, Qt::CopyAction);
  EXPECT_EQ(m_drop->files(), bytes(three));
  EXPECT_EQ(m_drop->fileCount(), 3);
  EXPECT_EQ(m_fired, 1);
  EXPECT_EQ(m_namesInHandler, bytes(three)); // the names are in place when filesDropped() comes
  EXPECT_EQ(m_namesSent, bytes(three));
  EXPECT_EQ(out.firedWhenDropReturned, 0); // ...and it runs after the drop is answered

  out = dragTo(&m_bar, *fileData({"/tmp/d.mzd"}));
  EXPECT_TRUE(out.dropped);
  EXPECT_EQ(m_drop->files(), bytes({"/tmp/d.mzd"}));
  EXPECT_EQ(m_drop->fileCount(), 1);
  EXPECT_EQ(m_fired, 2);
}

TEST_F(FileDropTest, NamesArriveWholeAsFileSystemBytes) {
  const QString longPath = "/tmp/" + QString(190, 'p') + ".mzd"; // 199 bytes, past any 128 buffer
  const QString japanese = QString::fromUtf8("/tmp/図面 1.mzd");
  dragTo(&m_bar, *fileData({longPath, japanese}));
  ASSERT_EQ(m_drop->fileCount(), 2);
  EXPECT_EQ(m_drop->files()[0].size(), 199u);
  EXPECT_EQ(m_drop->files()[0], longPath.toStdString());
  EXPECT_EQ(m_drop->files()[1], "/tmp/\xe5\x9b\xb3\xe9\x9d\xa2 1.mzd");
}

TEST_F(FileDropTest, OnlyLocalFilesCountAndDragsWithoutThemAreRefused) {
  auto mixed = std::make_unique<QMimeData>();
  mixed->setUrls({QUrl("https://example.org/a.mzd"), QUrl::fromLocalFile("/tmp/a.mzd")});
  EXPECT_TRUE(dragTo(&m_bar, *mixed).dropped);
  EXPECT_EQ(m_drop->files(), bytes({"/tmp/a.mzd"}));
  EXPECT_EQ(m_fired, 1);

  auto web = std::make_unique<QMimeData>();
  web->setUrls({QUrl("https://example.org/b.mzd")});
  auto text = std::make_unique<QMimeData>();
  text->setText("/tmp/b.mzd");
  auto nothing = std::make_unique<QMimeData>();
  for (const QMimeData* data : {web.get(), text.get(), nothing.get()}) {
    EXPECT_FALSE(dragTo(&m_bar, *data).entered);
    EXPECT_EQ(m_drop->files(), bytes({"/tmp/a.mzd"})); // the last drop stays described
    EXPECT_EQ(m_fired, 1);
  }
}

// A drop is a copy: a move would let the source delete the user's file.
TEST_F(FileDropTest, NeverAnswersWithAMove) {
  DragOutcome out = dragTo(&m_bar, *fileData({"/tmp/a.mzd"}), Qt::CopyAction | Qt::MoveAction,
                            Qt::ShiftModifier);
  EXPECT_TRUE(out.dropped);
  EXPECT_EQ(out.action, Qt::CopyAction);
  out = dragTo(&m_bar, *fileData({"/tmp/b.mzd"}), Qt::MoveAction | Qt::LinkAction);
  EXPECT_TRUE(out.dropped);
  EXPECT_EQ(out.action, Qt::LinkAction);
  out = dragTo(&m_bar, *fileData({"/tmp/c.mzd"}), Qt::MoveAction);
  EXPECT_FALSE(out.entered);
  EXPECT_EQ(m_drop->files(), bytes({"/tmp/b.mzd"}));
  EXPECT_EQ(m_fired, 2);
}

TEST_F(FileDropTest, DropsOverTextFieldsReachTheComponentAndPasteNothing) {
  auto* spinField = m_shiftX->findChild<QLineEdit*>();
  ASSERT_NE(spinField, nullptr);
  auto* later = new QLineEdit("later", &m_bar); // made after the take-over
  int drops = 0;
  for (QLineEdit* field : {m_zoom, spinField, later}) {
    const QString before = field->text();
    QWidget* target = dropTarget(field);
    ASSERT_NE(target, nullptr);
    DragOutcome out = dragTo(target, *fileAndTextData("/tmp/9.mzd"));
    EXPECT_TRUE(out.dropped);
    EXPECT_EQ(field->text(), before);
    EXPECT_EQ(m_drop->files(), bytes({"/tmp/9.mzd"}));
    EXPECT_EQ(m_fired, ++drops);
  }
  EXPECT_EQ(m_shiftX->value(), 0);

  // The trap itself: a field nobody watches pastes the path.
  QLineEdit loose("0.3");
  EXPECT_TRUE(dragTo(&loose, *fileAndTextData("/tmp/9.mzd")).dropped);
  EXPECT_NE(loose.text(), "0.3");
}

// Over X a source may stop handing its file names over before the drop (it ended its drag);
// its plain text may still come. Such a drop is refused, and the field gets nothing.
class FadingData : public QMimeData {
public:
  bool faded = false;

protected:
  QVariant retrieveData(const QString& type, QMetaType wanted) const override {
    if (faded && type == "text/uri-list")
      return {};
    return QMimeData::retrieveData(type, wanted);
  }
};

TEST_F(FileDropTest, FilesThatFadeBeforeTheDropAreRefusedAndNotPasted) {
  FadingData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/a.mzd")});
  data.setText("/tmp/a.mzd");
  const QPoint pos = m_zoom->rect().center();
  QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(m_zoom, &enter);
  ASSERT_TRUE(enter.isAccepted());
  data.faded = true;
  QDropEvent dropEvent(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(m_zoom, &dropEvent);
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(dropEvent.isAccepted());
  EXPECT_EQ(m_zoom->text(), "0.3");
  EXPECT_EQ(m_fired, 0);
  EXPECT_EQ(m_drop->fileCount(), 0);
}

TEST_F(FileDropTest, AcceptanceOffStopsDropsButKeepsTheTakeOver) {
  m_drop->setEnableDrop(false);
  EXPECT_FALSE(m_drop->enableDrop());
  EXPECT_FALSE(m_bar.acceptDrops());
  EXPECT_EQ(m_drop->dropControl(), &m_bar);
  EXPECT_FALSE(dragTo(&m_bar, *fileData({"/tmp/a.mzd"})).entered);
  EXPECT_FALSE(dragTo(m_zoom, *fileAndTextData("/tmp/a.mzd")).entered);
  EXPECT_EQ(m_zoom->text(), "0.3"); // still guarded
  EXPECT_EQ(m_fired, 0);
  EXPECT_EQ(m_drop->fileCount(), 0);

  m_drop->setEnableDrop(true);
  EXPECT_TRUE(m_bar.acceptDrops());
  EXPECT_TRUE(dragTo(&m_bar, *fileData({"/tmp/a.mzd"})).dropped);
  EXPECT_EQ(m_fired, 1);
}

TEST_F(FileDropTest, EnableDropWithoutAControlHasNoEffect) {
  FileDrop fresh;
  fresh.setEnableDrop(true);
  EXPECT_FALSE(fresh.enableDrop());
}

TEST_F(FileDropTest, NullControlEndsTheTakeOverAndAControlTakesOverAgain) {
  m_drop->setDropControl(nullptr);
  EXPECT_EQ(m_drop->dropControl(), nullptr);
  EXPECT_FALSE(m_drop->enableDrop());
  EXPECT_FALSE(m_bar.acceptDrops());
  EXPECT_FALSE(dragTo(&m_bar, *fileData({"/tmp/a.mzd"})).entered);
  // Even with drops accepted by hand, a drag now reaches the widget's own handler.
  m_bar.setAcceptDrops(true);
  m_bar.seen.clear();
  EXPECT_FALSE(dragTo(&m_bar, *fileData({"/tmp/a.mzd"})).entered);
  EXPECT_EQ(m_bar.dragsSeen(), std::vector<QEvent::Type>{QEvent::DragEnter});
  EXPECT_EQ(m_fired, 0);
  EXPECT_EQ(m_drop->fileCount(), 0);

  m_drop->setDropControl(&m_bar);
  EXPECT_TRUE(m_drop->enableDrop());
  EXPECT_TRUE(dragTo(m_zoom, *fileAndTextData("/tmp/a.mzd")).dropped);
  EXPECT_EQ(m_zoom->text(), "0.3");
  EXPECT_EQ(m_fired, 1);
}

TEST_F(FileDropTest, WritingTheSameControlAgainDoesNothing) {
  m_drop->setEnableDrop(false);
  m_drop->setDropControl(&m_bar); // would turn acceptance on if it took over again
  EXPECT_FALSE(m_drop->enableDrop());
  EXPECT_FALSE(m_bar.acceptDrops());
  m_drop->setEnableDrop(true);
  dragTo(&m_bar, *fileData({"/tmp/a.mzd"}));
  EXPECT_EQ(m_fired, 1);
}

TEST_F(FileDropTest, OtherEventsReachTheControlInOrderWithTheirAnswers) {
  m_bar.seen.clear();
  QEvent custom(QEvent::User);
  EXPECT_TRUE(QApplication::sendEvent(&m_bar, &custom));
  QEvent polish(QEvent::FontChange);
  QApplication::sendEvent(&m_bar, &polish);
  auto text = std::make_unique<QMimeData>();
  text->setText("words");
  dragTo(&m_bar, *text); // not a file drag: the widget's own business
  EXPECT_EQ(m_bar.seen,
            (std::vector<QEvent::Type>{QEvent::User, QEvent::FontChange, QEvent::DragEnter}));

  m_bar.seen.clear();
  dragTo(&m_bar, *fileData({"/tmp/a.mzd"}));
  EXPECT_TRUE(m_bar.dragsSeen().empty()); // file drags are the component's
  EXPECT_EQ(m_fired, 1);

  // Text dragged into a field still lands there.
  auto digits = std::make_unique<QMimeData>();
  digits->setText("7");
  m_zoom->clear();
  EXPECT_TRUE(dragTo(m_zoom, *digits).dropped);
  EXPECT_EQ(m_zoom->text(), "7");
}

TEST_F(FileDropTest, NamesAreCollectedWithoutAHandler) {
  m_drop->disconnect();
  EXPECT_TRUE(dragTo(&m_bar, *fileData({"/tmp/a.mzd"})).dropped);
  EXPECT_EQ(m_drop->files(), bytes({"/tmp/a.mzd"}));
  EXPECT_EQ(m_fired, 0);
}

// A floating tool bar is the same widget in a window of its own, and docking moves it back.
TEST_F(FileDropTest, ControlFloatedAndDockedAgainStillTakesDrops) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(&m_bar);
  window.show();
  m_bar.setParent(nullptr, Qt::Tool);
  m_bar.show();
  EXPECT_TRUE(dragTo(m_zoom, *fileAndTextData("/tmp/float.mzd")).dropped);
  EXPECT_EQ(m_drop->files(), bytes({"/tmp/float.mzd"}));
  layout->addWidget(&m_bar);
  m_bar.show();
  EXPECT_TRUE(dragTo(&m_bar, *fileData({"/tmp/dock.mzd"})).dropped);
  EXPECT_TRUE(dragTo(m_zoom, *fileAndTextData("/tmp/dock2.mzd")).dropped);
  EXPECT_EQ(m_zoom->text(), "0.3");
  EXPECT_EQ(m_fired, 3);
  layout->removeWidget(&m_bar);
  m_bar.setParent(nullptr);
}

TEST_F(FileDropTest, SwitchingControlsGivesTheFirstBack) {
  QWidget other;
  m_drop->setDropControl(&other);
  EXPECT_FALSE(m_bar.acceptDrops());
  EXPECT_TRUE(other.acceptDrops());
  EXPECT_FALSE(dragTo(&m_bar, *fileData({"/tmp/a.mzd"})).entered);
  EXPECT_TRUE(dragTo(&other, *fileData({"/tmp/b.mzd"})).dropped);
  EXPECT_EQ(m_drop->files(), bytes({"/tmp/b.mzd"}));
  m_drop->setDropControl(nullptr);
}

TEST_F(FileDropTest, EitherMayDieFirst) {
  auto control = std::make_unique<QLineEdit>();
  m_drop->setDropControl(control.get());
  control.reset();
  EXPECT_EQ(m_drop->dropControl(), nullptr);
  m_drop->setEnableDrop(true); // no control left: no effect, no crash
  m_drop->setDropControl(nullptr);
  EXPECT_FALSE(m_drop->enableDrop());

  m_drop->setDropControl(&m_bar);
  m_drop.reset();
  EXPECT_FALSE(m_bar.acceptDrops());
  EXPECT_TRUE(dragTo(m_zoom, *fileAndTextData("/tmp/a.mzd")).dropped); // an ordinary field again
  EXPECT_EQ(m_fired, 0);
}

// A drop answered but not yet reported when the component goes: nothing is called.
TEST_F(FileDropTest, PendingReportDiesWithTheComponent) {
  auto data = fileData({"/tmp/a.mzd"});
  const QPoint pos = m_bar.rect().center();
  QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&m_bar, &enter);
  QDropEvent dropEvent(QPointF(pos), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&m_bar, &dropEvent);
  EXPECT_TRUE(dropEvent.isAccepted());
  m_drop.reset();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(m_fired, 0);
}

} // namespace
