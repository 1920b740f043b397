/*
 * Builds the preview window, connects its controls and keeps the picture up to date. The handlers
 * store a new zoom or floor-2 offset in the form and then call PaintBox1Paint, which renders the
 * whole plan into FBuffer and copies it to the screen. The constructor's order matters: the
 * controls must exist before events are bound to them, and FormCreate needs them for the bitmap
 * size and the start values.
 */
#include "PreZoom.h"

#include <algorithm>

#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QResizeEvent>

#include "Application.h"
#include "Controls.h"
#include "Dock.h"
#include "FileDrop.h"
#include "PlanDraw.h"
#include "Printer.h" // FPrinter is destroyed here
#include "SpinEdit.h"

TPrZoom* PrZoom = nullptr;
// Null until FormCreate runs, which is why the paint code tests it.
std::unique_ptr<TDrawing> Drawing;

// Outside any namespace, as Qt requires.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace {

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Caption, QRect Place) {
  auto* Label = new QLabel(Caption, Parent);
  Label->setObjectName(Name);
  Label->setGeometry(Place);
  // Labels size themselves to their caption, as designed; the font here may be a little wider.
  Label->adjustSize();
  // Only the top-left corner of Place is kept; its width and height have given way to the
  // caption's.
  Label->move(Place.topLeft());
  return Label;
}

// Called from BuildForm, before BindEvents, so setting the start value here cannot reach the
// form's change handlers.
TFlatSpinEditInteger* MakeSpinEdit(QWidget* Parent, const char* Name, QRect Place,
                                   std::int32_t Min, std::int32_t Max, std::int32_t Increment,
                                   std::int32_t Value, const QString& Hint) {
  auto* Edit = new TFlatSpinEditInteger(Parent);
  Edit->setObjectName(Name);
  Edit->setGeometry(Place);
  Edit->MinValue = Min;
  Edit->MaxValue = Max;
  Edit->Increment = Increment;
  Edit->SetValue(Value);
  SetHint(*Edit, Hint, true);
  SetHint(*Edit->Edit(), Hint, true);
  return Edit;
}

TFlatSpeedButton* MakeButton(QWidget* Parent, const char* Name, QRect Place, const char* Glyph,
                             const QString& Hint, bool ShowHint) {
  auto* Button = new TFlatSpeedButton(Parent);
  Button->setObjectName(Name);
  Button->setGeometry(Place);
  Button->SetGlyph(QIcon(QString(":/icons/") + Glyph));
  SetHint(*Button, Hint, ShowHint);
  return Button;
}

} // namespace

TPrZoom::TPrZoom(std::string FirstArgument, QWidget* Parent)
    : QMainWindow(Parent), FFirstArgument(std::move(FirstArgument)) {
  BuildForm();
  BindEvents();
  Application.Guard([this] { FormCreate(this); });
}

// The global is cleared only if it still points to this form; destroying another instance leaves
// it alone.
TPrZoom::~TPrZoom() {
  if (PrZoom == this)
    PrZoom = nullptr;
}

