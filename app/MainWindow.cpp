#include "MainWindow.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QToolButton>
#include <QPrinter>
#include <QSettings>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "DxfExport.h"
#include "FileDrop.h"
#include "HelpText.h"
#include "LoadReport.h"
#include "MatchMask.h"
#include "PlanPrint.h"
#include "SheetPrint.h"
#include "PlanView.h"
#include "Printer.h"
#include "SpinEdit.h"

// Outside any namespace, as Qt requires.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace madorin {

namespace {

const char* const DropMask = "*mzd*";

// Without the blanks and control bytes (code 32 and below) at either end.
std::string trimmed(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return std::string(text);
}

QString fromFileName(const std::string& name) {
  return QFile::decodeName(QByteArray::fromStdString(name));
}

// The zoom field: Enter applies what was typed, Escape puts the zoom back.
class ZoomEdit : public QLineEdit {
public:
  using QLineEdit::QLineEdit;
  std::function<void()> onEscape;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && onEscape) {
      onEscape();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

DxfUnits dxfUnits(madorin::DrawingUnit unit) {
  switch (unit) {
  case madorin::DrawingUnit::Millimetre: return DxfUnits::Millimetres;
  case madorin::DrawingUnit::Centimetre: return DxfUnits::Centimetres;
  case madorin::DrawingUnit::Metre: return DxfUnits::Metres;
  }
  return DxfUnits::Unitless;
}

QLabel* fieldLabel(QWidget* parent, const char* text, QPoint at) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->adjustSize();
  label->move(at);
  return label;
}

SpinEdit* shiftEdit(QWidget* parent, const char* name, const QString& accessibleName,
                     QRect place, std::int32_t min, std::int32_t max, std::int32_t increment,
                     std::int32_t value, const QString& tip) {
  auto* edit = new SpinEdit(parent);
  edit->setObjectName(name);
  edit->setAccessibleName(accessibleName);
  edit->setGeometry(place);
  edit->setRange(min, max);
  edit->setSingleStep(increment);
  edit->setValue(value);
  edit->setToolTip(tip);
  edit->lineEdit()->setToolTip(tip);
  return edit;
}

} // namespace

template <class F> void MainWindow::guarded(F&& handler) {
  m_dialogs.guard(std::forward<F>(handler));
}

MainWindow::MainWindow(Dialogs& dialogs, QSettings* settings, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_settings(settings),
      m_openFilter(openFilters().first()) {
  initIconResources();
  setObjectName("mainWindow");
  setWindowTitle(caption());
  setWindowIcon(QIcon(":/icons/madorin.svg"));
  // The designed face: a 12-pixel Japanese interface font; any installed Japanese Gothic.
  QFont face;
  face.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), "MS PGothic", "IPAPGothic",
                    "IPAGothic", "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"});
  face.setPixelSize(12);
  setFont(face);
  // The designed place and size: 329, 120 on the screen, a 323 x 364 client area.
  move(329, 120);
  resize(323, 364);

  auto* client = new QWidget(this);
  client->setObjectName("client");
  setCentralWidget(client);
  m_planView = new PlanView(m_drawing, client);
  m_planView->setObjectName("planView");
  m_planView->setAccessibleName(tr("平面図"));
  m_planView->setGeometry(2, 2, 319, 335);
  m_planView->setToolTip(tr("左拡大/右縮小"));
  m_planView->setFocus();

  // Not modal and not in the way: the plan moves down under it, and it goes with the drawing
  // it speaks of.
  m_endNotice = new QWidget(client);
  m_endNotice->setObjectName("endNotice");
  m_endNotice->setAutoFillBackground(true);
  QPalette noticeColours = m_endNotice->palette();
  noticeColours.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc2));
  noticeColours.setColor(QPalette::WindowText, Qt::black);
  m_endNotice->setPalette(noticeColours);
  auto* noticeLayout = new QHBoxLayout(m_endNotice);
  noticeLayout->setContentsMargins(4, 2, 2, 2);
  m_endNoticeText = new QLabel(m_endNotice);
  m_endNoticeText->setObjectName("endNoticeText");
  m_endNoticeText->setWordWrap(true);
  noticeLayout->addWidget(m_endNoticeText, 1);
  auto* closeNotice = new QToolButton(m_endNotice);
  closeNotice->setObjectName("endNoticeClose");
  closeNotice->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  closeNotice->setToolTip(tr("閉じる"));
  closeNotice->setAutoRaise(true);
  noticeLayout->addWidget(closeNotice, 0, Qt::AlignTop);
  connect(closeNotice, &QToolButton::clicked, this, [this] { showEndNotice({}); });
  m_endNotice->hide();

  buildToolBar();
  buildActions();
  buildStyleMenu();
  buildInspectActions();
  connect(m_planView, &PlanView::zoomChanged, this, &MainWindow::showZoom);
  restoreSettings();
}

