// The drawing's own content: its entities, its XRECORDs, and the entry points.
#include <array>
#include <string>

#include "DxfWriter.h"
#include "Errors.h"

namespace Dxf {

void TWriter::Write() {
  Header();
  Classes();
  Tables();
  Blocks();
  Entities();
  Objects();
  FOut.Str(0, "EOF");
  FOut.Flush();
}

// The common head of a model-space entity, up to its colour.
void TWriter::EntityHead(std::string_view Type, std::string_view Layer, std::int32_t Color) {
  FOut.Str(0, Type);
  FOut.Handle(5, FNextHandle++);
  FOut.Handle(330, HModelRecord);
  FOut.Str(100, "AcDbEntity");
  FOut.Str(8, Layer);
  const std::uint32_t Rgb = TrueColorOf(Color);
  FOut.Int(62, FAci.Get(Rgb));
  FOut.Int(420, Rgb);
}

void TWriter::Line(std::string_view Layer, const TLine& L) {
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

void TWriter::Rect(std::string_view Layer, const TColorRect& R) {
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

void TWriter::Title(const TTitle& T) {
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

void TWriter::Entities() {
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

void TWriter::RecordHead(std::uint64_t Handle, std::uint64_t Owner) {
  ObjectHead("XRECORD", Handle, Owner);
  FOut.Str(100, "AcDbXrecord");
  FOut.Int(280, 1);
}

// A text in an XRECORD: group 1, continued by group 3 where it is longer than one value.
void TWriter::RecordText(std::string_view Text) {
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

void TWriter::Named(std::string_view Name) { FOut.Str(1, Name); }

void TWriter::HeaderRecord() {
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

void TWriter::ListRecord(std::uint64_t Handle, const std::vector<Buza>& Rows) {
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

void TWriter::Objects() {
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

std::string TWriter::HexOf(std::uint64_t Value) {
  std::string Text;
  do {
    Text.insert(Text.begin(), "0123456789ABCDEF"[Value & 0xF]);
    Value >>= 4;
  } while (Value != 0);
  return Text;
}

} // namespace Dxf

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
  Dxf::TWriter(Out, Drawing, Units).Write();
}
