// The drawing's own content: its entities, its XRECORDs, and the entry points.
#include <array>
#include <string>

#include "DxfWriter.h"
#include "Errors.h"

namespace madorin {

namespace Dxf {

// The order is the file's section order, and one step depends on another: entities() collects the
// handles of the lines with long notes, and objects() turns them into the note dictionary, so it
// has to run later. The closing flush makes a failed output throw instead of ending quietly.
void Writer::write() {
  header();
  classes();
  tables();
  blocks();
  entities();
  objects();
  m_out.str(0, "EOF");
  m_out.flush();
}

// The common head of a model-space entity, up to its colour.
void Writer::entityHead(std::string_view type, std::string_view layer, std::int32_t color) {
  m_out.str(0, type);
  // Each entity takes the next number in writing order; entities() sets the start.
  m_out.handle(5, m_nextHandle++);
  m_out.handle(330, HModelRecord);
  m_out.str(100, "AcDbEntity");
  m_out.str(8, layer);
  // A stored 0x000000FF (red) becomes 0xFF0000 here. Group 420 carries that exact value, and group
  // 62 the nearest palette index for readers without true colour.
  const std::uint32_t rgb = trueColorOf(color);
  m_out.integer(62, m_aci.get(rgb));
  m_out.integer(420, rgb);
}

void Writer::line(std::string_view layer, const Line& l) {
  // Read before entityHead() uses up the number, so this is the LINE's own handle; objects() later
  // names the long note by it.
  const std::uint64_t handle = m_nextHandle;
  entityHead("LINE", layer, l.Color);
  m_out.str(100, "AcDbLine");
  m_out.integer(10, l.X1);
  m_out.integer(20, flipY(l.Y1));
  m_out.integer(30, 0);
  m_out.integer(11, l.X2);
  m_out.integer(21, flipY(l.Y2));
  m_out.integer(31, 0);
  // Extended data has to come last in the entity and start with an application name that tables()
  // has registered.
  m_out.str(1001, AppName);
  m_out.integer(1071, l.Attr);
  const std::string_view note = l.Note.view();
  if (note.empty())
    return;
  // The LINE holds only the handle of the XRECORD with the text. m_nextNote advances once per long
  // note, in the same order in which objects() numbers the records.
  if (longNote(l)) {
    m_out.handle(1005, m_nextNote++);
    m_longNoteOwners.push_back(handle);
  } else if (!needsChunks(note, ChunkBytes)) {
    m_out.str(1000, note);
  } else {
    // A note that is over the limit or has line ends inside becomes several 1000 values in a row;
    // joined in order they give the whole note.
    for (const std::string& chunk : chunks(note, ChunkBytes))
      m_out.str(1000, chunk);
  }
}

// The corners go round the rectangle: (X1,y1), (X2,y1), (X2,y2), (X1,y2). The closed flag adds the
// fourth side, so the first corner is not repeated.
void Writer::rect(std::string_view layer, const ColorRect& r) {
  entityHead("LWPOLYLINE", layer, r.Color);
  m_out.str(100, "AcDbPolyline");
  m_out.integer(90, 4);
  m_out.integer(70, 1); // closed
  const std::int64_t y1 = flipY(r.Y1), y2 = flipY(r.Y2);
  m_out.integer(10, r.X1);
  m_out.integer(20, y1);
  m_out.integer(10, r.X2);
  m_out.integer(20, y1);
  m_out.integer(10, r.X2);
  m_out.integer(20, y2);
  m_out.integer(10, r.X1);
  m_out.integer(20, y2);
}

// Does not use entityHead(), because a title has no colour of its own: without groups 62 and 420
// it takes its layer's.
void Writer::title(const Title& t) {
  m_out.str(0, "TEXT");
  m_out.handle(5, m_nextHandle++);
  m_out.handle(330, HModelRecord);
  m_out.str(100, "AcDbEntity");
  m_out.str(8, TitleLayer);
  m_out.str(100, "AcDbText");
  point(10, t.x, t.y, 0);
  m_out.real(40, m_layout.titleHeight);
  m_out.str(1, t.text);
  m_out.str(7, TitleStyle);
  // DXF gives TEXT this subclass marker twice, so the repetition must stay.
  m_out.str(100, "AcDbText");
  m_out.str(1001, AppName);
  // The title's 1-based place in the drawing, not a running count: measure() skips empty titles,
  // so "A", "", "C" give 1 and 3.
  m_out.integer(1070, t.index);
}

void Writer::entities() {
  section("ENTITIES");
  // Lines, rectangles and titles take one handle each from here on, the same items that measure()
  // counts in entityCount. An entity added here has to be counted there too.
  m_nextHandle = HFirstEntity;
  m_nextNote = m_layout.firstNoteRecord();
  m_longNoteOwners.reserve(m_layout.longNotes);
  forEachLineList(m_drawing, [&](int layer, const std::vector<Line>& list) {
    for (const Line& l : list)
      line(ListLayers[static_cast<std::size_t>(layer)], l);
  });
  forEachRectList(m_drawing, [&](int layer, const std::vector<ColorRect>& list) {
    for (const ColorRect& r : list)
      rect(ListLayers[static_cast<std::size_t>(layer)], r);
  });
  for (const Title& t : m_layout.Titles)
    title(t);
  endSection();
}

void Writer::recordHead(std::uint64_t handle, std::uint64_t owner) {
  objectHead("XRECORD", handle, owner);
  m_out.str(100, "AcDbXrecord");
  m_out.integer(280, 1);
}

// A text in an XRECORD: group 1, continued by group 3 where it is longer than one value.
void Writer::recordText(std::string_view text) {
  // An empty text still writes one empty group 1, which keeps the later values of a row in place.
  // A short text with a line end goes through chunks(), since a raw line end would break the value
  // in two.
  if (!needsChunks(text, ChunkBytes)) {
    m_out.str(1, text);
    return;
  }
  // Three chunks get the codes 1, 3, 3. The next 1 starts a new text, so neighbouring texts stay
  // apart.
  int code = 1;
  for (const std::string& chunk : chunks(text, ChunkBytes)) {
    m_out.str(code, chunk);
    code = 3;
  }
}

void Writer::named(std::string_view name) { m_out.str(1, name); }

// A flat run of pairs: a name in group 1, then its value in the next group, 90 for integers, 40
// for reals and 1 for titles.
void Writer::headerRecord() {
  const Drawing& d = m_drawing;
  recordHead(HHeaderRecord, HMadorinDict);
  const auto integer = [&](std::string_view name, std::int32_t value) {
    named(name);
    m_out.integer(90, value);
  };
  const auto real = [&](std::string_view name, double value) {
    named(name);
    m_out.real(40, value);
  };
  integer("Dim1", d.Dim1);
  integer("Dim2", d.Dim2);
  real("Ratio", d.Ratio);
  real("Base", d.Base);
  real("HdrNum1", d.HdrNum1);
  real("HdrNum2", d.HdrNum2);
  const std::array<std::int32_t, 6> hdrInts = {d.HdrInt1, d.HdrInt2, d.HdrInt3,
                                               d.HdrInt4, d.HdrInt5, d.HdrInt6};
  for (std::size_t i = 0; i < hdrInts.size(); ++i)
    integer("HdrInt" + std::to_string(i + 1), hdrInts[i]);
  integer("Floor", d.Floor);
  for (std::size_t i = 0; i < d.ColorCounts.size(); ++i)
    integer("ColorCounts" + std::to_string(i + 1), d.ColorCounts[i]);
  // Whole, where a TEXT holds at most its first 255 bytes.
  for (std::size_t i = 0; i < d.Titles.size(); ++i) {
    // Empty titles are written as well, so the number in the name is always the title's position.
    named("Title" + std::to_string(i + 1));
    recordText(d.Titles[i]);
  }
}

// Rows have neither a count nor a separator: a reader regroups them by the fixed order of three
// texts, 40, 90, 40, 90. An empty list leaves a record with only its head, which the dictionary
// still names.
void Writer::listRecord(std::uint64_t handle, const std::vector<Buza>& rows) {
  recordHead(handle, HMadorinDict);
  for (const Buza& row : rows) {
    recordText(row.Str1);
    recordText(row.Str2);
    recordText(row.Str3);
    m_out.real(40, row.Num1);
    m_out.integer(90, row.Int1);
    m_out.real(40, row.Num2);
    m_out.integer(90, row.Int2);
  }
}

void Writer::objects() {
  section("OBJECTS");
  // The root dictionary comes first in the section, as DXF readers expect, and has owner 0.
  dictionary(HRootDict, 0,
             {{"ACAD_GROUP", HGroupDict},
              {"ACAD_LAYOUT", HLayoutDict},
              {"ACAD_PLOTSTYLENAME", HPlotStyleDict},
              {std::string(AppName), HMadorinDict}});
  dictionary(HGroupDict, HRootDict, {});
  dictionary(HLayoutDict, HRootDict, {{"Layout1", HPaperLayout}, {"Model", HModelLayout}});

  // Written out by hand because the default entry, group 340, has to follow the dictionary part
  // under a subclass marker of its own.
  objectHead("ACDBDICTIONARYWDFLT", HPlotStyleDict, HRootDict);
  m_out.str(100, "AcDbDictionary");
  m_out.integer(281, 1);
  m_out.str(3, "Normal");
  m_out.handle(350, HPlotStyleNormal);
  m_out.str(100, "AcDbDictionaryWithDefault");
  m_out.handle(340, HPlotStyleNormal);
  objectHead("ACDBPLACEHOLDER", HPlotStyleNormal, HPlotStyleDict);

  layoutObject(HModelLayout, "Model", true, HModelRecord);
  layoutObject(HPaperLayout, "Layout1", false, HPaperRecord);

  // Entry i points to handle HListRecords + i, and the array of rows below uses the same i, so
  // both arrays must keep the same order.
  const std::array<std::string_view, 6> lists = {"Buzas1",      "Buzas2",      "Buzas3",
                                                 "ShortBuzas1", "ShortBuzas2", "ShortBuzas3"};
  std::vector<Entry> entries = {{"Header", HHeaderRecord}};
  for (std::size_t i = 0; i < lists.size(); ++i)
    entries.push_back({std::string(lists[i]), HListRecords + i});
  entries.push_back({"Notes", HNotesDict});
  dictionary(HMadorinDict, HRootDict, entries);
  headerRecord();
  const Drawing& d = m_drawing;
  const std::array<const std::vector<Buza>*, 6> rows = {&d.Buzas1,      &d.Buzas2,
                                                        &d.Buzas3,      &d.ShortBuzas1,
                                                        &d.ShortBuzas2, &d.ShortBuzas3};
  for (std::size_t i = 0; i < rows.size(); ++i)
    listRecord(HListRecords + i, *rows[i]);

  // Long notes, each under the handle of its LINE (which points back by handle).
  std::vector<Entry> notes;
  notes.reserve(m_longNoteOwners.size());
  // The n-th long note gets the same record number in three places: in its LINE's group 1005, in
  // this dictionary and on the record itself. The third one, for example, is firstNoteRecord() + 2
  // in each.
  std::uint64_t record = m_layout.firstNoteRecord();
  for (std::uint64_t owner : m_longNoteOwners)
    notes.push_back({hexOf(owner), record++});
  dictionary(HNotesDict, HMadorinDict, notes);
  // The lists are walked again in the order entities() used and with the same longNote() test; a
  // difference in either would attach texts to the wrong lines.
  record = m_layout.firstNoteRecord();
  forEachLineList(m_drawing, [&](int, const std::vector<Line>& list) {
    for (const Line& l : list)
      if (longNote(l)) {
        recordHead(record++, HNotesDict);
        recordText(l.Note.view());
      }
  });
  endSection();
}

// Takes the lowest digit first and puts each one in front: 0x2A gives "A", then "2A". The do-while
// makes zero "0" rather than an empty text.
std::string Writer::hexOf(std::uint64_t value) {
  std::string text;
  do {
    text.insert(text.begin(), "0123456789ABCDEF"[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}

} // namespace Dxf

// A failed write is not reported here; the stream keeps its failed state until flush() checks it.
void DxfStream::drain() {
  m_out.write(m_buffer.get(), static_cast<std::streamsize>(m_used));
  m_used = 0;
}

void DxfStream::flush() {
  drain();
  // Pushes out what the stream's own buffer still holds, so an error in that last part is seen by
  // the check below.
  m_out.flush();
  if (!m_out)
    throw MadorinError("the DXF could not be written");
}

void writeDxf(std::ostream& out, const Drawing& drawing, DxfUnits units) {
  Dxf::Writer(out, drawing, units).write();
}

} // namespace madorin
