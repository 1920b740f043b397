#include "DxfExport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "AciColor.h"
#include "DxfStream.h"
#include "Errors.h"

namespace {

// Fixed objects first; the entities follow from FirstEntity on, then one XRECORD per note too
// long for extended data. Every number is known before the first byte is written, so each
// reference is written where it stands and the file streams in one pass.
enum : std::uint64_t {
  HRootDict = 1,
  HGroupDict,
  HLayoutDict,
  HPlotStyleDict,
  HPlotStyleNormal,
  HMadorinDict,
  HNotesDict,
  HHeaderRecord,
  HListRecords, // six: Buzas1-3, ShortBuzas1-3
  HVportTable = HListRecords + 6,
  HVportActive,
  HLtypeTable,
  HLtypeByBlock,
  HLtypeByLayer,
  HLtypeContinuous,
  HLayerTable,
  HLayer0,
  HLayerLists, // seven, in ListLayers order
  HLayerTitles = HLayerLists + 7,
  HStyleTable,
  HStyleStandard,
  HStyleTitles,
  HViewTable,
  HUcsTable,
  HAppidTable,
  HAppidAcad,
  HAppidMadorin,
  HDimstyleTable,
  HDimstyleStandard,
  HBlockRecordTable,
  HModelRecord,
  HPaperRecord,
  HModelBlock,
  HModelEndblk,
  HPaperBlock,
  HPaperEndblk,
  HModelLayout,
  HPaperLayout,
  HFirstEntity,
};

constexpr std::string_view AppName = "MADORIN";
// The viewer draws every line in teal (0x00808000 as the drawing stores it).
constexpr std::uint32_t LayerRgb = TrueColorOf(0x00808000);
// Extended data holds strings of at most 255 bytes and at most 16 KB per entity; a longer
// note goes into an XRECORD.
constexpr std::size_t ChunkBytes = 255;
constexpr std::size_t MaxXdataNote = 16000;
constexpr std::size_t MaxTextBytes = 255;

// The drawing's lists, one layer each, named as --dump-json names them.
const std::array<std::string_view, 7> ListLayers = {
    "Lines1F", "SubLines1F", "Lines2F", "Lines3F", "Rects1F", "Rects2F", "Rects3F"};
constexpr std::string_view TitleLayer = "Titles";
constexpr const char* TitleStyle = "kst32b";

bool IsLeadByte(unsigned char C) { return (C >= 0x81 && C <= 0x9F) || (C >= 0xE0 && C <= 0xFC); }

// CP932 text in pieces of at most Max bytes, never splitting a double-byte character; a line
// end inside a text would end the DXF line, so CR and LF are written as ^M and ^J (AutoCAD's
// caret notation). Every other byte goes out as it is, valid CP932 or not.
std::vector<std::string> Chunks(std::string_view Text, std::size_t Max) {
  std::vector<std::string> Out(1);
  std::size_t I = 0;
  while (I < Text.size()) {
    const auto C = static_cast<unsigned char>(Text[I]);
    std::string_view Unit = Text.substr(I, IsLeadByte(C) && I + 1 < Text.size() ? 2 : 1);
    if (C == '\r')
      Unit = "^M";
    else if (C == '\n')
      Unit = "^J";
    if (Out.back().size() + Unit.size() > Max)
      Out.emplace_back();
    Out.back() += Unit;
    I += IsLeadByte(C) && I + 1 < Text.size() ? 2 : 1;
  }
  return Out;
}

bool NeedsChunks(std::string_view Text, std::size_t Max) {
  return Text.size() > Max || Text.find_first_of("\r\n") != std::string_view::npos;
}

// A text as one DXF value, cut to MaxTextBytes at a character boundary.
std::string OneValue(std::string_view Text) { return Chunks(Text, MaxTextBytes).front(); }

// Measured as written: each line end inside costs two bytes.
bool LongNote(const TLine& Line) {
  const std::string_view Note = Line.Note.View();
  if (Note.size() <= MaxXdataNote / 2)
    return false;
  return Note.size() + static_cast<std::size_t>(std::count(Note.begin(), Note.end(), '\r') +
                                                std::count(Note.begin(), Note.end(), '\n')) >
         MaxXdataNote;
}

struct TBox {
  double MinX = std::numeric_limits<double>::infinity();
  double MinY = std::numeric_limits<double>::infinity();
  double MaxX = -std::numeric_limits<double>::infinity();
  double MaxY = -std::numeric_limits<double>::infinity();
  bool Empty() const { return MinX > MaxX; }
  void Add(double X, double Y) {
    MinX = std::min(MinX, X);
    MinY = std::min(MinY, Y);
    MaxX = std::max(MaxX, X);
    MaxY = std::max(MaxY, Y);
  }
};

// Y grows downward in the drawing and upward in CAD; 64 bits so -INT32_MIN is exact.
std::int64_t FlipY(std::int32_t Y) { return -static_cast<std::int64_t>(Y); }

struct TTitle {
  int Index;          // 1-6
  std::string Text;   // as written in the TEXT
  double X, Y;        // insertion point (left end of the base line)
};

// What the header needs before any entity is written.
struct TLayout {
  TBox Extents;
  std::vector<TTitle> Titles;
  double TitleHeight = 0;
  std::uint64_t EntityCount = 0;
  std::uint64_t LongNotes = 0;
  std::uint64_t FirstNoteRecord() const { return HFirstEntity + EntityCount; }
  std::uint64_t HandleSeed() const { return FirstNoteRecord() + LongNotes; }
};

// Roughly how wide a title is: a double-byte character one text height, others 0.7.
double TitleWidth(std::string_view Text, double Height) {
  double Width = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (IsLeadByte(static_cast<unsigned char>(Text[I])) && I + 1 < Text.size()) {
      ++I;
      Width += Height;
    } else {
      Width += 0.7 * Height;
    }
  }
  return Width;
}

