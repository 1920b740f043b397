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

class DragSource : public QWidget {
public:
  explicit DragSource(QStringList paths) : m_paths(std::move(paths)) {
    setWindowTitle("madorin-drag-source");
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton)
      return;
    auto* data = new QMimeData; // the drag owns it
    QList<QUrl> urls;
    for (const QString& path : m_paths)
      urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    data->setText(m_paths.join('\n'));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction answer = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    const char* name = answer == Qt::CopyAction   ? "copy"
                       : answer == Qt::LinkAction ? "link"
                       : answer == Qt::MoveAction ? "move"
                                                  : "ignore";
    std::printf("%s\n", name);
    std::fflush(stdout);
    hide();
    QTimer::singleShot(5000, qApp, &QApplication::quit);
  }

private:
  QStringList m_paths;
};

} // namespace

// Usage: drag-source X Y FILE...   (the window's place on the screen, then the files)
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: drag-source X Y FILE...\n");
    return 2;
  }
  DragSource source(args.mid(3));
  source.setGeometry(args[1].toInt(), args[2].toInt(), 120, 120);
  source.show();
  return app.exec();
}
