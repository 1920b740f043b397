#include "FileDrop.h"

#include <QChildEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <utility>


namespace {

// The local file paths a drag carries, in its order; web addresses and empty paths are left
// out.
QStringList LocalPaths(const QMimeData* Data) {
  QStringList Paths;
  if (!Data || !Data->hasUrls())
    return Paths;
  for (const QUrl& Url : Data->urls()) {
    if (!Url.isLocalFile())
      continue;
    const QString Path = Url.toLocalFile();
    if (!Path.isEmpty())
      Paths.append(Path);
  }
  return Paths;
}

// Dropped files are only read, so the drop is a copy (or a link); a move would have the
// source delete the user's file once we said yes.
bool PickAction(Qt::DropActions Possible, Qt::DropAction& Action) {
  if (Possible & Qt::CopyAction)
    Action = Qt::CopyAction;
  else if (Possible & Qt::LinkAction)
    Action = Qt::LinkAction;
  else
    return false;
  return true;
}

} // namespace

TFileDrop::TFileDrop(QObject* parent) : QObject(parent) {}

TFileDrop::~TFileDrop() {
  UnhookDropControl();
  SetEnableDrop(false);
}

void TFileDrop::SetEnableDrop(bool Value) {
  if (!FDropControl)
    return;
  FEnableDrop = Value;
  if (FWndHandle)
    FWndHandle->setAcceptDrops(Value);
}

void TFileDrop::SetDropControl(QWidget* Value) {
  if (!Value) {
    UnhookDropControl();
    SetEnableDrop(false); // still acts on the old control's widget
    FEnableDrop = false;  // also when that widget has died meanwhile
    FDropControl = nullptr;
    return;
  }
  if (Value == FDropControl)
    return;
  if (FTakenOver) {
    // One take-over at a time: give the old widget back, deaf, before taking the new one.
    UnhookDropControl();
    SetEnableDrop(false);
  }
  FDropControl = Value;
  HookDropControl();
  SetEnableDrop(true);
}

void TFileDrop::HookDropControl() {
  FWndHandle = FDropControl;
  FWatched.clear();
  WatchTree(FWndHandle);
  FTakenOver = true;
}

void TFileDrop::UnhookDropControl() {
  if (!FTakenOver)
    return;
  for (const QPointer<QWidget>& Widget : FWatched)
    if (Widget)
      Widget->removeEventFilter(this);
  FWatched.clear();
  FTakenOver = false;
}

// Child controls get the filter too: Qt hands a drag to the innermost widget that accepts
// drops, and a text field would paste a file's path as text.
void TFileDrop::WatchTree(QWidget* Widget) {
  std::erase_if(FWatched, [](const QPointer<QWidget>& W) { return W.isNull(); });
  if (std::find(FWatched.begin(), FWatched.end(), Widget) == FWatched.end()) {
    Widget->installEventFilter(this);
    FWatched.emplace_back(Widget);
  }
  for (QWidget* Child : Widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    WatchTree(Child);
}

// Drags of local files over the taken widget or any of its children are ours; every other
// event goes on to the widget unchanged.
bool TFileDrop::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
  case QEvent::ChildAdded: {
    QObject* Child = static_cast<QChildEvent*>(Event)->child();
    if (Child->isWidgetType() && FTakenOver)
      WatchTree(static_cast<QWidget*>(Child));
    return false;
  }
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop:
    break;
  case QEvent::DragLeave:
    FDragTaken = false;
    return false;
  default:
    return false;
  }

  auto* Widget = qobject_cast<QWidget*>(Watched);
  if (!FTakenOver || !FWndHandle || !Widget ||
      (Widget != FWndHandle && !FWndHandle->isAncestorOf(Widget)))
    return false; // a child that has since moved elsewhere
  auto* Drop = static_cast<QDropEvent*>(Event);
  const QStringList Paths = LocalPaths(Drop->mimeData());
  const bool Taken = std::exchange(FDragTaken, false);
  // A drag taken as files stays ours to its end, even when its source can no longer hand the
  // names over at the drop: a text field must not get what is left of it as text.
  if (Paths.isEmpty() && !(Event->type() == QEvent::Drop && Taken))
    return false;

  Qt::DropAction Action = Qt::IgnoreAction;
  if (Paths.isEmpty() || !FEnableDrop || !PickAction(Drop->possibleActions(), Action)) {
    Drop->ignore();
    return true;
  }
  if (Event->type() == QEvent::Drop)
    ReadDroppedFiles(Paths);
  else
    FDragTaken = true;
  Drop->setDropAction(Action);
  Drop->accept();
  return true;
}

// The names are taken while the drag data is alive; filesDropped() is emitted from the event
// loop once the drop has been answered, so a message box in a slot does not hold the drag open.
void TFileDrop::ReadDroppedFiles(const QStringList& Paths) {
  FFiles.clear();
  for (const QString& Path : Paths)
    FFiles.push_back(QFile::encodeName(Path).toStdString());
  FFileCount = static_cast<std::int32_t>(FFiles.size());
  QMetaObject::invokeMethod(this, [this, Paths] { emit filesDropped(Paths); }, Qt::QueuedConnection);
}
