#pragma once
// TFileDrop: makes one widget (and everything inside it) accept local files dropped on it,
// keeps the names of the last drop and reports each drop with filesDropped(). Its QObject
// parent frees it; the drop control is only observed.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>


class TFileDrop : public QObject {
  Q_OBJECT

public:
  explicit TFileDrop(QObject* parent = nullptr);
  ~TFileDrop() override;
  TFileDrop(const TFileDrop&) = delete;
  TFileDrop& operator=(const TFileDrop&) = delete;

  // Local file names of the last drop in the order the drag listed them, as the file
  // system's bytes (QFile::encodeName).
  const std::vector<std::string>& Files() const { return FFiles; }
  std::int32_t FileCount() const { return FFileCount; }

  bool EnableDrop() const { return FEnableDrop; }
  void SetEnableDrop(bool Value);

  QWidget* DropControl() const { return FDropControl; }
  void SetDropControl(QWidget* Value);

signals:
  // From the event loop, once the drop has been answered: the drop's local files in the order
  // the drag listed them (Files() holds the same names as the file system's bytes).
  void filesDropped(const QStringList& paths);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void HookDropControl();
  void UnhookDropControl();
  void WatchTree(QWidget* Widget);
  void ReadDroppedFiles(const QStringList& Paths); // the drop's local files, in order

  std::vector<std::string> FFiles;
  std::int32_t FFileCount = 0;
  bool FEnableDrop = false;
  QPointer<QWidget> FWndHandle;             // the widget last taken over; acceptance acts on it
  bool FTakenOver = false;                  // event filters installed
  bool FDragTaken = false;                  // the drag under way was accepted as files
  std::vector<QPointer<QWidget>> FWatched;  // FWndHandle and its descendants carrying the filter
  QPointer<QWidget> FDropControl;           // not owned; goes null when the widget dies
};