// The plan view, a child, outlives the drawing it draws: its worker stops first.
MainWindow::~MainWindow() { m_planView->drawingChanging(); }

QString MainWindow::caption() { return tr("ﾌﾟﾚﾋﾞｭｰ"); }

// "description (patterns)": with the details hidden Qt lists only the description, so each
// entry reads exactly as the old filter named it ("家屋旧図面 (*.mzo)" lists *.MZO too: Qt
// matches without regard to case).
QStringList MainWindow::openFilters() {
  return {tr("家屋図面 (*.mzd)") + " (*.mzd)", tr("家屋旧図面 (*.mzo)") + " (*.MZO)"};
}

void MainWindow::buildToolBar() {
  m_toolBar = new QToolBar(tr("ﾂｰﾙﾊﾞｰ"), this);
  m_toolBar->setObjectName("toolBar");
  m_toolBar->setAllowedAreas(Qt::BottomToolBarArea);
  m_toolBar->setMovable(true);
  m_toolBar->setFloatable(true);
  m_toolBar->setIconSize(QSize(16, 16));
  m_toolBar->setContentsMargins(0, 2, 2, 2);
  m_toolBar->layout()->setContentsMargins(0, 0, 0, 0);
  m_toolBar->layout()->setSpacing(0);
  addToolBar(Qt::BottomToolBarArea, m_toolBar);

  // The fields keep their designed places; the zoom field is wide enough for any zoom the
  // factor steps reach ("-0.32", "200.00").
  auto* fields = new QWidget;
  fields->setObjectName("fields");
  fieldLabel(fields, "x", {2, 5});
  m_shiftXEdit = shiftEdit(fields, "shiftXEdit", tr("2階の左右ｵﾌｾｯﾄ"),
                           {12, 2, 50, 19}, -10, 150, 1, 0, tr("左右ｵﾌｾｯﾄ"));
  fieldLabel(fields, "y", {68, 4});
  m_shiftYEdit = shiftEdit(fields, "shiftYEdit", tr("2階の上下ｵﾌｾｯﾄ"),
                           {78, 2, 50, 19}, 0, 300, 5, 150, tr("2F上下ｵﾌｾｯﾄ"));
  fieldLabel(fields, "zoom", {134, 4});
  auto* zoom = new ZoomEdit(fields);
  m_zoomEdit = zoom;
  m_zoomEdit->setObjectName("zoomEdit");
  m_zoomEdit->setAccessibleName(tr("ｽﾞｰﾑ比"));
  m_zoomEdit->setStyleSheet("QLineEdit { border: 1px solid palette(mid);"
                            " background: palette(window); padding: 0px; }");
  m_zoomEdit->setTextMargins(-2, 0, -2, 0);
  const QFontMetrics metrics = m_zoomEdit->fontMetrics();
  const int zoomWidth =
      std::max(metrics.horizontalAdvance("200.00"), metrics.horizontalAdvance("-0.32")) + 4;
  m_zoomEdit->setGeometry(163, 2, std::max(26, zoomWidth), 19);
  m_zoomEdit->setText("0.3");
  m_zoomEdit->setToolTip(tr("ｽﾞｰﾑ比"));
  fields->setFixedSize(m_zoomEdit->geometry().right() + 4, 22);
  m_toolBar->addWidget(fields);

  connect(m_shiftXEdit, &SpinEdit::valueChanged, this, &MainWindow::applyShiftX);
  connect(m_shiftYEdit, &SpinEdit::valueChanged, this, &MainWindow::applyShiftY);
  connect(m_zoomEdit, &QLineEdit::returnPressed, this, &MainWindow::applyTypedZoom);
  zoom->onEscape = [this] { showZoom(); };
  setTabOrder(m_shiftXEdit, m_shiftYEdit);
  setTabOrder(m_shiftYEdit, m_zoomEdit);

  // Drops are taken on the tool bar only, docked or floating.
  m_fileDrop = new FileDrop(this);
  m_fileDrop->setObjectName("fileDrop");
  m_fileDrop->setEnableDrop(true);
  m_fileDrop->setDropControl(m_toolBar);
  connect(m_fileDrop, &FileDrop::filesDropped, this, &MainWindow::openDroppedFile);
}