template <class F> void ForEachLineList(const TDrawing& D, F Body) {
  Body(0, D.Lines1F);
  Body(1, D.SubLines1F);
  Body(2, D.Lines2F);
  Body(3, D.Lines3F);
}
template <class F> void ForEachRectList(const TDrawing& D, F Body) {
  Body(4, D.Rects1F);
  Body(5, D.Rects2F);
  Body(6, D.Rects3F);
}

TLayout Plan(const TDrawing& D) {
  TLayout L;
  TBox Plan;
  ForEachLineList(D, [&](int, const std::vector<TLine>& List) {
    L.EntityCount += List.size();
    for (const TLine& Line : List) {
      Plan.Add(Line.X1, static_cast<double>(FlipY(Line.Y1)));
      Plan.Add(Line.X2, static_cast<double>(FlipY(Line.Y2)));
      L.LongNotes += LongNote(Line);
    }
  });
  ForEachRectList(D, [&](int, const std::vector<TColorRect>& List) {
    L.EntityCount += List.size();
    for (const TColorRect& Rect : List) {
      Plan.Add(Rect.X1, static_cast<double>(FlipY(Rect.Y1)));
      Plan.Add(Rect.X2, static_cast<double>(FlipY(Rect.Y2)));
    }
  });
  L.Extents = Plan;

  // Titles stand below the plan, left-aligned with it, a fiftieth of its larger side high,
  // smaller where the longest would run past the plan's right edge.
  const double Width = Plan.Empty() ? 0 : Plan.MaxX - Plan.MinX;
  const double Height = Plan.Empty() ? 0 : Plan.MaxY - Plan.MinY;
  double H = std::max(Width, Height) / 50;
  if (H <= 0)
    H = 10;
  double Widest = 0;
  for (const std::string& Title : D.Titles)
    Widest = std::max(Widest, TitleWidth(OneValue(Title), H));
  if (Width > 0 && Widest > Width)
    H *= Width / Widest;
  L.TitleHeight = H;
  const double Left = Plan.Empty() ? 0 : Plan.MinX;
  double Base = Plan.Empty() ? 0 : Plan.MinY - 2 * H;
  for (std::size_t I = 0; I < D.Titles.size(); ++I) {
    if (D.Titles[I].empty())
      continue;
    TTitle Title{static_cast<int>(I + 1), OneValue(D.Titles[I]), Left, Base};
    L.Extents.Add(Left, Base);
    L.Extents.Add(Left + TitleWidth(Title.Text, H), Base + H);
    L.Titles.push_back(std::move(Title));
    Base -= 1.6 * H;
  }
  L.EntityCount += L.Titles.size();
  return L;
}