void TPrZoom::BuildForm() {
  // Has to come before the first ":/icons/" path is used, here and in MakeButton.
  InitIconResources();
  setObjectName("PrZoom");
  setWindowTitle(QString::fromUtf8("ﾌﾟﾚﾋﾞｭｰ"));
  setWindowIcon(QIcon(":/icons/madorin.svg"));
  // The designed face: a 12-pixel Japanese interface font. The original's may be missing
  // here; any installed Japanese Gothic serves.
  QFont Face;
  Face.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), "MS PGothic", "IPAPGothic",
                    "IPAGothic", "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"});
  Face.setPixelSize(12);
  setFont(Face);
  // Placed where designed: 329, 120 on the screen, a 323 x 364 client area (331 x 398 with
  // the designed frame).
  move(329, 120);
  // Qt holds back the resize event of a hidden window until it is shown, so resizeEvent does not
  // run while PaintBox1 is still unset.
  resize(331 - FrameWidth, 398 - FrameHeight);

  auto* Client = new QWidget(this);
  Client->setObjectName("Client");
  setCentralWidget(Client);

  PaintBox1 = new TPaintBox(Client);
  PaintBox1->setObjectName("PaintBox1");
  PaintBox1->setGeometry(2, 2, 319, 335);
  SetHint(*PaintBox1, QString::fromUtf8("左拡大/右縮小"), true);

  Dock971 = std::make_unique<TDock97>(*this, TDock97::dpBottom);
  ToolWindow971 = new TToolWindow97("ToolWindow971", 296, 22, this);
  ToolWindow971->setObjectName("ToolWindow971");
  Dock971->Insert(*ToolWindow971);
  QWidget* Tools = ToolWindow971->ClientArea();

  Label1 = MakeLabel(Tools, "Label1", "x", {2, 5, 6, 12});
  // The numbering runs against the layout: FlatSpinEditInteger2 is x, in steps of 1, and
  // FlatSpinEditInteger1 is y, in steps of 5.
  FlatSpinEditInteger2 = MakeSpinEdit(Tools, "FlatSpinEditInteger2", {12, 2, 50, 19}, -10, 150,
                                      1, 0, QString::fromUtf8("左右ｵﾌｾｯﾄ"));
  Label2 = MakeLabel(Tools, "Label2", "y", {68, 4, 6, 12});
  FlatSpinEditInteger1 = MakeSpinEdit(Tools, "FlatSpinEditInteger1", {78, 2, 50, 19}, 0, 300, 5,
                                      150, QString::fromUtf8("2F上下ｵﾌｾｯﾄ"));
  Label3 = MakeLabel(Tools, "Label3", "zoom", {134, 4, 26, 12});
  FlatEdit1 = new TFlatEdit(Tools);
  FlatEdit1->setObjectName("FlatEdit1");
  FlatEdit1->setGeometry(163, 2, 26, 19);
  // Display text only; the zoom itself comes from StartZoom in FormCreate, and the two must agree.
  FlatEdit1->setText("0.3");
  SetHint(*FlatEdit1, QString::fromUtf8("ｽﾞｰﾑ比"), true);
  FlatSpeedButton3 = MakeButton(Tools, "FlatSpeedButton3", {195, 0, 22, 22}, "open.svg",
                                QString::fromUtf8("図面読込"), false);
  FlatSpeedButton1 = MakeButton(Tools, "FlatSpeedButton1", {220, 0, 22, 22}, "print.svg",
                                QString::fromUtf8("印刷"), true);
  FlatSpeedButton4 = MakeButton(Tools, "FlatSpeedButton4", {245, 0, 22, 22}, "help.svg",
                                QString::fromUtf8("ﾄﾋﾟｯｸﾍﾙﾌﾟ"), false);
  FlatSpeedButton2 = MakeButton(Tools, "FlatSpeedButton2", {270, 0, 24, 22}, "close.svg",
                                QString::fromUtf8("閉じる"), true);

  // As the form description has it: EnableDrop first finds no control and does nothing;
  // setting the control takes the tool bar over and turns acceptance on.
  FileDrop1 = new TFileDrop(this);
  FileDrop1->setObjectName("FileDrop1");
  FileDrop1->SetEnableDrop(true);
  FileDrop1->SetDropControl(ToolWindow971);

  setTabOrder(FlatSpinEditInteger2, FlatSpinEditInteger1);
  setTabOrder(FlatSpinEditInteger1, FlatEdit1);
}

// Every event a handler is named for, each through the application's guard.
void TPrZoom::BindEvents() {
  PaintBox1->OnPaint = [this] { Application.Guard([this] { PaintBox1Paint(PaintBox1); }); };
  PaintBox1->OnMouseDown = [this](TMouseButton Button, TShiftState Shift, int X, int Y) {
    Application.Guard([&] { PaintBox1MouseDown(PaintBox1, Button, Shift, X, Y); });
  };
  FlatSpinEditInteger2->OnChange = [this] { FlatSpinEditInteger2Change(FlatSpinEditInteger2); };
  FlatSpinEditInteger1->OnChange = [this] { FlatSpinEditInteger1Change(FlatSpinEditInteger1); };
  FlatSpeedButton2->OnClick = [this] { FlatSpeedButton2Click(FlatSpeedButton2); };
  FlatSpeedButton3->OnClick = [this] { FlatSpeedButton3Click(FlatSpeedButton3); };
  FlatSpeedButton1->OnClick = [this] { FlatSpeedButton1Click(FlatSpeedButton1); };
  FileDrop1->SetOnDrop([this](QObject* Sender) { FileDrop1Drop(Sender); });
}

void TPrZoom::FormCreate(QObject*) {
  // The bitmap first, at the paint box's designed size.
  FBuffer.SetHeight(PaintBox1->height());
  FBuffer.SetWidth(PaintBox1->width());
  ClearBuffer();

  // The view values are in place before the file is loaded. FShiftY has to equal the value put in
  // FlatSpinEditInteger1, because that control's change handler copies its value back into
  // FShiftY.
  FZoom = StartZoom;
  FShiftX = 0;
  FShiftY = 150;
  FlatSpinEditInteger1->SetValue(150);
  FFileName = FFirstArgument;
  // An empty drawing is installed before loading, so Drawing is no longer null even if the load
  // reports an error.
  Drawing = std::make_unique<TDrawing>();
  Drawing->LoadFromFile(FFileName, ShowMessage);
}