QAction* MainWindow::addCommand(const char* objectName, const QString& text, const char* icon,
                                const QList<QKeySequence>& keys) {
  auto* action = new QAction(text, this);
  action->setObjectName(objectName);
  if (icon)
    action->setIcon(QIcon(QString(":/icons/") + icon));
  action->setToolTip(text);
  action->setShortcuts(keys);
  // Wherever the focus is, the floating tool bar and the help window included.
  action->setShortcutContext(Qt::ApplicationShortcut);
  addAction(action);
  return action;
}

// A new command: one addCommand with its text in tr(), a row in the help's key table
// (HelpText.cpp), and the English of both in translations/madorin_en.ts.
void MainWindow::buildActions() {
  m_openAction = addCommand("openAction", tr("図面読込"), "open.svg",
                            {QKeySequence(Qt::CTRL | Qt::Key_O)});
  m_printAction = addCommand("printAction", tr("印刷"), "print.svg",
                             {QKeySequence(Qt::CTRL | Qt::Key_P)});
  m_helpAction = addCommand("helpAction", tr("ﾄﾋﾟｯｸﾍﾙﾌﾟ"), "help.svg",
                            {QKeySequence(Qt::Key_F1)});
  m_closeAction = addCommand("closeAction", tr("閉じる"), "close.svg",
                             {QKeySequence(Qt::CTRL | Qt::Key_Q)});
  m_fitAction = addCommand("fitAction", tr("全体表示"), "fit.svg",
                           {QKeySequence(Qt::CTRL | Qt::Key_0)});
  m_exportAction = addCommand("exportAction", tr("DXF出力"), "export.svg",
                              {QKeySequence(Qt::CTRL | Qt::Key_E)});
  m_previewAction = addCommand("previewAction", tr("印刷ﾌﾟﾚﾋﾞｭｰ"), nullptr,
                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)});
  m_startViewAction = addCommand("startViewAction", tr("初期表示"), nullptr,
                                 {QKeySequence(Qt::CTRL | Qt::Key_1)});
  m_zoomInAction = addCommand("zoomInAction", tr("拡大"), nullptr,
                              {QKeySequence(Qt::CTRL | Qt::Key_Equal),
                               QKeySequence(Qt::CTRL | Qt::Key_Plus)});
  m_zoomOutAction = addCommand("zoomOutAction", tr("縮小"), nullptr,
                               {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
  m_recentAction = addCommand("recentAction", tr("最近の図面"), nullptr,
                              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)});
  // The designed buttons first; what does not fit goes into the tool bar's overflow menu.
  for (QAction* action :
       {m_openAction, m_printAction, m_helpAction, m_closeAction, m_fitAction, m_exportAction}) {
    m_toolBar->addAction(action);
    m_toolBar->widgetForAction(action)->setFixedSize(22, 22); // the designed buttons' size
  }
  // The open button keeps its click and gains the drawings opened last on its arrow.
  m_recentMenu = new QMenu(this);
  m_recentMenu->setObjectName("recentMenu");
  m_recentMenu->setToolTipsVisible(true);
  connect(m_recentMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
  if (auto* openButton = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(m_openAction))) {
    openButton->setMenu(m_recentMenu);
    openButton->setPopupMode(QToolButton::MenuButtonPopup);
  }
  connect(m_recentAction, &QAction::triggered, this, &MainWindow::showRecentMenu);

  connect(m_openAction, &QAction::triggered, this, &MainWindow::openDrawing);
  connect(m_printAction, &QAction::triggered, this, &MainWindow::printPlan);
  connect(m_previewAction, &QAction::triggered, this, &MainWindow::previewPrint);
  connect(m_helpAction, &QAction::triggered, this, &MainWindow::showHelp);
  connect(m_exportAction, &QAction::triggered, this, &MainWindow::exportDxf);
  connect(m_closeAction, &QAction::triggered, this, &QWidget::close);
  connect(m_fitAction, &QAction::triggered, this, [this] { guarded([this] { m_planView->fitDrawing(); }); });
  connect(m_startViewAction, &QAction::triggered, this, [this] { guarded([this] { m_planView->resetView(); }); });
  connect(m_zoomInAction, &QAction::triggered, this,
          [this] { guarded([this] { m_planView->zoomBy(PlanView::WheelZoomFactor); }); });
  connect(m_zoomOutAction, &QAction::triggered, this,
          [this] { guarded([this] { m_planView->zoomBy(1 / PlanView::WheelZoomFactor); }); });
}

