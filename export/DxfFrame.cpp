// The frame every file has whatever the drawing holds: header, classes, symbol tables,
// the two space blocks, and the dictionaries and layouts of the OBJECTS section.
#include <algorithm>
#include <tuple>
#include <utility>

#include "DxfWriter.h"

namespace madorin {

namespace Dxf {

// Has to be paired with endSection().
void Writer::section(std::string_view name) {
  m_out.str(0, "SECTION");
  m_out.str(2, name);
}

void Writer::endSection() { m_out.str(0, "ENDSEC"); }

// Writes only the name; the caller must follow it with the value in the group the variable calls
// for.
void Writer::variable(std::string_view name) { m_out.str(9, name); }

// DXF puts y and z 10 and 20 above the code of x: code 10 writes groups 10, 20 and 30.
void Writer::point(int code, double x, double y, double z) {
  m_out.real(code, x);
  m_out.real(code + 10, y);
  m_out.real(code + 20, z);
}

// Comes before all the content it describes, so the extents and the handle seed are taken from
// m_layout, measured beforehand, not from what gets written later.
void Writer::header() {
  section("HEADER");
  variable("$ACADVER");
  m_out.str(1, "AC1018");
  variable("$ACADMAINTVER");
  m_out.integer(70, 0);
  // Texts are code page 932 bytes; readers decode them by this.
  variable("$DWGCODEPAGE");
  m_out.str(3, "ANSI_932");
  variable("$INSBASE");
  point(10, 0, 0, 0);
  // An empty drawing has AutoCAD's empty extents: minimum above maximum.
  const Box& e = m_layout.extents;
  variable("$EXTMIN");
  if (e.empty())
    point(10, 1e20, 1e20, 1e20);
  else
    point(10, e.minX, e.minY, 0);
  variable("$EXTMAX");
  if (e.empty())
    point(10, -1e20, -1e20, -1e20);
  else
    point(10, e.maxX, e.maxY, 0);
  // Limits are two-dimensional, hence no point(). An empty drawing gets 420 by 297, the same sheet
  // the initial view and the layouts use.
  variable("$LIMMIN");
  m_out.real(10, e.empty() ? 0 : e.minX);
  m_out.real(20, e.empty() ? 0 : e.minY);
  variable("$LIMMAX");
  m_out.real(10, e.empty() ? 420 : e.maxX);
  m_out.real(20, e.empty() ? 297 : e.maxY);
  variable("$CLAYER");
  m_out.str(8, "0");
  variable("$CELTYPE");
  m_out.str(6, "ByLayer");
  variable("$TEXTSTYLE");
  m_out.str(7, "Standard");
  variable("$DIMSTYLE");
  m_out.str(2, "Standard");
  variable("$INSUNITS");
  m_out.integer(70, m_units == DxfUnits::Millimetres   ? 4
               : m_units == DxfUnits::Centimetres ? 5
               : m_units == DxfUnits::Metres      ? 6
                                                  : 0);
  variable("$MEASUREMENT");
  m_out.integer(70, 1);
  variable("$PSTYLEMODE");
  m_out.integer(290, 1);
  variable("$HANDSEED");
  // The seed must lie above every handle in the file, as programs number new objects from it.
  m_out.handle(5, m_layout.handleSeed());
  endSection();
}

// Object types that are classes of their own: only those this file holds.
void Writer::classes() {
  section("CLASSES");
  // The names must match the types objects() writes. Its other two, DICTIONARY and XRECORD, have
  // no entry here.
  const std::array<std::array<std::string_view, 2>, 3> list = {{
      {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
      {"ACDBPLACEHOLDER", "AcDbPlaceHolder"},
      {"LAYOUT", "AcDbLayout"},
  }};
  for (const auto& [name, cxxName] : list) {
    m_out.str(0, "CLASS");
    m_out.str(1, name);
    m_out.str(2, cxxName);
    m_out.str(3, "ObjectDBX Classes");
    m_out.integer(90, 0);
    m_out.integer(91, 0);
    m_out.integer(280, 0);
    m_out.integer(281, 0);
  }
  endSection();
}

// The count is given by the caller and not checked against the records that follow; whoever adds a
// record has to raise it. Owner 0 marks a table as belonging to no other object.
void Writer::table(std::string_view name, std::uint64_t handle, int count) {
  m_out.str(0, "TABLE");
  m_out.str(2, name);
  m_out.handle(5, handle);
  m_out.handle(330, 0);
  m_out.str(100, "AcDbSymbolTable");
  m_out.integer(70, count);
}

void Writer::endTable() { m_out.str(0, "ENDTAB"); }

// Writes the part the records share; groups special to a type are added by the caller right
// afterwards.
void Writer::record(std::string_view type, std::uint64_t handle, std::uint64_t table,
            std::string_view subclass, std::string_view name) {
  m_out.str(0, type);
  // DIMSTYLE is the exception in DXF: its handle goes in group 105, because group 5 had another
  // meaning there.
  m_out.handle(type == "DIMSTYLE" ? 105 : 5, handle);
  m_out.handle(330, table);
  m_out.str(100, "AcDbSymbolTableRecord");
  m_out.str(100, subclass);
  m_out.str(2, name);
  m_out.integer(70, 0);
}

// With a null rgb the layer has only its indexed colour. The index must stay positive, since a
// negative one switches the layer off.
void Writer::layer(std::uint64_t handle, std::string_view name, int aci, const std::uint32_t* rgb) {
  record("LAYER", handle, HLayerTable, "AcDbLayerTableRecord", name);
  m_out.integer(62, aci);
  if (rgb)
    m_out.integer(420, *rgb);
  m_out.str(6, "Continuous");
  m_out.integer(370, -3);
  // Points forward to the placeholder object that objects() writes, so that object must exist.
  m_out.handle(390, HPlotStyleNormal);
}

void Writer::tables() {
  section("TABLES");

  // The view a CAD program opens with: the whole drawing.
  table("VPORT", HVportTable, 1);
  record("VPORT", HVportActive, HVportTable, "AcDbViewportTableRecord", "*Active");
  const Box& e = m_layout.extents;
  // The lower bound of 1 keeps the height from being zero where it divides the width below.
  const double w = e.empty() ? 420 : std::max(e.maxX - e.minX, 1.0);
  const double h = e.empty() ? 297 : std::max(e.maxY - e.minY, 1.0);
  m_out.real(10, 0);
  m_out.real(20, 0);
  m_out.real(11, 1);
  m_out.real(21, 1);
  // The middle of the drawing: x from 100 to 300 gives 200. The empty case is the middle of 420 by
  // 297.
  m_out.real(12, e.empty() ? 210 : (e.minX + e.maxX) / 2);
  m_out.real(22, e.empty() ? 148.5 : (e.minY + e.maxY) / 2);
  m_out.real(13, 0);
  m_out.real(23, 0);
  m_out.real(14, 1);
  m_out.real(24, 1);
  m_out.real(15, 1);
  m_out.real(25, 1);
  point(16, 0, 0, 1);
  point(17, 0, 0, 0);
  // The view is a tenth higher than the drawing, which leaves a margin: a height of 200 shows 220.
  // Group 41 is the ratio of width to height.
  m_out.real(40, h * 1.1);
  m_out.real(41, w / h);
  m_out.real(42, 50);
  m_out.real(43, 0);
  m_out.real(44, 0);
  m_out.real(50, 0);
  m_out.real(51, 0);
  m_out.integer(71, 0);
  m_out.integer(72, 100);
  m_out.integer(73, 1);
  m_out.integer(74, 3);
  m_out.integer(75, 0);
  m_out.integer(76, 0);
  m_out.integer(77, 0);
  m_out.integer(78, 0);
  endTable();

  table("LTYPE", HLtypeTable, 3);
  // None of the three has a dash pattern: the element count and the pattern length are both 0, so
  // no dash entries follow.
  for (const auto& [handle, name, text] :
       {std::tuple{HLtypeByBlock, "ByBlock", ""}, std::tuple{HLtypeByLayer, "ByLayer", ""},
        std::tuple{HLtypeContinuous, "Continuous", "Solid line"}}) {
    record("LTYPE", handle, HLtypeTable, "AcDbLinetypeTableRecord", name);
    m_out.str(3, text);
    m_out.integer(72, 65);
    m_out.integer(73, 0);
    m_out.real(40, 0);
  }
  endTable();

  // The count is a literal while the loop below runs over ListLayers, so a change in the length of
  // that list needs a change here.
  table("LAYER", HLayerTable, 9);
  layer(HLayer0, "0", 7, nullptr);
  // All list layers share one colour, so the palette is searched once.
  const int layerAci = nearestAci(LayerRgb);
  for (std::size_t i = 0; i < ListLayers.size(); ++i)
    layer(HLayerLists + i, ListLayers[i], layerAci, &LayerRgb);
  layer(HLayerTitles, TitleLayer, 7, nullptr);
  endTable();

  // Japanese CAD programs pair the standard font with a big font for double-byte text;
  // LibreCAD picks its font by the style's name, and its kst32b has the kanji.
  table("STYLE", HStyleTable, 2);
  for (const auto& [handle, name] :
       {std::pair{HStyleStandard, "Standard"}, std::pair{HStyleTitles, TitleStyle}}) {
    record("STYLE", handle, HStyleTable, "AcDbTextStyleTableRecord", name);
    // Height 0 means the style fixes none, and each TEXT keeps the height in its own group 40. The
    // title height in group 42 is only the last height used.
    m_out.real(40, 0);
    m_out.real(41, 1);
    m_out.real(50, 0);
    m_out.integer(71, 0);
    m_out.real(42, m_layout.titleHeight);
    m_out.str(3, "txt");
    m_out.str(4, "extfont2.shx");
  }
  endTable();

  // Tables without records are still written, with count 0, so that the full set of symbol tables
  // is present.
  table("VIEW", HViewTable, 0);
  endTable();
  table("UCS", HUcsTable, 0);
  endTable();

  // Extended data may only name registered applications.
  table("APPID", HAppidTable, 2);
  record("APPID", HAppidAcad, HAppidTable, "AcDbRegAppTableRecord", "ACAD");
  record("APPID", HAppidMadorin, HAppidTable, "AcDbRegAppTableRecord", AppName);
  endTable();

  table("DIMSTYLE", HDimstyleTable, 1);
  // This table alone has a second subclass marker, between the common head and its first record.
  m_out.str(100, "AcDbDimStyleTable");
  record("DIMSTYLE", HDimstyleStandard, HDimstyleTable, "AcDbDimStyleTableRecord", "Standard");
  endTable();

  // Model and paper space are blocks; each names its layout.
  table("BLOCK_RECORD", HBlockRecordTable, 2);
  m_out.str(0, "BLOCK_RECORD");
  m_out.handle(5, HModelRecord);
  m_out.handle(330, HBlockRecordTable);
  m_out.str(100, "AcDbSymbolTableRecord");
  m_out.str(100, "AcDbBlockTableRecord");
  m_out.str(2, "*Model_Space");
  // The link runs both ways: layoutObject() writes this block record's handle at the end of the
  // layout.
  m_out.handle(340, HModelLayout);
  m_out.str(0, "BLOCK_RECORD");
  m_out.handle(5, HPaperRecord);
  m_out.handle(330, HBlockRecordTable);
  m_out.str(100, "AcDbSymbolTableRecord");
  m_out.str(100, "AcDbBlockTableRecord");
  m_out.str(2, "*Paper_Space");
  m_out.handle(340, HPaperLayout);
  endTable();

  endSection();
}

// Writes the begin and the end in one go, with nothing between them: the drawing's items stand in
// the ENTITIES section and name the model block record as owner. The two parts have separate
// handles but the same owner, and both carry the paper flag.
void Writer::block(std::uint64_t begin, std::uint64_t end, std::uint64_t owner, std::string_view name,
           bool paper) {
  m_out.str(0, "BLOCK");
  m_out.handle(5, begin);
  m_out.handle(330, owner);
  m_out.str(100, "AcDbEntity");
  if (paper)
    m_out.integer(67, 1);
  m_out.str(8, "0");
  m_out.str(100, "AcDbBlockBegin");
  m_out.str(2, name);
  m_out.integer(70, 0);
  point(10, 0, 0, 0);
  m_out.str(3, name);
  m_out.str(1, "");
  m_out.str(0, "ENDBLK");
  m_out.handle(5, end);
  m_out.handle(330, owner);
  m_out.str(100, "AcDbEntity");
  if (paper)
    m_out.integer(67, 1);
  m_out.str(8, "0");
  m_out.str(100, "AcDbBlockEnd");
}

void Writer::blocks() {
  section("BLOCKS");
  block(HModelBlock, HModelEndblk, HModelRecord, "*Model_Space", false);
  block(HPaperBlock, HPaperEndblk, HPaperRecord, "*Paper_Space", true);
  endSection();
}

// An object owned by a dictionary names it as owner and as reactor.
void Writer::objectHead(std::string_view type, std::uint64_t handle, std::uint64_t owner) {
  m_out.str(0, type);
  m_out.handle(5, handle);
  // Only the root dictionary passes 0. It gets no reactor group but still writes its owner, as 0.
  if (owner != 0) {
    m_out.str(102, "{ACAD_REACTORS");
    m_out.handle(330, owner);
    m_out.str(102, "}");
  }
  m_out.handle(330, owner);
}

void Writer::dictionary(std::uint64_t handle, std::uint64_t owner, const std::vector<Entry>& entries) {
  objectHead("DICTIONARY", handle, owner);
  m_out.str(100, "AcDbDictionary");
  m_out.integer(281, 1);
  // Each name is followed directly by the handle it stands for, and the pairs rely on that order.
  // With no entries only the head is written, which is how the group dictionary stays empty.
  for (const Entry& e : entries) {
    m_out.str(3, e.name);
    m_out.handle(350, e.handle);
  }
}

// The two layouts differ only in handle, name, block record, the flags in the first group 70 and
// the tab order.
void Writer::layoutObject(std::uint64_t handle, std::string_view name, bool model, std::uint64_t block) {
  objectHead("LAYOUT", handle, HLayoutDict);
  m_out.str(100, "AcDbPlotSettings");
  m_out.str(1, "");
  m_out.str(2, "none_device");
  m_out.str(4, "");
  m_out.str(6, "");
  for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141})
    m_out.real(code, 0);
  m_out.real(142, 1);
  m_out.real(143, 1);
  m_out.integer(70, model ? 1024 : 0);
  m_out.integer(72, 1);
  m_out.integer(73, 0);
  m_out.integer(74, 5);
  m_out.str(7, "");
  m_out.integer(75, 16);
  m_out.integer(76, 0);
  m_out.integer(77, 2);
  m_out.integer(78, 300);
  m_out.real(147, 1);
  m_out.real(148, 0);
  m_out.real(149, 0);
  // Codes 1, 70 and 76 among others occur on both sides of this marker with different meanings, so
  // a group moved across it would be read as something else.
  m_out.str(100, "AcDbLayout");
  m_out.str(1, name);
  m_out.integer(70, 1);
  // Tab order: the model comes first, the paper layout second.
  m_out.integer(71, model ? 0 : 1);
  m_out.real(10, 0);
  m_out.real(20, 0);
  m_out.real(11, 420);
  m_out.real(21, 297);
  point(12, 0, 0, 0);
  // Minimum above maximum again stands for empty extents, as in the header.
  point(14, 1e20, 1e20, 1e20);
  point(15, -1e20, -1e20, -1e20);
  m_out.real(146, 0);
  point(13, 0, 0, 0);
  point(16, 1, 0, 0);
  point(17, 0, 1, 0);
  m_out.integer(76, 1);
  // The second 330 of this object: the one in the head is the owning dictionary, this one the
  // block record with the layout's content.
  m_out.handle(330, block);
}

} // namespace Dxf

} // namespace madorin
