// A drag source for the end-to-end drop test: a small window that, on a mouse press, drags
// the files named on its command line the way a file manager does (file URLs plus the paths
// as text) and prints what the target answered ("copy", "link", "move" or "ignore"). The
// drag ends before the target has read the data, so the program hides and goes on serving
// it for a few seconds before it quits.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class TDragSource : public QWidget {
public:
  explicit TDragSource(QStringList Paths) : FPaths(std::move(Paths)) {
    setWindowTitle("madorin-drag-source");
  }

protected:
  void mousePressEvent(QMouseEvent* Event) override {
    if (Event->button() != Qt::LeftButton)
      return;
    auto* Data = new QMimeData; // the drag owns it
    QList<QUrl> Urls;
    for (const QString& Path : FPaths)
      Urls.append(QUrl::fromLocalFile(Path));
    Data->setUrls(Urls);
    Data->setText(FPaths.join('\n'));
    auto* Drag = new QDrag(this);
    Drag->setMimeData(Data);
    const Qt::DropAction Answer = Drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    const char* Name = Answer == Qt::CopyAction   ? "copy"
                       : Answer == Qt::LinkAction ? "link"
                       : Answer == Qt::MoveAction ? "move"
                                                  : "ignore";
    std::printf("%s\n", Name);
    std::fflush(stdout);
    hide();
    QTimer::singleShot(5000, qApp, &QApplication::quit);
  }

private:
  QStringList FPaths;
};

} // namespace

// Usage: drag-source X Y FILE...   (the window's place on the screen, then the files)
int main(int argc, char** argv) {
  QApplication App(argc, argv);
  const QStringList Args = QApplication::arguments();
  if (Args.size() < 4) {
    std::fprintf(stderr, "usage: drag-source X Y FILE...\n");
    return 2;
  }
  TDragSource Source(Args.mid(3));
  Source.setGeometry(Args[1].toInt(), Args[2].toInt(), 120, 120);
  Source.show();
  return App.exec();
}