// The "表示" button: what the plan shows and where its floors go. It comes after the designed
// buttons, so on the designed window it waits in the tool bar's overflow menu.
void MainWindow::buildStyleMenu() {
  m_styleMenu = new QMenu(this);
  m_styleMenu->setObjectName("styleMenu");
  const auto checkable = [this](const char* name, const QString& text, const QKeySequence& key) {
    QAction* action = addCommand(name, text, nullptr, key.isEmpty() ? QList<QKeySequence>{}
                                                                      : QList<QKeySequence>{key});
    action->setCheckable(true);
    m_styleMenu->addAction(action);
    connect(action, &QAction::triggered, this, &MainWindow::applyStyleActions);
    return action;
  };
  m_floorActions[0] = checkable("floor1Action", tr("1階"), QKeySequence(Qt::ALT | Qt::Key_1));
  m_floorActions[1] = checkable("floor2Action", tr("2階"), QKeySequence(Qt::ALT | Qt::Key_2));
  m_floorActions[2] = checkable("floor3Action", tr("3階"), QKeySequence(Qt::ALT | Qt::Key_3));
  m_subLinesAction = checkable("subLinesAction", tr("1階の補助線"), {});
  m_rectanglesAction = checkable("rectanglesAction", tr("矩形"), {});
  m_styleMenu->addSeparator();
  m_layoutGroup = new QActionGroup(this);
  m_layoutGroup->setExclusive(true);
  const std::pair<const char*, QString> layouts[] = {
      {"asSetLayoutAction", tr("配置: 設定どおり")},
      {"stackedLayoutAction", tr("配置: 縦に並べる")},
      {"sideLayoutAction", tr("配置: 横に並べる")},
      {"overlaidLayoutAction", tr("配置: 重ねる")},
  };
  for (std::size_t i = 0; i < std::size(layouts); ++i) {
    m_layoutActions[i] = checkable(layouts[i].first, layouts[i].second, {});
    m_layoutGroup->addAction(m_layoutActions[i]);
  }
  m_nextLayoutAction = addCommand("nextLayoutAction", tr("次の配置"), nullptr,
                                  {QKeySequence(Qt::CTRL | Qt::Key_L)});
  m_styleMenu->addAction(m_nextLayoutAction);
  connect(m_nextLayoutAction, &QAction::triggered, this, &MainWindow::nextLayout);
  m_styleMenu->addSeparator();
  m_floorColoursAction = checkable("floorColoursAction", tr("階で色分け"), {});
  m_labelsAction = checkable("labelsAction", tr("階ﾗﾍﾞﾙ"), {});
  m_titlesAction = checkable("titlesAction", tr("表題"), {});
  m_styleMenu->addSeparator();
  m_resetStyleAction = addCommand("resetStyleAction", tr("表示を初期設定に戻す"), nullptr, {});
  m_styleMenu->addAction(m_resetStyleAction);
  connect(m_resetStyleAction, &QAction::triggered, this, &MainWindow::resetStyle);

  m_styleMenuAction = m_styleMenu->menuAction();
  m_styleMenuAction->setText(tr("表示"));
  m_styleMenuAction->setObjectName("styleMenuAction");
  m_styleMenuAction->setToolTip(tr("表示"));
  m_toolBar->addAction(m_styleMenuAction);
  if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(m_styleMenuAction)))
    button->setPopupMode(QToolButton::InstantPopup);
  showStyle(m_planView->style());
}

void MainWindow::showStyle(const madorin::PlanStyle& style) {
  const bool floors[] = {style.floor1, style.floor2, style.floor3};
  for (int i = 0; i < 3; ++i)
    m_floorActions[i]->setChecked(floors[i]);
  m_subLinesAction->setChecked(style.subLines);
  m_rectanglesAction->setChecked(style.rectangles);
  m_layoutActions[static_cast<int>(style.layout)]->setChecked(true);
  m_floorColoursAction->setChecked(style.floorColours);
  m_labelsAction->setChecked(style.labels);
  m_titlesAction->setChecked(style.titles);
}

madorin::PlanStyle MainWindow::checkedStyle() const {
  madorin::PlanStyle style;
  style.floor1 = m_floorActions[0]->isChecked();
  style.floor2 = m_floorActions[1]->isChecked();
  style.floor3 = m_floorActions[2]->isChecked();
  style.subLines = m_subLinesAction->isChecked();
  style.rectangles = m_rectanglesAction->isChecked();
  for (int i = 0; i < 4; ++i)
    if (m_layoutActions[i]->isChecked())
      style.layout = static_cast<madorin::FloorLayout>(i);
  style.floorColours = m_floorColoursAction->isChecked();
  style.labels = m_labelsAction->isChecked();
  style.titles = m_titlesAction->isChecked();
  // The window tells the colours apart while they are on; files and paper only when asked.
  style.legend = style.floorColours;
  return style;
}

