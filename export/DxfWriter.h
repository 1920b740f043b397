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

namespace madorin {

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
inline constexpr std::uint32_t LayerRgb = trueColorOf(0x00808000);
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
std::vector<std::string> chunks(std::string_view text, std::size_t max);
bool needsChunks(std::string_view text, std::size_t max);
// A text as one DXF value, cut to MaxTextBytes at a character boundary.
std::string oneValue(std::string_view text);
// A note too long for extended data.
bool longNote(const Line& line);

struct Box {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();
  bool empty() const { return minX > maxX; }
  void add(double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
};

// Y grows downward in the drawing and upward in CAD; 64 bits so -INT32_MIN is exact.
inline std::int64_t flipY(std::int32_t y) { return -static_cast<std::int64_t>(y); }

struct Title {
  int index;          // 1-6
  std::string text;   // as written in the TEXT
  double x, y;        // insertion point (left end of the base line)
};

// What the header needs before any entity is written.
struct Layout {
  Box extents;
  std::vector<Title> Titles;
  double titleHeight = 0;
  std::uint64_t entityCount = 0;
  std::uint64_t longNotes = 0;
  std::uint64_t firstNoteRecord() const { return HFirstEntity + entityCount; }
  std::uint64_t handleSeed() const { return firstNoteRecord() + longNotes; }
};

template <class F> void forEachLineList(const Drawing& d, F body) {
  body(0, d.Lines1F);
  body(1, d.SubLines1F);
  body(2, d.Lines2F);
  body(3, d.Lines3F);
}
template <class F> void forEachRectList(const Drawing& d, F body) {
  body(4, d.Rects1F);
  body(5, d.Rects2F);
  body(6, d.Rects3F);
}

// The first pass: counts, extents and where the titles go.
Layout measure(const Drawing& d);

class Writer {
public:
  Writer(std::ostream& out, const Drawing& drawing, DxfUnits units)
      : m_out(out), m_drawing(drawing), m_units(units), m_layout(measure(drawing)) {}
  void write();

private:
  struct Entry {
    std::string name;
    std::uint64_t handle;
  };

  void section(std::string_view name);
  void endSection();
  void variable(std::string_view name);
  void point(int code, double x, double y, double z);
  void header();
  // Object types that are classes of their own: only those this file holds.
  void classes();
  void table(std::string_view name, std::uint64_t handle, int count);
  void endTable();
  void record(std::string_view type, std::uint64_t handle, std::uint64_t table,
              std::string_view subclass, std::string_view name);
  void layer(std::uint64_t handle, std::string_view name, int aci, const std::uint32_t* rgb);
  void tables();
  void block(std::uint64_t begin, std::uint64_t end, std::uint64_t owner, std::string_view name,
             bool paper);
  void blocks();
  // The common head of a model-space entity, up to its colour.
  void entityHead(std::string_view type, std::string_view layer, std::int32_t color);
  void line(std::string_view layer, const Line& l);
  void rect(std::string_view layer, const ColorRect& r);
  void title(const Title& t);
  void entities();
  // An object owned by a dictionary names it as owner and as reactor.
  void objectHead(std::string_view type, std::uint64_t handle, std::uint64_t owner);
  void dictionary(std::uint64_t handle, std::uint64_t owner, const std::vector<Entry>& entries);
  void layoutObject(std::uint64_t handle, std::string_view name, bool model, std::uint64_t block);
  void recordHead(std::uint64_t handle, std::uint64_t owner);
  // A text in an XRECORD: group 1, continued by group 3 where it is longer than one value.
  void recordText(std::string_view text);
  void named(std::string_view name);
  void headerRecord();
  void listRecord(std::uint64_t handle, const std::vector<Buza>& rows);
  void objects();
  static std::string hexOf(std::uint64_t value);

  DxfStream m_out;
  const Drawing& m_drawing;
  DxfUnits m_units;
  Layout m_layout;
  AciCache m_aci;
  std::uint64_t m_nextHandle = HFirstEntity;
  std::uint64_t m_nextNote = 0;
  std::vector<std::uint64_t> m_longNoteOwners;
};

} // namespace Dxf

} // namespace madorin