class TWriter {
public:
  TWriter(std::ostream& Out, const TDrawing& Drawing, TDxfUnits Units)
      : FOut(Out), FDrawing(Drawing), FUnits(Units), FLayout(Plan(Drawing)) {}

  void Write() {
    Header();
    Classes();
    Tables();
    Blocks();
    Entities();
    Objects();
    FOut.Str(0, "EOF");
    FOut.Flush();
  }

private:
  void Section(std::string_view Name) {
    FOut.Str(0, "SECTION");
    FOut.Str(2, Name);
  }
  void EndSection() { FOut.Str(0, "ENDSEC"); }
  void Variable(std::string_view Name) { FOut.Str(9, Name); }
  void Point(int Code, double X, double Y, double Z) {
    FOut.Real(Code, X);
    FOut.Real(Code + 10, Y);
    FOut.Real(Code + 20, Z);
  }

  void Header() {
    Section("HEADER");
    Variable("$ACADVER");
    FOut.Str(1, "AC1018");
    Variable("$ACADMAINTVER");
    FOut.Int(70, 0);
    // Texts are code page 932 bytes; readers decode them by this.
    Variable("$DWGCODEPAGE");
    FOut.Str(3, "ANSI_932");
    Variable("$INSBASE");
    Point(10, 0, 0, 0);
    // An empty drawing has AutoCAD's empty extents: minimum above maximum.
    const TBox& E = FLayout.Extents;
    Variable("$EXTMIN");
    if (E.Empty())
      Point(10, 1e20, 1e20, 1e20);
    else
      Point(10, E.MinX, E.MinY, 0);
    Variable("$EXTMAX");
    if (E.Empty())
      Point(10, -1e20, -1e20, -1e20);
    else
      Point(10, E.MaxX, E.MaxY, 0);
    Variable("$LIMMIN");
    FOut.Real(10, E.Empty() ? 0 : E.MinX);
    FOut.Real(20, E.Empty() ? 0 : E.MinY);
    Variable("$LIMMAX");
    FOut.Real(10, E.Empty() ? 420 : E.MaxX);
    FOut.Real(20, E.Empty() ? 297 : E.MaxY);
    Variable("$CLAYER");
    FOut.Str(8, "0");
    Variable("$CELTYPE");
    FOut.Str(6, "ByLayer");
    Variable("$TEXTSTYLE");
    FOut.Str(7, "Standard");
    Variable("$DIMSTYLE");
    FOut.Str(2, "Standard");
    Variable("$INSUNITS");
    FOut.Int(70, FUnits == TDxfUnits::Millimetres   ? 4
                 : FUnits == TDxfUnits::Centimetres ? 5
                 : FUnits == TDxfUnits::Metres      ? 6
                                                    : 0);
    Variable("$MEASUREMENT");
    FOut.Int(70, 1);
    Variable("$PSTYLEMODE");
    FOut.Int(290, 1);
    Variable("$HANDSEED");
    FOut.Handle(5, FLayout.HandleSeed());
    EndSection();
  }