void MainWindow::setPlanStyle(const madorin::PlanStyle& style) {
  showStyle(style);
  // The offsets move floor 2 only as set; elsewhere the layout places it.
  const bool asSet = style.layout == madorin::FloorLayout::AsSet;
  const QString onlyAsSet = tr("配置が「設定どおり」のときだけ使えます");
  const std::pair<SpinEdit*, QString> fields[] = {{m_shiftXEdit, tr("左右ｵﾌｾｯﾄ")},
                                                   {m_shiftYEdit, tr("2F上下ｵﾌｾｯﾄ")}};
  for (const auto& [edit, tip] : fields) {
    edit->setEnabled(asSet);
    edit->setToolTip(asSet ? tip : onlyAsSet);
    edit->lineEdit()->setToolTip(asSet ? tip : onlyAsSet);
  }
  m_planView->setStyle(style);
  if (m_settings) {
    m_settings->setValue("style/floors", QString::fromStdString(madorin::floorList(style)));
    m_settings->setValue("style/rectangles", style.rectangles);
    const std::string_view layout = madorin::layoutName(style.layout);
    m_settings->setValue("style/layout",
                         QString::fromUtf8(layout.data(), static_cast<qsizetype>(layout.size())));
    m_settings->setValue("style/floorColours", style.floorColours);
    m_settings->setValue("style/labels", style.labels);
    m_settings->setValue("style/titles", style.titles);
  }
}

void MainWindow::applyStyleActions() {
  guarded([this] { setPlanStyle(checkedStyle()); });
}

void MainWindow::nextLayout() {
  guarded([this] {
    madorin::PlanStyle style = checkedStyle();
    style.layout = madorin::nextLayout(style.layout);
    setPlanStyle(style);
  });
}

void MainWindow::resetStyle() {
  guarded([this] {
    setPlanStyle(madorin::PlanStyle{});
    if (m_settings)
      m_settings->remove("style");
  });
}

// Measure mode (M, Esc in the plan leaves it): a checked button while it lasts.
void MainWindow::buildInspectActions() {
  m_measureAction = addCommand("measureAction", tr("測定"), "measure.svg",
                               {QKeySequence(Qt::Key_M)});
  m_measureAction->setCheckable(true);
  m_toolBar->addAction(m_measureAction);
  m_toolBar->widgetForAction(m_measureAction)->setFixedSize(22, 22);
  connect(m_measureAction, &QAction::toggled, m_planView, &PlanView::setMeasuring);
  connect(m_planView, &PlanView::measuringChanged, m_measureAction, &QAction::setChecked);
}

// Into a copy of the shown drawing, taken unless the file was refused or could not be read:
// everything else (member rows that accumulate, a drawing kept as far as it was read) is as
// for the one drawing of the run.
void MainWindow::loadDrawing(const std::string& fileName) {
  Drawing next = m_drawing;
  const LoadResult result = next.load(fileName);
  const bool taken = !result.rejected() || fileName.empty();
  if (taken) {
    m_planView->drawingChanging();
    m_drawing = std::move(next);
    updateCaption(result, fileName);
    m_planView->drawingChanged();
    showEndNotice(madorin::endNotice(result));
    if (!result.rejected())
      rememberRecent(fileName);
  }
  const QString shownName = fromFileName(fileName);
  QString detail = tr("ファイル: %1").arg(QDir::toNativeSeparators(shownName));
  if (const QString reason = madorin::plainReason(result); !reason.isEmpty())
    detail += "\n" + reason;
  if (!result.refusal.empty())
    m_dialogs.showMessage(madorin::loadMessage(result).toStdString(), detail.toStdString());
  // After an error the picture stays until the plan is next painted; then it shows what was
  // read before the error.
  if (!result.error.empty()) {
    m_dialogs.showErrorBox(madorin::loadMessage(result).toStdString(), detail.toStdString());
    return;
  }
  if (taken)
    m_planView->redraw();
}

void MainWindow::showEndNotice(const QString& text) {
  m_endNoticeText->setText(text);
  const bool wasShown = m_endNotice->isVisibleTo(this);
  m_endNotice->setVisible(!text.isEmpty());
  if (wasShown || !text.isEmpty())
    placePlan();
}

void MainWindow::rememberRecent(const std::string& fileName) {
  const QString path = QFileInfo(fromFileName(fileName)).absoluteFilePath();
  m_recentFiles.removeAll(path);
  m_recentFiles.prepend(path);
  while (m_recentFiles.size() > RecentMax)
    m_recentFiles.removeLast();
  if (m_settings)
    m_settings->setValue("recentFiles", m_recentFiles);
}

