#pragma once
// The parts of the DXF writer, private to export/: the handles and names every part agrees
// on, the first pass over the drawing (DxfLayout.cpp), and the writer, whose fixed frame
// (header, tables, blocks, layouts) is in DxfFrame.cpp and the drawing's own content in
// DxfExport.cpp.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "AciColor.h"
#include "DxfExport.h"
#include "DxfStream.h"

namespace Dxf {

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

inline constexpr std::string_view AppName = "MADORIN";
// The viewer draws every line in teal (0x00808000 as the drawing stores it).
inline constexpr std::uint32_t LayerRgb = TrueColorOf(0x00808000);
// Extended data holds strings of at most 255 bytes and at most 16 KB per entity; a longer
// note goes into an XRECORD.
inline constexpr std::size_t ChunkBytes = 255;
inline constexpr std::size_t MaxXdataNote = 16000;
inline constexpr std::size_t MaxTextBytes = 255;

// The drawing's lists, one layer each, named as --dump-json names them.
inline const std::array<std::string_view, 7> ListLayers = {
    "Lines1F", "SubLines1F", "Lines2F", "Lines3F", "Rects1F", "Rects2F", "Rects3F"};
inline constexpr std::string_view TitleLayer = "Titles";
inline constexpr const char* TitleStyle = "kst32b";

// CP932 text in pieces of at most Max bytes, never splitting a double-byte character; a line
// end inside a text would end the DXF line, so CR and LF are written as ^M and ^J (AutoCAD's
// caret notation). Every other byte goes out as it is, valid CP932 or not.
std::vector<std::string> Chunks(std::string_view Text, std::size_t Max);
bool NeedsChunks(std::string_view Text, std::size_t Max);
// A text as one DXF value, cut to MaxTextBytes at a character boundary.
std::string OneValue(std::string_view Text);
// A note too long for extended data.
bool LongNote(const TLine& Line);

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
inline std::int64_t FlipY(std::int32_t Y) { return -static_cast<std::int64_t>(Y); }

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

// The first pass: counts, extents and where the titles go.
TLayout Measure(const TDrawing& D);

class TWriter {
public:
  TWriter(std::ostream& Out, const TDrawing& Drawing, TDxfUnits Units)
      : FOut(Out), FDrawing(Drawing), FUnits(Units), FLayout(Measure(Drawing)) {}
  void Write();

private:
  struct TEntry {
    std::string Name;
    std::uint64_t Handle;
  };

  void Section(std::string_view Name);
  void EndSection();
  void Variable(std::string_view Name);
  void Point(int Code, double X, double Y, double Z);
  void Header();
  // Object types that are classes of their own: only those this file holds.
  void Classes();
  void Table(std::string_view Name, std::uint64_t Handle, int Count);
  void EndTable();
  void Record(std::string_view Type, std::uint64_t Handle, std::uint64_t Table,
              std::string_view Subclass, std::string_view Name);
  void Layer(std::uint64_t Handle, std::string_view Name, int Aci, const std::uint32_t* Rgb);
  void Tables();
  void Block(std::uint64_t Begin, std::uint64_t End, std::uint64_t Owner, std::string_view Name,
             bool Paper);
  void Blocks();
  // The common head of a model-space entity, up to its colour.
  void EntityHead(std::string_view Type, std::string_view Layer, std::int32_t Color);
  void Line(std::string_view Layer, const TLine& L);
  void Rect(std::string_view Layer, const TColorRect& R);
  void Title(const TTitle& T);
  void Entities();
  // An object owned by a dictionary names it as owner and as reactor.
  void ObjectHead(std::string_view Type, std::uint64_t Handle, std::uint64_t Owner);
  void Dictionary(std::uint64_t Handle, std::uint64_t Owner, const std::vector<TEntry>& Entries);
  void LayoutObject(std::uint64_t Handle, std::string_view Name, bool Model, std::uint64_t Block);
  void RecordHead(std::uint64_t Handle, std::uint64_t Owner);
  // A text in an XRECORD: group 1, continued by group 3 where it is longer than one value.
  void RecordText(std::string_view Text);
  void Named(std::string_view Name);
  void HeaderRecord();
  void ListRecord(std::uint64_t Handle, const std::vector<Buza>& Rows);
  void Objects();
  static std::string HexOf(std::uint64_t Value);

  TDxfStream FOut;
  const TDrawing& FDrawing;
  TDxfUnits FUnits;
  TLayout FLayout;
  TAciCache FAci;
  std::uint64_t FNextHandle = HFirstEntity;
  std::uint64_t FNextNote = 0;
  std::vector<std::uint64_t> FLongNoteOwners;
};

} // namespace Dxf
