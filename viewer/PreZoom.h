#pragma once
// Unit PreZoom: the one window of the program, TPrZoom. The plan area on top shows floors 1
// and 2 of Drawing through the off-screen bitmap FBuffer; the tool bar docked at the bottom
// holds the floor-2 offsets, the zoom field and the buttons. The form owns its components
// (Qt's parent chain) and the bitmap; Drawing is global and lives for the whole run.
#include <cstdint>
#include <memory>
#include <string>

#include <QMainWindow>

#include "Canvas.h"
#include "OpenDialog.h"
#include "PaintBox.h"
#include "PrintDialog.h"
#include "Drawing.h"

class QLabel;
class TDock97;
class TToolWindow97;
class TFlatSpinEditInteger;
class TFlatEdit;
class TFlatSpeedButton;
class TFileDrop;
class TPrinter;

class TPrZoom : public QMainWindow {
public:
  // Builds the form as designed, then runs FormCreate with FirstArgument as the file to load
  // (empty for none). A load error is shown in the default error box before this returns.
  explicit TPrZoom(std::string FirstArgument, QWidget* Parent = nullptr);
  ~TPrZoom() override;

  // The components of the form description, in its order (the dialogs and the drop component
  // belong to the opening and printing code).
  TPaintBox* PaintBox1;
  TPrintDialog PrintDialog1;
  std::unique_ptr<TDock97> Dock971;
  TToolWindow97* ToolWindow971;
  QLabel* Label1;
  TFlatSpinEditInteger* FlatSpinEditInteger2;
  QLabel* Label2;
  TFlatSpinEditInteger* FlatSpinEditInteger1;
  TFlatEdit* FlatEdit1;
  TFlatSpeedButton* FlatSpeedButton1;
  TFlatSpeedButton* FlatSpeedButton2;
  QLabel* Label3;
  TFlatSpeedButton* FlatSpeedButton3;
  TOpenDialog OpenDialog1;
  TFlatSpeedButton* FlatSpeedButton4;
  TFileDrop* FileDrop1; // takes drops on ToolWindow971

  // Event handlers. Each runs through Application.Guard when an event calls it.
  void FormCreate(QObject* Sender);
  // NewWidth and NewHeight are the outer size as the designed frame makes it from Qt's
  // client size; both are left as they are, and Resize stays true.
  void FormCanResize(QObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
  // From the paint event it redraws and copies the bitmap; called directly it redraws the
  // bitmap and shows it at once (one synchronous paint event that only copies).
  void PaintBox1Paint(QObject* Sender);
  void PaintBox1MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FlatSpinEditInteger2Change(QObject* Sender);
  void FlatSpinEditInteger1Change(QObject* Sender);
  void FlatSpeedButton2Click(QObject* Sender);
  // Opening drawings (PreZoomOpen.cpp): the open button and a drop on the tool bar.
  void FlatSpeedButton3Click(QObject* Sender);
  void FileDrop1Drop(QObject* Sender);
  // Printing (PreZoomPrint.cpp): one page on the printer chosen in PrintDialog1.
  void FlatSpeedButton1Click(QObject* Sender);

  void ClearBuffer();

  // Read access for the printing code and tests.
  double Zoom() const { return FZoom; }
  std::int32_t ShiftX() const { return FShiftX; }
  std::int32_t ShiftY() const { return FShiftY; }
  const TBitmap& Buffer() const { return FBuffer; }

  // The printer the print button prints on, made at its first use; tests put their own in.
  TPrinter& Printer();
  void SetPrinter(std::unique_ptr<TPrinter> Printer);

  // The designed frame: 8 pixels across and 34 down around the client area. Qt reports the
  // client size; the resize rule is stated for the outer size.
  static constexpr int FrameWidth = 8;
  static constexpr int FrameHeight = 34;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void BuildForm();
  void BindEvents();

  TBitmap FBuffer;
  double FZoom = 0;
  std::int32_t FShiftX = 0;
  std::int32_t FShiftY = 0;
  std::string FFileName;
  std::string FFirstArgument;
  bool FCopyOnly = false; // the paint event of a direct PaintBox1Paint only copies FBuffer
  std::unique_ptr<TPrinter> FPrinter;
};

// The one form of the program (set by the program body) and the one drawing of the run.
extern TPrZoom* PrZoom;
extern std::unique_ptr<TDrawing> Drawing;