void MainWindow::fillRecentMenu() {
  m_recentMenu->clear();
  if (m_recentFiles.isEmpty()) {
    m_recentMenu->addAction(tr("(なし)"))->setEnabled(false);
    return;
  }
  for (const QString& path : m_recentFiles) {
    QAction* entry = m_recentMenu->addAction(QFileInfo(path).fileName());
    entry->setData(path);
    if (QFileInfo(path).isFile()) {
      entry->setToolTip(QDir::toNativeSeparators(path));
      connect(entry, &QAction::triggered, this, [this, path] {
        guarded([this, &path] { loadDrawing(QFile::encodeName(path).toStdString()); });
      });
    } else {
      entry->setEnabled(false);
      entry->setToolTip(tr("見つかりません: %1").arg(QDir::toNativeSeparators(path)));
    }
  }
}

// Under the open button, as its arrow shows it.
void MainWindow::showRecentMenu() {
  if (auto* openButton = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(m_openAction));
      openButton && openButton->isVisible()) {
    openButton->showMenu();
    return;
  }
  m_recentMenu->exec(mapToGlobal(QPoint(2, 2)));
}

// The file is named once its first line was read, also when the load failed part way.
void MainWindow::updateCaption(const LoadResult& result, const std::string& fileName) {
  const bool named = result.layout != FileLayout::None && result.layout != FileLayout::Refused;
  m_fileName = named ? fileName : std::string();
  setWindowTitle(named ? QFileInfo(fromFileName(fileName)).fileName() + " - " + caption()
                       : caption());
}

std::string MainWindow::documentName() const {
  return QFileInfo(fromFileName(m_fileName)).fileName().toStdString();
}

void MainWindow::openDrawing() {
  guarded([this] {
    QString start = m_lastOpened;
    if (start.isEmpty() && m_settings)
      start = m_settings->value("openFolder").toString();
    const QString chosen = m_dialogs.chooseFileToOpen(openFilters(), m_openFilter, start);
    if (chosen.isEmpty())
      return;
    m_lastOpened = chosen;
    if (m_settings)
      m_settings->setValue("openFolder", QFileInfo(chosen).absolutePath());
    loadDrawing(QFile::encodeName(chosen).toStdString());
  });
}

// Only the first name counts. The mask sees the whole path as it came, so a folder holding
// the letters passes and the loader decides by the first line.
void MainWindow::openDroppedFile(const QStringList& paths) {
  guarded([this, &paths] {
    if (paths.isEmpty())
      return;
    const std::string name = QFile::encodeName(paths.front()).toStdString();
    if (!matchMask(name, DropMask)) {
      m_dialogs.showMessage(tr("図面ﾌｧｲﾙ(mzd)をﾄﾞﾛｯﾌﾟして下さい!").toStdString(),
                            tr("ファイル: %1").arg(QDir::toNativeSeparators(fromFileName(name))).toStdString());
      return;
    }
    loadDrawing(trimmed(name));
  });
}

Printer& MainWindow::printer() {
  if (!m_printer)
    m_printer = std::make_unique<Printer>();
  return *m_printer;
}

void MainWindow::setPrinter(std::unique_ptr<Printer> printer) { m_printer = std::move(printer); }

// Paper gets the window's style but not its legend (the command line's --legend asks for it).
madorin::PlanArrangement MainWindow::paperArrangement() {
  madorin::PlanArrangement paper = m_planView->arrangement();
  paper.style.legend = false;
  return paper;
}

namespace {

// Whether the page as on screen would cut the plan on the page the printer is set for.
bool screenPageCuts(Printer& printer, const madorin::PlanArrangement& paper, const ViewState& view) {
  const QSize page = printer.pagePixels();
  return madorin::screenPageCutsPlan(paper, view, page.width(), page.height());
}

} // namespace

