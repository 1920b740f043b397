#include "FileDrop.h"

#include <QChildEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace madorin {

namespace {

// The local file paths a drag carries, in its order; web addresses and empty paths are left
// out.
QStringList localPaths(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls())
    return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile())
      continue;
    const QString path = url.toLocalFile();
    if (!path.isEmpty())
      paths.append(path);
  }
  return paths;
}

// Dropped files are only read, so the drop is a copy (or a link); a move would have the
// source delete the user's file once we said yes.
bool pickAction(Qt::DropActions possible, Qt::DropAction& action) {
  if (possible & Qt::CopyAction)
    action = Qt::CopyAction;
  else if (possible & Qt::LinkAction)
    action = Qt::LinkAction;
  else
    return false;
  return true;
}

} // namespace

FileDrop::FileDrop(QObject* parent) : QObject(parent) {}

FileDrop::~FileDrop() {
  unhookDropControl();
  setEnableDrop(false);
}

void FileDrop::setEnableDrop(bool value) {
  if (!m_dropControl)
    return;
  m_enableDrop = value;
  if (m_takenWidget)
    m_takenWidget->setAcceptDrops(value);
}

void FileDrop::setDropControl(QWidget* value) {
  if (!value) {
    unhookDropControl();
    setEnableDrop(false); // still acts on the old control's widget
    m_enableDrop = false;  // also when that widget has died meanwhile
    m_dropControl = nullptr;
    return;
  }
  if (value == m_dropControl)
    return;
  if (m_takenOver) {
    // One take-over at a time: give the old widget back, deaf, before taking the new one.
    unhookDropControl();
    setEnableDrop(false);
  }
  m_dropControl = value;
  hookDropControl();
  setEnableDrop(true);
}

void FileDrop::hookDropControl() {
  m_takenWidget = m_dropControl;
  m_watched.clear();
  watchTree(m_takenWidget);
  m_takenOver = true;
}

void FileDrop::unhookDropControl() {
  if (!m_takenOver)
    return;
  for (const QPointer<QWidget>& widget : m_watched)
    if (widget)
      widget->removeEventFilter(this);
  m_watched.clear();
  m_takenOver = false;
}

// Child controls get the filter too: Qt hands a drag to the innermost widget that accepts
// drops, and a text field would paste a file's path as text.
void FileDrop::watchTree(QWidget* widget) {
  std::erase_if(m_watched, [](const QPointer<QWidget>& w) { return w.isNull(); });
  if (std::find(m_watched.begin(), m_watched.end(), widget) == m_watched.end()) {
    widget->installEventFilter(this);
    m_watched.emplace_back(widget);
  }
  for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    watchTree(child);
}

// Drags of local files over the taken widget or any of its children are ours; every other
// event goes on to the widget unchanged.
bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
  case QEvent::ChildAdded: {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType() && m_takenOver)
      watchTree(static_cast<QWidget*>(child));
    return false;
  }
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop:
    break;
  case QEvent::DragLeave:
    m_dragTaken = false;
    return false;
  default:
    return false;
  }

  auto* widget = qobject_cast<QWidget*>(watched);
  if (!m_takenOver || !m_takenWidget || !widget ||
      (widget != m_takenWidget && !m_takenWidget->isAncestorOf(widget)))
    return false; // a child that has since moved elsewhere
  auto* drop = static_cast<QDropEvent*>(event);
  const QStringList paths = localPaths(drop->mimeData());
  const bool taken = std::exchange(m_dragTaken, false);
  // A drag taken as files stays ours to its end, even when its source can no longer hand the
  // names over at the drop: a text field must not get what is left of it as text.
  if (paths.isEmpty() && !(event->type() == QEvent::Drop && taken))
    return false;

  Qt::DropAction action = Qt::IgnoreAction;
  if (paths.isEmpty() || !m_enableDrop || !pickAction(drop->possibleActions(), action)) {
    drop->ignore();
    return true;
  }
  if (event->type() == QEvent::Drop)
    readDroppedFiles(paths);
  else
    m_dragTaken = true;
  drop->setDropAction(action);
  drop->accept();
  return true;
}

// The names are taken while the drag data is alive; filesDropped() is emitted from the event
// loop once the drop has been answered, so a message box in a slot does not hold the drag open.
void FileDrop::readDroppedFiles(const QStringList& paths) {
  m_files.clear();
  for (const QString& path : paths)
    m_files.push_back(QFile::encodeName(path).toStdString());
  m_fileCount = static_cast<std::int32_t>(m_files.size());
  QMetaObject::invokeMethod(this, [this, paths] { emit filesDropped(paths); }, Qt::QueuedConnection);
}

} // namespace madorin