  // Object types that are classes of their own: only those this file holds.
  void Classes() {
    Section("CLASSES");
    const std::array<std::array<std::string_view, 2>, 3> List = {{
        {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
        {"ACDBPLACEHOLDER", "AcDbPlaceHolder"},
        {"LAYOUT", "AcDbLayout"},
    }};
    for (const auto& [Name, CxxName] : List) {
      FOut.Str(0, "CLASS");
      FOut.Str(1, Name);
      FOut.Str(2, CxxName);
      FOut.Str(3, "ObjectDBX Classes");
      FOut.Int(90, 0);
      FOut.Int(91, 0);
      FOut.Int(280, 0);
      FOut.Int(281, 0);
    }
    EndSection();
  }

  void Table(std::string_view Name, std::uint64_t Handle, int Count) {
    FOut.Str(0, "TABLE");
    FOut.Str(2, Name);
    FOut.Handle(5, Handle);
    FOut.Handle(330, 0);
    FOut.Str(100, "AcDbSymbolTable");
    FOut.Int(70, Count);
  }
  void EndTable() { FOut.Str(0, "ENDTAB"); }
  void Record(std::string_view Type, std::uint64_t Handle, std::uint64_t Table,
              std::string_view Subclass, std::string_view Name) {
    FOut.Str(0, Type);
    FOut.Handle(Type == "DIMSTYLE" ? 105 : 5, Handle);
    FOut.Handle(330, Table);
    FOut.Str(100, "AcDbSymbolTableRecord");
    FOut.Str(100, Subclass);
    FOut.Str(2, Name);
    FOut.Int(70, 0);
  }

  void Layer(std::uint64_t Handle, std::string_view Name, int Aci, const std::uint32_t* Rgb) {
    Record("LAYER", Handle, HLayerTable, "AcDbLayerTableRecord", Name);
    FOut.Int(62, Aci);
    if (Rgb)
      FOut.Int(420, *Rgb);
    FOut.Str(6, "Continuous");
    FOut.Int(370, -3);
    FOut.Handle(390, HPlotStyleNormal);
  }

  void Tables() {
    Section("TABLES");

    // The view a CAD program opens with: the whole drawing.
    Table("VPORT", HVportTable, 1);
    Record("VPORT", HVportActive, HVportTable, "AcDbViewportTableRecord", "*Active");
    const TBox& E = FLayout.Extents;
    const double W = E.Empty() ? 420 : std::max(E.MaxX - E.MinX, 1.0);
    const double H = E.Empty() ? 297 : std::max(E.MaxY - E.MinY, 1.0);
    FOut.Real(10, 0);
    FOut.Real(20, 0);
    FOut.Real(11, 1);
    FOut.Real(21, 1);
    FOut.Real(12, E.Empty() ? 210 : (E.MinX + E.MaxX) / 2);
    FOut.Real(22, E.Empty() ? 148.5 : (E.MinY + E.MaxY) / 2);
    FOut.Real(13, 0);
    FOut.Real(23, 0);
    FOut.Real(14, 1);
    FOut.Real(24, 1);
    FOut.Real(15, 1);
    FOut.Real(25, 1);
    Point(16, 0, 0, 1);
    Point(17, 0, 0, 0);
    FOut.Real(40, H * 1.1);
    FOut.Real(41, W / H);
    FOut.Real(42, 50);
    FOut.Real(43, 0);
    FOut.Real(44, 0);
    FOut.Real(50, 0);
    FOut.Real(51, 0);
    FOut.Int(71, 0);
    FOut.Int(72, 100);
    FOut.Int(73, 1);
    FOut.Int(74, 3);
    FOut.Int(75, 0);
    FOut.Int(76, 0);
    FOut.Int(77, 0);
    FOut.Int(78, 0);
    EndTable();

    Table("LTYPE", HLtypeTable, 3);
    for (const auto& [Handle, Name, Text] :
         {std::tuple{HLtypeByBlock, "ByBlock", ""}, std::tuple{HLtypeByLayer, "ByLayer", ""},
          std::tuple{HLtypeContinuous, "Continuous", "Solid line"}}) {
      Record("LTYPE", Handle, HLtypeTable, "AcDbLinetypeTableRecord", Name);
      FOut.Str(3, Text);
      FOut.Int(72, 65);
      FOut.Int(73, 0);
      FOut.Real(40, 0);
    }
    EndTable();

    Table("LAYER", HLayerTable, 9);
    Layer(HLayer0, "0", 7, nullptr);
    const int LayerAci = NearestAci(LayerRgb);
    for (std::size_t I = 0; I < ListLayers.size(); ++I)
      Layer(HLayerLists + I, ListLayers[I], LayerAci, &LayerRgb);
    Layer(HLayerTitles, TitleLayer, 7, nullptr);
    EndTable();

    // Japanese CAD programs pair the standard font with a big font for double-byte text;
    // LibreCAD picks its font by the style's name, and its kst32b has the kanji.
    Table("STYLE", HStyleTable, 2);
    for (const auto& [Handle, Name] :
         {std::pair{HStyleStandard, "Standard"}, std::pair{HStyleTitles, TitleStyle}}) {
      Record("STYLE", Handle, HStyleTable, "AcDbTextStyleTableRecord", Name);
      FOut.Real(40, 0);
      FOut.Real(41, 1);
      FOut.Real(50, 0);
      FOut.Int(71, 0);
      FOut.Real(42, FLayout.TitleHeight);
      FOut.Str(3, "txt");
      FOut.Str(4, "extfont2.shx");
    }
    EndTable();

    Table("VIEW", HViewTable, 0);
    EndTable();
    Table("UCS", HUcsTable, 0);
    EndTable();

    // Extended data may only name registered applications.
    Table("APPID", HAppidTable, 2);
    Record("APPID", HAppidAcad, HAppidTable, "AcDbRegAppTableRecord", "ACAD");
    Record("APPID", HAppidMadorin, HAppidTable, "AcDbRegAppTableRecord", AppName);
    EndTable();

    Table("DIMSTYLE", HDimstyleTable, 1);
    FOut.Str(100, "AcDbDimStyleTable");
    Record("DIMSTYLE", HDimstyleStandard, HDimstyleTable, "AcDbDimStyleTableRecord", "Standard");
    EndTable();

    // Model and paper space are blocks; each names its layout.
    Table("BLOCK_RECORD", HBlockRecordTable, 2);
    FOut.Str(0, "BLOCK_RECORD");
    FOut.Handle(5, HModelRecord);
    FOut.Handle(330, HBlockRecordTable);
    FOut.Str(100, "AcDbSymbolTableRecord");
    FOut.Str(100, "AcDbBlockTableRecord");
    FOut.Str(2, "*Model_Space");
    FOut.Handle(340, HModelLayout);
    FOut.Str(0, "BLOCK_RECORD");
    FOut.Handle(5, HPaperRecord);
    FOut.Handle(330, HBlockRecordTable);
    FOut.Str(100, "AcDbSymbolTableRecord");
    FOut.Str(100, "AcDbBlockTableRecord");
    FOut.Str(2, "*Paper_Space");
    FOut.Handle(340, HPaperLayout);
    EndTable();

    EndSection();
  }

  void Block(std::uint64_t Begin, std::uint64_t End, std::uint64_t Owner, std::string_view Name,
             bool Paper) {
    FOut.Str(0, "BLOCK");
    FOut.Handle(5, Begin);
    FOut.Handle(330, Owner);
    FOut.Str(100, "AcDbEntity");
    if (Paper)
      FOut.Int(67, 1);
    FOut.Str(8, "0");
    FOut.Str(100, "AcDbBlockBegin");
    FOut.Str(2, Name);
    FOut.Int(70, 0);
    Point(10, 0, 0, 0);
    FOut.Str(3, Name);
    FOut.Str(1, "");
    FOut.Str(0, "ENDBLK");
    FOut.Handle(5, End);
    FOut.Handle(330, Owner);
    FOut.Str(100, "AcDbEntity");
    if (Paper)
      FOut.Int(67, 1);
    FOut.Str(8, "0");
    FOut.Str(100, "AcDbBlockEnd");
  }

  void Blocks() {
    Section("BLOCKS");
    Block(HModelBlock, HModelEndblk, HModelRecord, "*Model_Space", false);
    Block(HPaperBlock, HPaperEndblk, HPaperRecord, "*Paper_Space", true);
    EndSection();
  }

  // The common head of a model-space entity, up to its colour.
  void EntityHead(std::string_view Type, std::string_view Layer, std::int32_t Color) {
    FOut.Str(0, Type);
    FOut.Handle(5, FNextHandle++);
    FOut.Handle(330, HModelRecord);
    FOut.Str(100, "AcDbEntity");
    FOut.Str(8, Layer);
    const std::uint32_t Rgb = TrueColorOf(Color);
    FOut.Int(62, FAci.Get(Rgb));
    FOut.Int(420, Rgb);
  }

  void Line(std::string_view Layer, const TLine& L) {
    const std::uint64_t Handle = FNextHandle;
    EntityHead("LINE", Layer, L.Color);
    FOut.Str(100, "AcDbLine");
    FOut.Int(10, L.X1);
    FOut.Int(20, FlipY(L.Y1));
    FOut.Int(30, 0);
    FOut.Int(11, L.X2);
    FOut.Int(21, FlipY(L.Y2));
    FOut.Int(31, 0);
    FOut.Str(1001, AppName);
    FOut.Int(1071, L.Attr);
    const std::string_view Note = L.Note.View();
    if (Note.empty())
      return;
    if (LongNote(L)) {
      FOut.Handle(1005, FNextNote++);
      FLongNoteOwners.push_back(Handle);
    } else if (!NeedsChunks(Note, ChunkBytes)) {
      FOut.Str(1000, Note);
    } else {
      for (const std::string& Chunk : Chunks(Note, ChunkBytes))
        FOut.Str(1000, Chunk);
    }
  }

  void Rect(std::string_view Layer, const TColorRect& R) {
    EntityHead("LWPOLYLINE", Layer, R.Color);
    FOut.Str(100, "AcDbPolyline");
    FOut.Int(90, 4);
    FOut.Int(70, 1); // closed
    const std::int64_t Y1 = FlipY(R.Y1), Y2 = FlipY(R.Y2);
    FOut.Int(10, R.X1);
    FOut.Int(20, Y1);
    FOut.Int(10, R.X2);
    FOut.Int(20, Y1);
    FOut.Int(10, R.X2);
    FOut.Int(20, Y2);
    FOut.Int(10, R.X1);
    FOut.Int(20, Y2);
  }

  void Title(const TTitle& T) {
    FOut.Str(0, "TEXT");
    FOut.Handle(5, FNextHandle++);
    FOut.Handle(330, HModelRecord);
    FOut.Str(100, "AcDbEntity");
    FOut.Str(8, TitleLayer);
    FOut.Str(100, "AcDbText");
    Point(10, T.X, T.Y, 0);
    FOut.Real(40, FLayout.TitleHeight);
    FOut.Str(1, T.Text);
    FOut.Str(7, TitleStyle);
    FOut.Str(100, "AcDbText");
    FOut.Str(1001, AppName);
    FOut.Int(1070, T.Index);
  }

  void Entities() {
    Section("ENTITIES");
    FNextHandle = HFirstEntity;
    FNextNote = FLayout.FirstNoteRecord();
    FLongNoteOwners.reserve(FLayout.LongNotes);
    ForEachLineList(FDrawing, [&](int Layer, const std::vector<TLine>& List) {
      for (const TLine& L : List)
        Line(ListLayers[static_cast<std::size_t>(Layer)], L);
    });
    ForEachRectList(FDrawing, [&](int Layer, const std::vector<TColorRect>& List) {
      for (const TColorRect& R : List)
        Rect(ListLayers[static_cast<std::size_t>(Layer)], R);
    });
    for (const TTitle& T : FLayout.Titles)
      Title(T);
    EndSection();
  }

  // An object owned by a dictionary names it as owner and as reactor.
  void ObjectHead(std::string_view Type, std::uint64_t Handle, std::uint64_t Owner) {
    FOut.Str(0, Type);
    FOut.Handle(5, Handle);
    if (Owner != 0) {
      FOut.Str(102, "{ACAD_REACTORS");
      FOut.Handle(330, Owner);
      FOut.Str(102, "}");
    }
    FOut.Handle(330, Owner);
  }

  struct TEntry {
    std::string Name;
    std::uint64_t Handle;
  };
  void Dictionary(std::uint64_t Handle, std::uint64_t Owner, const std::vector<TEntry>& Entries) {
    ObjectHead("DICTIONARY", Handle, Owner);
    FOut.Str(100, "AcDbDictionary");
    FOut.Int(281, 1);
    for (const TEntry& E : Entries) {
      FOut.Str(3, E.Name);
      FOut.Handle(350, E.Handle);
    }
  }

  void LayoutObject(std::uint64_t Handle, std::string_view Name, bool Model, std::uint64_t Block) {
    ObjectHead("LAYOUT", Handle, HLayoutDict);
    FOut.Str(100, "AcDbPlotSettings");
    FOut.Str(1, "");
    FOut.Str(2, "none_device");
    FOut.Str(4, "");
    FOut.Str(6, "");
    for (int Code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141})
      FOut.Real(Code, 0);
    FOut.Real(142, 1);
    FOut.Real(143, 1);
    FOut.Int(70, Model ? 1024 : 0);
    FOut.Int(72, 1);
    FOut.Int(73, 0);
    FOut.Int(74, 5);
    FOut.Str(7, "");
    FOut.Int(75, 16);
    FOut.Int(76, 0);
    FOut.Int(77, 2);
    FOut.Int(78, 300);
    FOut.Real(147, 1);
    FOut.Real(148, 0);
    FOut.Real(149, 0);
    FOut.Str(100, "AcDbLayout");
    FOut.Str(1, Name);
    FOut.Int(70, 1);
    FOut.Int(71, Model ? 0 : 1);
    FOut.Real(10, 0);
    FOut.Real(20, 0);
    FOut.Real(11, 420);
    FOut.Real(21, 297);
    Point(12, 0, 0, 0);
    Point(14, 1e20, 1e20, 1e20);
    Point(15, -1e20, -1e20, -1e20);
    FOut.Real(146, 0);
    Point(13, 0, 0, 0);
    Point(16, 1, 0, 0);
    Point(17, 0, 1, 0);
    FOut.Int(76, 1);
    FOut.Handle(330, Block);
  }

