#pragma once
// The viewer's one window: the plan view on top and a tool bar along the bottom with floor 2's
// offsets, the zoom field and the commands. The window owns the drawing for the whole run;
// dialogs and the settings store are handed to it.
#include <memory>
#include <string>

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanStyle.h"
#include "PrintLayout.h"

class QAction;
class QLabel;
class QActionGroup;
class QMenu;
class QLineEdit;
class QToolButton;
class QSettings;
class QToolBar;
namespace madorin {

class PlanView;
class Dialogs;
class FileDrop;
class Printer;
class SpinEdit;
struct SheetPlan;

class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  // Settings may be null: then nothing is remembered between runs.
  explicit MainWindow(Dialogs& dialogs, QSettings* settings = nullptr,
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // Loads a drawing (none for an empty name) as the open button does: the floors are
  // replaced, a refusal or an error is shown in its box, and the plan keeps what was read.
  // A file that is refused or cannot be read at all leaves the shown drawing as it was.
  void loadDrawing(const std::string& fileName);

  // The drawings opened last, newest first, at most RecentMax; kept in the settings.
  QStringList recentFiles() const { return m_recentFiles; }
  static constexpr int RecentMax = 10;

  const Drawing& drawing() const { return m_drawing; }
  // Its controls are found by their object names (findChild): "planView", "shiftXEdit",
  // "shiftYEdit", "zoomEdit", "toolBar", "fileDrop", "helpWindow" and the actions
  // "openAction", "printAction", "previewAction", "helpAction", "closeAction", "fitAction",
  // "startViewAction", "exportAction", "zoomInAction", "zoomOutAction", "measureAction",
  // "styleMenuAction" and the menu "styleMenu".

  // The printer the print command prints on, made at its first use; tests put their own in.
  Printer& printer();
  void setPrinter(std::unique_ptr<Printer> printer);

  // The print options chosen last (the drawing unit remembered between runs); the DXF export
  // takes its $INSUNITS from the unit.
  const madorin::PrintOptions& printOptions() const { return m_printOptions; }
  void setPrintOptions(const madorin::PrintOptions& options) { m_printOptions = options; }

  // The plan area leaves 2 pixels at the left, top and right and 29 below for the tool bar.
  static constexpr int PlanMarginWidth = 4;
  static constexpr int PlanMarginHeight = 31;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private slots:
  void openDrawing();
  void openDroppedFile(const QStringList& paths);
  void printPlan();
  void previewPrint();
  void showHelp();
  void exportDxf();
  void applyShiftX();
  void applyShiftY();
  void applyTypedZoom();
  void showZoom();
  void showRecentMenu();
  void fillRecentMenu();
  void applyStyleActions();
  void nextLayout();
  void resetStyle();

private:
  // Every text the user reads is tr()'d in this class (the English one is in
  // translations/madorin_en.ts); these two are read in more than one place.
  static QString caption();
  static QStringList openFilters();
  void buildToolBar();
  void buildActions();
  void buildInspectActions();
  QAction* addCommand(const char* objectName, const QString& text, const char* icon,
                      const QList<QKeySequence>& keys);
  void updateCaption(const LoadResult& result, const std::string& fileName);
  std::string documentName() const;
  void rememberRecent(const std::string& fileName);
  void showEndNotice(const QString& text);
  void placePlan();
  void buildStyleMenu();
  // The checks of the style menu from a style, and the style from the checks.
  void showStyle(const madorin::PlanStyle& style);
  madorin::PlanStyle checkedStyle() const;
  // The plan, the offset fields and the settings follow the style.
  void setPlanStyle(const madorin::PlanStyle& style);
  madorin::PlanArrangement paperArrangement();
  void restoreSettings();
  void saveSettings();
  template <class F> void guarded(F&& handler);
  void showTooManySheets(const madorin::SheetPlan& plan);

  Dialogs& m_dialogs;
  QSettings* m_settings;
  Drawing m_drawing;
  std::string m_fileName;      // the drawing shown, when its first line was read
  QString m_lastOpened;        // where the open dialog starts
  QString m_openFilter;        // the open dialog's entry chosen last
  PlanView* m_planView = nullptr;
  QToolBar* m_toolBar = nullptr;
  SpinEdit* m_shiftXEdit = nullptr;
  SpinEdit* m_shiftYEdit = nullptr;
  QLineEdit* m_zoomEdit = nullptr;
  FileDrop* m_fileDrop = nullptr;
  QAction* m_openAction = nullptr;
  QAction* m_printAction = nullptr;
  QAction* m_previewAction = nullptr;
  QAction* m_helpAction = nullptr;
  QAction* m_closeAction = nullptr;
  QAction* m_fitAction = nullptr;
  QAction* m_startViewAction = nullptr;
  QAction* m_exportAction = nullptr;
  QAction* m_zoomInAction = nullptr;
  QAction* m_zoomOutAction = nullptr;
  QAction* m_recentAction = nullptr;
  QMenu* m_recentMenu = nullptr;
  QStringList m_recentFiles;
  QWidget* m_endNotice = nullptr; // above the plan while the shown drawing ends early
  QLabel* m_endNoticeText = nullptr;
  QAction* m_styleMenuAction = nullptr;
  QMenu* m_styleMenu = nullptr;
  QAction* m_floorActions[3] = {};
  QAction* m_subLinesAction = nullptr;
  QAction* m_rectanglesAction = nullptr;
  QActionGroup* m_layoutGroup = nullptr;
  QAction* m_layoutActions[4] = {}; // in FloorLayout's order
  QAction* m_nextLayoutAction = nullptr;
  QAction* m_floorColoursAction = nullptr;
  QAction* m_labelsAction = nullptr;
  QAction* m_titlesAction = nullptr;
  QAction* m_resetStyleAction = nullptr;
  QAction* m_measureAction = nullptr;
  QPointer<QDialog> m_helpWindow;
  std::unique_ptr<Printer> m_printer;
  madorin::PrintOptions m_printOptions;
};

} // namespace madorin
