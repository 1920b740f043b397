#pragma once
// FileDrop: makes one widget (and everything inside it) accept local files dropped on it,
// keeps the names of the last drop and reports each drop with filesDropped(). Its QObject
// parent frees it; the drop control is only observed.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace madorin {

class FileDrop : public QObject {
  Q_OBJECT

public:
  explicit FileDrop(QObject* parent = nullptr);
  ~FileDrop() override;
  FileDrop(const FileDrop&) = delete;
  FileDrop& operator=(const FileDrop&) = delete;

  // Local file names of the last drop in the order the drag listed them, as the file
  // system's bytes (QFile::encodeName).
  const std::vector<std::string>& files() const { return m_files; }
  std::int32_t fileCount() const { return m_fileCount; }

  bool enableDrop() const { return m_enableDrop; }
  void setEnableDrop(bool value);

  QWidget* dropControl() const { return m_dropControl; }
  void setDropControl(QWidget* value);

signals:
  // From the event loop, once the drop has been answered: the drop's local files in the order
  // the drag listed them (Files() holds the same names as the file system's bytes).
  void filesDropped(const QStringList& paths);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void hookDropControl();
  void unhookDropControl();
  void watchTree(QWidget* widget);
  void readDroppedFiles(const QStringList& paths); // the drop's local files, in order

  std::vector<std::string> m_files;
  std::int32_t m_fileCount = 0;
  bool m_enableDrop = false;
  QPointer<QWidget> m_takenWidget;           // the widget last taken over; acceptance acts on it
  bool m_takenOver = false;                  // event filters installed
  bool m_dragTaken = false;                  // the drag under way was accepted as files
  std::vector<QPointer<QWidget>> m_watched;  // the taken widget and its descendants carrying the filter
  QPointer<QWidget> m_dropControl;           // not owned; goes null when the widget dies
};

} // namespace madorin