  void RecordHead(std::uint64_t Handle, std::uint64_t Owner) {
    ObjectHead("XRECORD", Handle, Owner);
    FOut.Str(100, "AcDbXrecord");
    FOut.Int(280, 1);
  }
  // A text in an XRECORD: group 1, continued by group 3 where it is longer than one value.
  void RecordText(std::string_view Text) {
    if (!NeedsChunks(Text, ChunkBytes)) {
      FOut.Str(1, Text);
      return;
    }
    int Code = 1;
    for (const std::string& Chunk : Chunks(Text, ChunkBytes)) {
      FOut.Str(Code, Chunk);
      Code = 3;
    }
  }
  void Named(std::string_view Name) { FOut.Str(1, Name); }

  void HeaderRecord() {
    const TDrawing& D = FDrawing;
    RecordHead(HHeaderRecord, HMadorinDict);
    const auto Int = [&](std::string_view Name, std::int32_t Value) {
      Named(Name);
      FOut.Int(90, Value);
    };
    const auto Real = [&](std::string_view Name, double Value) {
      Named(Name);
      FOut.Real(40, Value);
    };
    Int("Dim1", D.Dim1);
    Int("Dim2", D.Dim2);
    Real("Ratio", D.Ratio);
    Real("Base", D.Base);
    Real("HdrNum1", D.HdrNum1);
    Real("HdrNum2", D.HdrNum2);
    const std::array<std::int32_t, 6> HdrInts = {D.HdrInt1, D.HdrInt2, D.HdrInt3,
                                                 D.HdrInt4, D.HdrInt5, D.HdrInt6};
    for (std::size_t I = 0; I < HdrInts.size(); ++I)
      Int("HdrInt" + std::to_string(I + 1), HdrInts[I]);
    Int("Floor", D.Floor);
    for (std::size_t I = 0; I < D.ColorCounts.size(); ++I)
      Int("ColorCounts" + std::to_string(I + 1), D.ColorCounts[I]);
    // Whole, where a TEXT holds at most its first 255 bytes.
    for (std::size_t I = 0; I < D.Titles.size(); ++I) {
      Named("Title" + std::to_string(I + 1));
      RecordText(D.Titles[I]);
    }
  }