// Qt sends this after the size has changed, so the handler adapts the contents and cannot veto the
// size. The frame is added back first: a 323 x 364 client area is passed on as 331 x 398.
void TPrZoom::resizeEvent(QResizeEvent* Event) {
  QMainWindow::resizeEvent(Event);
  int NewWidth = Event->size().width() + FrameWidth;
  int NewHeight = Event->size().height() + FrameHeight;
  bool Resize = true;
  Application.Guard([&] { FormCanResize(this, NewWidth, NewHeight, Resize); });
}

// The subtracted margins leave room for the borders and the tool bar: an outer size of 331 x 398
// gives a plan area of 319 x 333.
void TPrZoom::FormCanResize(QObject*, int& NewWidth, int& NewHeight, bool&) {
  // A window too small for the plan area leaves it empty (0 wide or high), never negative.
  PaintBox1->resize(std::max(NewWidth - 12, 0), std::max(NewHeight - 65, 0));
  // The bitmap follows the paint box, since it is copied unscaled at 0, 0. The direct paint call
  // then redraws it at the new size.
  FBuffer.SetHeight(PaintBox1->height());
  FBuffer.SetWidth(PaintBox1->width());
  PaintBox1Paint(this);
}

// The :: is needed: inside the class the bare name finds this member, which takes no bitmap.
void TPrZoom::ClearBuffer() { ::ClearBuffer(FBuffer); }

void TPrZoom::PaintBox1Paint(QObject*) {
  // A canvas is available only inside the paint event, so this test tells the two kinds of call
  // apart.
  if (TCanvas* Target = PaintBox1->Canvas()) {
    // With FCopyOnly set, the direct call below has just rendered FBuffer, and drawing it again
    // would be wasted work.
    if (!FCopyOnly) {
      ClearBuffer();
      if (Drawing)
        DrawPlan(FBuffer.Canvas(), *Drawing, TViewState{FZoom, FShiftX, FShiftY});
    }
    Target->Draw(0, 0, FBuffer);
    return;
  }
  // Called directly: the picture is drawn now, off-screen, and shown by one synchronous paint
  // event that copies it; no half-drawn picture ever reaches the screen.
  ClearBuffer();
  if (Drawing)
    DrawPlan(FBuffer.Canvas(), *Drawing, TViewState{FZoom, FShiftX, FShiftY});
  // When nothing can be shown, the bitmap is still current, and the next ordinary paint event
  // renders it afresh.
  if (PaintBox1->isVisible() && PaintBox1->updatesEnabled()) {
    FCopyOnly = true;
    // The destructor clears the flag even if repaint leaves by an exception. Left set, it would
    // make later paint events copy an old picture.
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } Reset{FCopyOnly};
    // Re-enters this function through the paint event before returning, so FCopyOnly must already
    // be set.
    PaintBox1->repaint();
  }
}

// The right button zooms out and any other button zooms in; the pointer position is not used. From
// 0.3, a left press shows 0.31, or 0,31 where the locale has a decimal comma. The rounded text is
// never read back here, so FZoom keeps its full precision.
void TPrZoom::PaintBox1MouseDown(QObject*, TMouseButton Button, TShiftState, int, int) {
  FZoom = ZoomStep(FZoom, Button == TMouseButton::mbRight);
  QString Text = QString::fromStdString(FormatZoom(FZoom));
  Text.replace('.', QLocale().decimalPoint());
  FlatEdit1->setText(Text);
  PaintBox1Paint(PaintBox1);
}

// The offset is in screen pixels and moves only floor 2; the direct paint call shows the change at
// once.
void TPrZoom::FlatSpinEditInteger2Change(QObject*) {
  FShiftX = FlatSpinEditInteger2->Value();
  PaintBox1Paint(FlatSpinEditInteger2);
}

void TPrZoom::FlatSpinEditInteger1Change(QObject*) {
  FShiftY = FlatSpinEditInteger1->Value();
  PaintBox1Paint(FlatSpinEditInteger1);
}

// Takes the normal Qt close path, with a close event, as the window frame's own button does.
void TPrZoom::FlatSpeedButton2Click(QObject*) { close(); }
