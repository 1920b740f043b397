// The frame every file has whatever the drawing holds: header, classes, symbol tables,
// the two space blocks, and the dictionaries and layouts of the OBJECTS section.
#include <algorithm>
#include <tuple>
#include <utility>

#include "DxfWriter.h"

namespace Dxf {

void TWriter::Section(std::string_view Name) {
  FOut.Str(0, "SECTION");
  FOut.Str(2, Name);
}

void TWriter::EndSection() { FOut.Str(0, "ENDSEC"); }

void TWriter::Variable(std::string_view Name) { FOut.Str(9, Name); }

void TWriter::Point(int Code, double X, double Y, double Z) {
  FOut.Real(Code, X);
  FOut.Real(Code + 10, Y);
  FOut.Real(Code + 20, Z);
}

void TWriter::Header() {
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
void TWriter::Classes() {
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

void TWriter::Table(std::string_view Name, std::uint64_t Handle, int Count) {
  FOut.Str(0, "TABLE");
  FOut.Str(2, Name);
  FOut.Handle(5, Handle);
  FOut.Handle(330, 0);
  FOut.Str(100, "AcDbSymbolTable");
  FOut.Int(70, Count);
}

void TWriter::EndTable() { FOut.Str(0, "ENDTAB"); }

void TWriter::Record(std::string_view Type, std::uint64_t Handle, std::uint64_t Table,
            std::string_view Subclass, std::string_view Name) {
  FOut.Str(0, Type);
  FOut.Handle(Type == "DIMSTYLE" ? 105 : 5, Handle);
  FOut.Handle(330, Table);
  FOut.Str(100, "AcDbSymbolTableRecord");
  FOut.Str(100, Subclass);
  FOut.Str(2, Name);
  FOut.Int(70, 0);
}

void TWriter::Layer(std::uint64_t Handle, std::string_view Name, int Aci, const std::uint32_t* Rgb) {
  Record("LAYER", Handle, HLayerTable, "AcDbLayerTableRecord", Name);
  FOut.Int(62, Aci);
  if (Rgb)
    FOut.Int(420, *Rgb);
  FOut.Str(6, "Continuous");
  FOut.Int(370, -3);
  FOut.Handle(390, HPlotStyleNormal);
}

void TWriter::Tables() {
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

void TWriter::Block(std::uint64_t Begin, std::uint64_t End, std::uint64_t Owner, std::string_view Name,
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

void TWriter::Blocks() {
  Section("BLOCKS");
  Block(HModelBlock, HModelEndblk, HModelRecord, "*Model_Space", false);
  Block(HPaperBlock, HPaperEndblk, HPaperRecord, "*Paper_Space", true);
  EndSection();
}

// An object owned by a dictionary names it as owner and as reactor.
void TWriter::ObjectHead(std::string_view Type, std::uint64_t Handle, std::uint64_t Owner) {
  FOut.Str(0, Type);
  FOut.Handle(5, Handle);
  if (Owner != 0) {
    FOut.Str(102, "{ACAD_REACTORS");
    FOut.Handle(330, Owner);
    FOut.Str(102, "}");
  }
  FOut.Handle(330, Owner);
}

void TWriter::Dictionary(std::uint64_t Handle, std::uint64_t Owner, const std::vector<TEntry>& Entries) {
  ObjectHead("DICTIONARY", Handle, Owner);
  FOut.Str(100, "AcDbDictionary");
  FOut.Int(281, 1);
  for (const TEntry& E : Entries) {
    FOut.Str(3, E.Name);
    FOut.Handle(350, E.Handle);
  }
}

void TWriter::LayoutObject(std::uint64_t Handle, std::string_view Name, bool Model, std::uint64_t Block) {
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

} // namespace Dxf