  void ListRecord(std::uint64_t Handle, const std::vector<Buza>& Rows) {
    RecordHead(Handle, HMadorinDict);
    for (const Buza& Row : Rows) {
      RecordText(Row.Str1);
      RecordText(Row.Str2);
      RecordText(Row.Str3);
      FOut.Real(40, Row.Num1);
      FOut.Int(90, Row.Int1);
      FOut.Real(40, Row.Num2);
      FOut.Int(90, Row.Int2);
    }
  }

  void Objects() {
    Section("OBJECTS");
    Dictionary(HRootDict, 0,
               {{"ACAD_GROUP", HGroupDict},
                {"ACAD_LAYOUT", HLayoutDict},
                {"ACAD_PLOTSTYLENAME", HPlotStyleDict},
                {std::string(AppName), HMadorinDict}});
    Dictionary(HGroupDict, HRootDict, {});
    Dictionary(HLayoutDict, HRootDict, {{"Layout1", HPaperLayout}, {"Model", HModelLayout}});

    ObjectHead("ACDBDICTIONARYWDFLT", HPlotStyleDict, HRootDict);
    FOut.Str(100, "AcDbDictionary");
    FOut.Int(281, 1);
    FOut.Str(3, "Normal");
    FOut.Handle(350, HPlotStyleNormal);
    FOut.Str(100, "AcDbDictionaryWithDefault");
    FOut.Handle(340, HPlotStyleNormal);
    ObjectHead("ACDBPLACEHOLDER", HPlotStyleNormal, HPlotStyleDict);

    LayoutObject(HModelLayout, "Model", true, HModelRecord);
    LayoutObject(HPaperLayout, "Layout1", false, HPaperRecord);

    const std::array<std::string_view, 6> Lists = {"Buzas1",      "Buzas2",      "Buzas3",
                                                   "ShortBuzas1", "ShortBuzas2", "ShortBuzas3"};
    std::vector<TEntry> Entries = {{"Header", HHeaderRecord}};
    for (std::size_t I = 0; I < Lists.size(); ++I)
      Entries.push_back({std::string(Lists[I]), HListRecords + I});
    Entries.push_back({"Notes", HNotesDict});
    Dictionary(HMadorinDict, HRootDict, Entries);
    HeaderRecord();
    const TDrawing& D = FDrawing;
    const std::array<const std::vector<Buza>*, 6> Rows = {&D.Buzas1,      &D.Buzas2,
                                                          &D.Buzas3,      &D.ShortBuzas1,
                                                          &D.ShortBuzas2, &D.ShortBuzas3};
    for (std::size_t I = 0; I < Rows.size(); ++I)
      ListRecord(HListRecords + I, *Rows[I]);

    // Long notes, each under the handle of its LINE (which points back by handle).
    std::vector<TEntry> Notes;
    Notes.reserve(FLongNoteOwners.size());
    std::uint64_t Record = FLayout.FirstNoteRecord();
    for (std::uint64_t Owner : FLongNoteOwners)
      Notes.push_back({HexOf(Owner), Record++});
    Dictionary(HNotesDict, HMadorinDict, Notes);
    Record = FLayout.FirstNoteRecord();
    ForEachLineList(FDrawing, [&](int, const std::vector<TLine>& List) {
      for (const TLine& L : List)
        if (LongNote(L)) {
          RecordHead(Record++, HNotesDict);
          RecordText(L.Note.View());
        }
    });
    EndSection();
  }

  static std::string HexOf(std::uint64_t Value) {
    std::string Text;
    do {
      Text.insert(Text.begin(), "0123456789ABCDEF"[Value & 0xF]);
      Value >>= 4;
    } while (Value != 0);
    return Text;
  }

  TDxfStream FOut;
  const TDrawing& FDrawing;
  TDxfUnits FUnits;
  TLayout FLayout;
  TAciCache FAci;
  std::uint64_t FNextHandle = HFirstEntity;
  std::uint64_t FNextNote = 0;
  std::vector<std::uint64_t> FLongNoteOwners;
};

} // namespace

void TDxfStream::Drain() {
  FOut.write(FBuffer.get(), static_cast<std::streamsize>(FUsed));
  FUsed = 0;
}

void TDxfStream::Flush() {
  Drain();
  FOut.flush();
  if (!FOut)
    throw EMadorinError("the DXF could not be written");
}

void WriteDxf(std::ostream& Out, const TDrawing& Drawing, TDxfUnits Units) {
  TWriter(Out, Drawing, Units).Write();
}