void MainWindow::printPlan() {
  guarded([this] {
    const bool cuts = screenPageCuts(printer(), paperArrangement(), m_planView->view());
    if (!m_dialogs.choosePrintOptions(printer(), m_printOptions, cuts))
      return;
    if (m_settings)
      m_settings->setValue("print/unit", QString::fromUtf8(madorin::unitName(m_printOptions.unit)));
    printer().setDocumentName(documentName());
    std::optional<madorin::SheetPlan> plan;
    if (!madorin::isScreenPage(m_printOptions)) {
      QPrinter& qtPrinter = printer().qtPrinter();
      plan = madorin::planSheets(qtPrinter,
                                 qtPrinter.outputFormat() == QPrinter::PdfFormat
                                     ? madorin::SheetArea::WholeSheet
                                     : madorin::SheetArea::PrinterMargins,
                                 m_drawing, m_planView->view(), m_printOptions, documentName(),
                                 paperArrangement());
      if (plan->tooManySheets()) {
        showTooManySheets(*plan);
        return;
      }
    }
    try {
      if (plan)
        madorin::printSheets(printer(), m_drawing, *plan);
      else
        madorin::printPlan(printer(), m_drawing, printPlacement(m_planView->view()), paperArrangement());
    } catch (...) {
      // A printer that never opened has no job to abort: then the abort's own error goes to
      // the default error box, and "Printing aborted!" is not shown.
      printer().abort();
      m_dialogs.showInformation("Printing aborted!");
    }
  });
}

void MainWindow::previewPrint() {
  guarded([this] {
    // What the print dialog would offer: fit to page where the page as on screen would cut.
    madorin::PrintOptions options = m_printOptions;
    std::string note;
    if (options.scale.choice == madorin::ScaleChoice::AsScreen &&
        screenPageCuts(printer(), paperArrangement(), m_planView->view())) {
      options.scale.choice = madorin::ScaleChoice::Fit;
      note = tr("画面どおりでは図面が用紙からはみ出すので、用紙に合わせて表示しています。").toStdString();
    }
    if (madorin::isScreenPage(options)) {
      const PrintPlacement placement = printPlacement(m_planView->view());
      const madorin::PlanArrangement paper = paperArrangement();
      m_dialogs.showPrintPreview(
          [&](QPrinter& page) { paintPrintPreview(page, m_drawing, placement, paper); });
      return;
    }
    // The sheets on the paper last chosen in the print dialog, as a PDF file would have them.
    const QPageLayout sheet = printer().qtPrinter().pageLayout();
    const madorin::PlanArrangement paper = paperArrangement();
    const auto planOn = [&](QPrinter& page) {
      page.setResolution(600);
      page.setPageSize(sheet.pageSize());
      page.setPageOrientation(sheet.orientation());
      return madorin::planSheets(page, madorin::SheetArea::WholeSheet, m_drawing,
                                 m_planView->view(), options, documentName(), paper);
    };
    QPrinter scratch(QPrinter::HighResolution);
    scratch.setOutputFormat(QPrinter::PdfFormat);
    if (const madorin::SheetPlan plan = planOn(scratch); plan.tooManySheets()) {
      showTooManySheets(plan);
      return;
    }
    m_dialogs.showPrintPreview(
        [&](QPrinter& page) { madorin::paintPreviewSheets(page, m_drawing, planOn(page)); }, note);
  });
}

// The drawing as DXF for CAD programs, also when it is empty (a DXF with its layers).
void MainWindow::exportDxf() {
  guarded([this] {
    QString suggested = QString::fromUtf8("madorin.dxf");
    if (!m_fileName.empty()) {
      const QFileInfo drawing(fromFileName(m_fileName));
      suggested = drawing.absolutePath() + "/" + drawing.completeBaseName() + ".dxf";
    } else if (!m_lastOpened.isEmpty()) {
      suggested = QFileInfo(m_lastOpened).absolutePath() + "/" + suggested;
    }
    QString chosen = m_dialogs.chooseFileToSave(QStringLiteral("DXF (*.dxf)"), suggested);
    if (chosen.isEmpty())
      return;
    if (!chosen.endsWith(".dxf", Qt::CaseInsensitive))
      chosen += ".dxf";
    exportDxfFile(m_drawing, QFile::encodeName(chosen).toStdString(), dxfUnits(m_printOptions.unit));
  });
}

void MainWindow::showTooManySheets(const madorin::SheetPlan& plan) {
  m_dialogs.showMessage(tr("図面を印刷するには用紙が%1枚必要です(%2)。印刷できるのは%3枚までです。")
                            .arg(plan.layout.sheets())
                            .arg(QString::fromStdString(madorin::scaleLabel(plan)))
                            .arg(madorin::MaxSheets)
                            .toStdString());
}

void MainWindow::showHelp() {
  if (!m_helpWindow) {
    m_helpWindow = new QDialog(this);
    m_helpWindow->setObjectName("helpWindow");
    m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_helpWindow->setWindowTitle(tr("ﾍﾙﾌﾟ - %1").arg(caption()));
    auto* text = new QTextBrowser(m_helpWindow);
    text->setObjectName("helpText");
    text->setOpenExternalLinks(false);
    text->setHtml(helpHtml());
    auto* layout = new QVBoxLayout(m_helpWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    m_helpWindow->resize(460, 520);
  }
  m_helpWindow->setModal(false);
  m_helpWindow->show();
  m_helpWindow->raise();
  m_helpWindow->activateWindow();
}

void MainWindow::applyShiftX() {
  guarded([this] {
    ViewState view = m_planView->view();
    view.shiftX = m_shiftXEdit->value();
    m_planView->setView(view);
  });
}

void MainWindow::applyShiftY() {
  guarded([this] {
    ViewState view = m_planView->view();
    view.shiftY = m_shiftYEdit->value();
    m_planView->setView(view);
  });
}

// A positive number (the locale's separator or ".") becomes the zoom; anything else puts the
// zoom back into the field.
void MainWindow::applyTypedZoom() {
  guarded([this] {
    const QString text = m_zoomEdit->text().trimmed();
    bool ok = false;
    double zoom = QLocale().toDouble(text, &ok);
    if (!ok)
      zoom = QLocale::c().toDouble(text, &ok);
    if (ok && zoom > 0)
      m_planView->setZoom(zoom);
    showZoom();
    m_planView->setFocus();
  });
}

void MainWindow::showZoom() {
  QString text = QString::fromStdString(formatZoom(m_planView->view().zoom));
  text.replace('.', QLocale().decimalPoint());
  m_zoomEdit->setText(text);
}

// The plan area follows the window: 2 pixels free at left, top and right, 29 below.
void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  placePlan();
}

// Under the notice when one is shown, else exactly where it was designed.
void MainWindow::placePlan() {
  const int planWidth = std::max(width() - PlanMarginWidth, 0);
  int top = 2;
  if (m_endNotice->isVisibleTo(this)) {
    const int noticeHeight = m_endNotice->layout()->heightForWidth(planWidth) > 0
                                 ? m_endNotice->layout()->heightForWidth(planWidth)
                                 : m_endNotice->sizeHint().height();
    m_endNotice->setGeometry(2, 2, planWidth, noticeHeight);
    top += noticeHeight;
  }
  m_planView->setGeometry(2, top, planWidth, std::max(height() - PlanMarginHeight - (top - 2), 0));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  saveSettings();
  if (m_helpWindow)
    m_helpWindow->close();
  QMainWindow::closeEvent(event);
}

void MainWindow::restoreSettings() {
  if (!m_settings)
    return;
  if (m_settings->status() != QSettings::NoError) {
    std::fprintf(stderr, "madorin: the settings in %s cannot be read; they are ignored\n",
                 QFile::encodeName(m_settings->fileName()).constData());
    return;
  }
  m_recentFiles = m_settings->value("recentFiles").toStringList();
  while (m_recentFiles.size() > RecentMax)
    m_recentFiles.removeLast();
  const QByteArray geometry = m_settings->value("window/geometry").toByteArray();
  if (!geometry.isEmpty())
    restoreGeometry(geometry);
  const QByteArray state = m_settings->value("window/state").toByteArray();
  if (!state.isEmpty())
    restoreState(state);
  // A style remembered in part, or with a value not known, keeps the default for the rest.
  if (m_settings->contains("style/floors") || m_settings->contains("style/layout")) {
    madorin::PlanStyle style;
    const QString floors = m_settings->value("style/floors", "1,2").toString();
    // Every floor turned off is remembered as an empty list, which a list never is otherwise.
    if (floors.isEmpty())
      style.floor1 = style.floor2 = style.floor3 = style.subLines = false;
    else
      madorin::setFloorsFromList(style, floors.toStdString());
    if (const auto layout = madorin::layoutFromName(
            m_settings->value("style/layout").toString().toStdString()))
      style.layout = *layout;
    style.rectangles = m_settings->value("style/rectangles", style.rectangles).toBool();
    style.floorColours = m_settings->value("style/floorColours", style.floorColours).toBool();
    style.labels = m_settings->value("style/labels", style.labels).toBool();
    style.titles = m_settings->value("style/titles", style.titles).toBool();
    style.legend = style.floorColours;
    setPlanStyle(style);
  }
  if (const auto unit = madorin::unitFromName(m_settings->value("print/unit").toString().toStdString()))
    m_printOptions.unit = *unit;
}

void MainWindow::saveSettings() {
  if (!m_settings)
    return;
  m_settings->setValue("window/geometry", saveGeometry());
  m_settings->setValue("window/state", saveState());
  m_settings->sync();
  if (m_settings->status() != QSettings::NoError)
    std::fprintf(stderr, "madorin: the settings cannot be written to %s\n",
                 QFile::encodeName(m_settings->fileName()).constData());
}

} // namespace madorin
