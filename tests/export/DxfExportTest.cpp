// The written DXF parsed back into group-code pairs and checked as a CAD reader would see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Slurp.h"
#include "TempFolder.h"
#include "DxfExport.h"
#include "DxfPairs.h"
#include "Errors.h"

namespace fs = std::filesystem;

namespace {

std::string Write(const TDrawing& Drawing, TDxfUnits Units = TDxfUnits::Unitless) {
  std::ostringstream Out;
  WriteDxf(Out, Drawing, Units);
  return Out.str();
}

TLine MakeLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
               TColor Color = 0, std::int32_t Attr = 0, std::string_view Note = {}) {
  TLine L;
  L.X1 = X1;
  L.Y1 = Y1;
  L.X2 = X2;
  L.Y2 = Y2;
  L.Color = Color;
  L.Attr = Attr;
  L.Note = Note;
  return L;
}

TColorRect MakeRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                    TColor Color) {
  return {X1, Y1, X2, Y2, Color};
}

// Every list filled, a different count in each, so a list written on the wrong layer shows.
TDrawing FullDrawing() {
  TDrawing D;
  const auto Lines = [](std::vector<TLine>& List, int Count, std::int32_t Base) {
    for (int I = 0; I < Count; ++I)
      List.push_back(MakeLine(Base + I, I, Base + I + 10, I + 20, 0x000000FF, I, "W1"));
  };
  Lines(D.Lines1F, 3, 0);
  Lines(D.SubLines1F, 1, 100);
  Lines(D.Lines2F, 4, 200);
  Lines(D.Lines3F, 2, 300);
  D.Rects1F = {MakeRect(0, 0, 10, 10, 0x00FF0000)};
  D.Rects2F = {MakeRect(5, 5, 6, 6, 0x00008000), MakeRect(1, 2, 3, 4, 0x00000080)};
  D.Rects3F = {MakeRect(1, 1, 2, 2, 0), MakeRect(1, 1, 2, 2, 0), MakeRect(1, 1, 2, 2, 0)};
  D.Titles = {"\x96\xd8\x91\xa2", "", "plan", "", "", "\x90\x7d\x96\xca"}; // 木造, 図面
  D.Buzas1.push_back({"a", "b", "c", 1.5, 2, 3.25, 4});
  D.ShortBuzas3.push_back({"\x92\x8c", "", "", 0, 7, 0, 0});
  return D;
}

TEST(DxfExport, OneLayerPerListAndItsEntities) {
  const TDrawing D = FullDrawing();
  const TDxf Dxf(Write(D));
  std::set<std::string> Layers;
  for (const TObject* L : Dxf.OfType("LAYER"))
    Layers.insert(L->First(2));
  EXPECT_EQ(Layers, (std::set<std::string>{"0", "Lines1F", "SubLines1F", "Lines2F", "Lines3F",
                                           "Rects1F", "Rects2F", "Rects3F", "Titles"}));

  const struct {
    std::string Layer;
    std::string Type;
    std::size_t Count;
  } Cases[] = {
      //  layer          type           count
      {"Lines1F",    "LINE",       D.Lines1F.size()},
      {"SubLines1F", "LINE",       D.SubLines1F.size()},
      {"Lines2F",    "LINE",       D.Lines2F.size()},
      {"Lines3F",    "LINE",       D.Lines3F.size()},
      {"Rects1F",    "LWPOLYLINE", D.Rects1F.size()},
      {"Rects2F",    "LWPOLYLINE", D.Rects2F.size()},
      {"Rects3F",    "LWPOLYLINE", D.Rects3F.size()},
      {"Titles",     "TEXT",       3},
  };
  std::size_t Total = 0;
  for (const auto& C : Cases) {
    std::size_t Count = 0;
    for (const TObject* E : Dxf.Entities())
      if (E->First(8) == C.Layer) {
        EXPECT_EQ(E->Type(), C.Type) << C.Layer;
        ++Count;
      }
    EXPECT_EQ(Count, C.Count) << C.Layer;
    Total += C.Count;
  }
  EXPECT_EQ(Dxf.Entities().size(), Total);

  // Lines in list order: the first SubLines1F line is the fourth LINE.
  const auto Lines = Dxf.OfType("LINE");
  EXPECT_EQ(Lines[3]->First(8), "SubLines1F");
  EXPECT_EQ(Lines[3]->First(10), "100");
}

TEST(DxfExport, ColoursAsTrueColourAndNearestIndex) {
  const struct {
    TColor Color;     // as the drawing holds it: 0x00BBGGRR
    int TrueColor;    // group 420: 0xRRGGBB
    int Aci;          // group 62
  } Cases[] = {
      //  file colour            420        62
      {0x000000FF,             0xFF0000,  1},   // red
      {0x00FF0000,             0x0000FF,  5},   // blue
      {0x00008000,             0x008000,  94},  // green
      {0x00000080,             0x800000,  14},  // maroon
      {0x00800000,             0x000080,  174}, // navy
      {0x00008080,             0x808000,  54},  // olive
      {0x00808000,             0x008080,  134}, // teal
      {0x00808080,             0x808080,  8},
      {0x00000000,             0x000000,  7},   // black: the foreground colour
      {0x00FFFFFF,             0xFFFFFF,  7},
      {0x00563412,             0x123456,  146},
      {static_cast<TColor>(0xFF0000FF), 0xFF0000, 1}, // the top byte is ignored
      {0x7F00FF00,             0x00FF00,  3},
  };
  TDrawing D;
  for (const auto& C : Cases) {
    D.Lines1F.push_back(MakeLine(0, 0, 1, 1, C.Color));
    D.Rects1F.push_back(MakeRect(0, 0, 1, 1, C.Color));
  }
  const TDxf Dxf(Write(D));
  const auto Lines = Dxf.OfType("LINE");
  const auto Rects = Dxf.OfType("LWPOLYLINE");
  ASSERT_EQ(Lines.size(), std::size(Cases));
  ASSERT_EQ(Rects.size(), std::size(Cases));
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    for (const TObject* E : {Lines[I], Rects[I]}) {
      EXPECT_EQ(E->First(420), std::to_string(Cases[I].TrueColor)) << I;
      EXPECT_EQ(E->First(62), std::to_string(Cases[I].Aci)) << I;
    }
  }
  // The layers carry the viewer's teal.
  for (const TObject* L : Dxf.OfType("LAYER"))
    if (L->First(2).find('F') != std::string::npos) {
      EXPECT_EQ(L->First(420), std::to_string(0x008080)) << L->First(2);
      EXPECT_EQ(L->First(62), "134") << L->First(2);
    }
}

TEST(DxfExport, CoordinatesExactWithYNegated) {
  const struct {
    std::int32_t X1, Y1, X2, Y2;
    std::string W10, W20, W11, W21; // as written
  } Cases[] = {
      //  x1         y1         x2         y2            10             20             11            21
      {0,         0,         910,       455,      "0",           "0",           "910",        "-455"},
      {-5,        -7,        5,         7,        "-5",          "7",           "5",          "-7"},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, "-2147483648", "2147483648",  "2147483647", "-2147483647"},
  };
  TDrawing D;
  for (const auto& C : Cases)
    D.Lines2F.push_back(MakeLine(C.X1, C.Y1, C.X2, C.Y2));
  D.Rects1F.push_back(MakeRect(INT32_MIN, 3, INT32_MAX, INT32_MIN, 0));
  const TDxf Dxf(Write(D));
  const auto Lines = Dxf.OfType("LINE");
  ASSERT_EQ(Lines.size(), std::size(Cases));
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    EXPECT_EQ(Lines[I]->First(10), Cases[I].W10) << I;
    EXPECT_EQ(Lines[I]->First(20), Cases[I].W20) << I;
    EXPECT_EQ(Lines[I]->First(11), Cases[I].W11) << I;
    EXPECT_EQ(Lines[I]->First(21), Cases[I].W21) << I;
  }
  const TObject* Rect = Dxf.OfType("LWPOLYLINE").at(0);
  EXPECT_EQ(Rect->First(70), "1"); // closed
  EXPECT_EQ(Rect->All(10), (std::vector<std::string>{"-2147483648", "2147483647", "2147483647",
                                                     "-2147483648"}));
  EXPECT_EQ(Rect->All(20), (std::vector<std::string>{"-3", "-3", "2147483648", "2147483648"}));
  // The extents cover it all, exactly.
  EXPECT_EQ(Dxf.Header.at("$EXTMIN"), (std::vector<std::string>{"-2147483648", "-2147483647", "0"}));
  EXPECT_EQ(Dxf.Header.at("$EXTMAX"), (std::vector<std::string>{"2147483647", "2147483648", "0"}));
}

TEST(DxfExport, ExtentsTakeInTheTitlesBelowThePlan) {
  TDrawing D;
  D.Lines1F.push_back(MakeLine(100, 200, 1100, 700));
  D.Titles[0] = "title";
  const TDxf Dxf(Write(D));
  const TObject* Text = Dxf.OfType("TEXT").at(0);
  const double Y = std::stod(Text->First(20));
  const double Height = std::stod(Text->First(40));
  EXPECT_EQ(Text->First(10), "100");
  EXPECT_LT(Y + Height, -700); // below the plan
  EXPECT_EQ(Dxf.Header.at("$EXTMIN")[0], "100");
  EXPECT_DOUBLE_EQ(std::stod(Dxf.Header.at("$EXTMIN")[1]), Y);
  EXPECT_EQ(Dxf.Header.at("$EXTMAX")[0], "1100");
  EXPECT_EQ(Dxf.Header.at("$EXTMAX")[1], "-200");
}

// Texts leave as the drawing holds them: code page 932 bytes, valid or not.
TEST(DxfExport, TextsAreCodePage932BytesAsTheyAre) {
  const std::string Wall = "\x8a\x4f\x95\xc7";     // 外壁
  const std::string Broken = "a\x81\xff\x80\xfd"; // not CP932
  const std::string Yen = "\x83\x5c";              // ソ: its second byte is a backslash
  TDrawing D;
  D.Lines1F.push_back(MakeLine(0, 0, 1, 1, 0, 5, Wall));
  D.Lines1F.push_back(MakeLine(0, 0, 1, 1, 0, -3, Broken));
  D.Lines1F.push_back(MakeLine(0, 0, 1, 1, 0, 0, Yen));
  D.Lines1F.push_back(MakeLine(0, 0, 1, 1, 0, 0, "cr\rlf\n"));
  D.Lines1F.push_back(MakeLine(0, 0, 1, 1));
  D.Titles[1] = Wall;
  D.Titles[4] = Broken;
  const std::string Text = Write(D);
  const TDxf Dxf(Text);
  EXPECT_EQ(Dxf.Header.at("$DWGCODEPAGE").at(0), "ANSI_932");
  EXPECT_EQ(Dxf.Header.at("$ACADVER").at(0), "AC1018");

  const struct {
    std::string Attr;
    std::vector<std::string> Note;
  } Cases[] = {
      {"5",  {Wall}},
      {"-3", {Broken}},
      {"0",  {Yen}},
      {"0",  {"cr^Mlf^J"}}, // a line end would end the DXF line
      {"0",  {}},
  };
  const auto Lines = Dxf.OfType("LINE");
  ASSERT_EQ(Lines.size(), std::size(Cases));
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    EXPECT_EQ(Lines[I]->First(1001), "MADORIN") << I;
    EXPECT_EQ(Lines[I]->First(1071), Cases[I].Attr) << I;
    EXPECT_EQ(Lines[I]->All(1000), Cases[I].Note) << I;
  }
  const auto Texts = Dxf.OfType("TEXT");
  ASSERT_EQ(Texts.size(), 2u);
  EXPECT_EQ(Texts[0]->First(1), Wall);
  EXPECT_EQ(Texts[0]->First(1070), "2"); // the title's number
  EXPECT_EQ(Texts[1]->First(1), Broken);
  EXPECT_EQ(Texts[1]->First(1070), "5");
  // The text style LibreCAD finds its kanji font by.
  EXPECT_EQ(Texts[0]->First(7), "kst32b");
  ASSERT_EQ(Dxf.OfType("STYLE").size(), 2u);
}

std::string Concat(const std::vector<std::string>& Parts) {
  std::string Out;
  for (const std::string& P : Parts)
    Out += P;
  return Out;
}

// No piece may end in the first byte of a double-byte character.
bool SplitsCharacter(const std::vector<std::string>& Parts) {
  for (const std::string& P : Parts) {
    std::size_t I = 0;
    while (I < P.size()) {
      const auto C = static_cast<unsigned char>(P[I]);
      const bool Lead = (C >= 0x81 && C <= 0x9F) || (C >= 0xE0 && C <= 0xFC);
      if (Lead && I + 1 == P.size())
        return true;
      I += Lead ? 2 : 1;
    }
  }
  return false;
}

TEST(DxfExport, LongNotesInPiecesOrInAnXrecord) {
  std::string Kanji;
  for (int I = 0; I < 200; ++I)
    Kanji += "a\x95\xc7"; // odd offsets: a cut at 255 would fall inside a character
  const std::string Huge(20000, 'n');
  TDrawing D;
  D.Lines1F.push_back(MakeLine(0, 0, 1, 1, 0, 1, std::string(255, 'x')));
  D.Lines1F.push_back(MakeLine(0, 0, 1, 1, 0, 2, Kanji));
  D.Lines1F.push_back(MakeLine(0, 0, 1, 1, 0, 3, std::string(16000, 'y')));
  D.Lines1F.push_back(MakeLine(0, 0, 1, 1, 0, 4, Huge));
  const TDxf Dxf(Write(D));
  const auto Lines = Dxf.OfType("LINE");
  ASSERT_EQ(Lines.size(), 4u);

  const struct {
    std::size_t Pieces;
    std::string Note;
  } Cases[] = {{1, std::string(255, 'x')}, {3, Kanji}, {63, std::string(16000, 'y')}};
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    const auto Pieces = Lines[I]->All(1000);
    EXPECT_EQ(Pieces.size(), Cases[I].Pieces) << I;
    EXPECT_EQ(Concat(Pieces), Cases[I].Note) << I;
    EXPECT_FALSE(SplitsCharacter(Pieces)) << I;
    std::size_t Bytes = 0;
    for (const std::string& P : Pieces) {
      EXPECT_LE(P.size(), 255u) << I;
      Bytes += P.size();
    }
    EXPECT_LE(Bytes, 16u * 1024) << I;
  }

  // Past 16 KB the LINE points by handle to an XRECORD under MADORIN/Notes.
  EXPECT_TRUE(Lines[3]->All(1000).empty());
  const std::string Record = Lines[3]->First(1005);
  const TObject* Xrecord = Dxf.ByHandle(Record);
  ASSERT_NE(Xrecord, nullptr);
  EXPECT_EQ(Xrecord->Type(), "XRECORD");
  std::string Note = Xrecord->First(1);
  for (const std::string& Piece : Xrecord->All(3))
    Note += Piece;
  EXPECT_EQ(Note, Huge);
  const TObject* Notes = Dxf.ByHandle(Xrecord->All(330).back());
  ASSERT_NE(Notes, nullptr);
  EXPECT_EQ(Notes->All(3), std::vector<std::string>{Lines[3]->Handle()}); // named by its LINE
  EXPECT_EQ(Notes->All(350), std::vector<std::string>{Record});
}

TEST(DxfExport, HeaderAndMemberRowsInMadorinXrecords) {
  TDrawing D = FullDrawing();
  D.HdrInt3 = -77;
  D.ColorCounts[5] = 12;
  const TDxf Dxf(Write(D));
  const TObject* Root = Dxf.ByHandle(Dxf.OfType("DICTIONARY").at(0)->Handle());
  const auto Names = Root->All(3);
  const auto Where = std::find(Names.begin(), Names.end(), "MADORIN");
  ASSERT_NE(Where, Names.end());
  const TObject* Madorin = Dxf.ByHandle(Root->All(350)[static_cast<std::size_t>(Where - Names.begin())]);
  ASSERT_NE(Madorin, nullptr);
  const auto Entries = Madorin->All(3);
  EXPECT_EQ(Entries, (std::vector<std::string>{"Header", "Buzas1", "Buzas2", "Buzas3", "ShortBuzas1",
                                               "ShortBuzas2", "ShortBuzas3", "Notes"}));
  const auto Record = [&](std::size_t I) { return Dxf.ByHandle(Madorin->All(350).at(I)); };

  // The header: each value after its name.
  const TObject* Header = Record(0);
  std::map<std::string, std::string> Values;
  const auto& P = Header->Pairs;
  for (std::size_t I = 0; I + 1 < P.size(); ++I)
    if (P[I].Code == 1 && (P[I + 1].Code == 90 || P[I + 1].Code == 40 || P[I + 1].Code == 1))
      Values[P[I].Value] = P[I + 1].Value;
  EXPECT_EQ(Values["Dim1"], "10");
  EXPECT_EQ(Values["HdrNum1"], "45");
  EXPECT_EQ(Values["Ratio"], "0.9");
  EXPECT_EQ(Values["HdrInt3"], "-77");
  EXPECT_EQ(Values["ColorCounts6"], "12");
  EXPECT_EQ(Values["Title1"], "\x96\xd8\x91\xa2");

  const TObject* Buzas1 = Record(1);
  EXPECT_EQ(Buzas1->All(1), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Buzas1->All(40), (std::vector<std::string>{"1.5", "3.25"}));
  EXPECT_EQ(Buzas1->All(90), (std::vector<std::string>{"2", "4"}));
  EXPECT_EQ(Record(6)->All(1), (std::vector<std::string>{"\x92\x8c", "", ""}));
  EXPECT_TRUE(Record(2)->All(1).empty());
}

TEST(DxfExport, HandlesUniqueAndEveryReferenceResolves) {
  TDrawing D = FullDrawing();
  D.Lines2F.push_back(MakeLine(0, 0, 1, 1, 0, 0, std::string(17000, 'z')));
  D.Lines3F.push_back(MakeLine(0, 0, 1, 1, 0, 0, std::string(40000, 'q')));
  const TDxf Dxf(Write(D));
  std::set<std::string> Handles;
  std::uint64_t Highest = 0;
  for (const TObject& O : Dxf.Objects) {
    if (O.Type() == "ENDTAB" || O.Type() == "CLASS")
      continue;
    const std::string H = O.Handle();
    ASSERT_FALSE(H.empty()) << O.Type();
    EXPECT_TRUE(Handles.insert(H).second) << "handle " << H << " twice";
    Highest = std::max<std::uint64_t>(Highest, std::stoull(H, nullptr, 16));
  }
  EXPECT_GT(std::stoull(Dxf.Header.at("$HANDSEED").at(0), nullptr, 16), Highest);

  // Owners (330), layouts (340), dictionary entries (350), plot styles (390), extended data
  // handles (1005): each names an object of the file; only tables and the root have owner 0.
  for (const TObject& O : Dxf.Objects)
    for (const TPair& P : O.Pairs) {
      if (P.Code != 330 && P.Code != 340 && P.Code != 350 && P.Code != 390 && P.Code != 1005)
        continue;
      if (P.Value == "0") {
        EXPECT_TRUE(P.Code == 330 && (O.Type() == "TABLE" || O.First(5) == "1")) << O.Type();
        continue;
      }
      EXPECT_TRUE(Handles.count(P.Value)) << O.Type() << " " << O.Handle() << " names " << P.Value;
    }
  // Entities belong to model space.
  const TObject* Model = nullptr;
  for (const TObject* R : Dxf.OfType("BLOCK_RECORD"))
    if (R->First(2) == "*Model_Space")
      Model = R;
  ASSERT_NE(Model, nullptr);
  for (const TObject* E : Dxf.Entities())
    EXPECT_EQ(E->First(330), Model->Handle());
  // Table entries name their table.
  for (const TObject* T : Dxf.OfType("TABLE")) {
    for (const TObject& O : Dxf.Objects) {
      if (O.Section == "TABLES" && O.Type() == T->First(2)) {
        EXPECT_EQ(O.First(330), T->Handle()) << O.Type();
      }
    }
  }
}

// Items that all sit on one point, or on one line, still give extents one unit across each way
// that enclose them: some readers refuse a drawing whose $EXTMIN equals its $EXTMAX.
TEST(DxfExport, ExtentsAreNeverAPointOrALine) {
  struct TCase {
    std::vector<TLine> Lines;
    double MinX, MinY; // the items' lowest corner, Y negated
  };
  const TCase Cases[] = {
      {{MakeLine(0, 0, 0, 0)},                          0,  0},
      {{MakeLine(5, 7, 5, 7), MakeLine(5, 7, 5, 7)},    5,  -7},
      {{MakeLine(3, 0, 3, 100)},                        3,  -100},  // a vertical line
      {{MakeLine(-20, 4, 60, 4)},                       -20, -4},   // a horizontal one
  };
  for (const TCase& C : Cases) {
    TDrawing D;
    D.Lines1F = C.Lines;
    const TDxf Dxf(Write(D));
    const auto& Min = Dxf.Header.at("$EXTMIN");
    const auto& Max = Dxf.Header.at("$EXTMAX");
    EXPECT_DOUBLE_EQ(std::stod(Min[0]), C.MinX);
    EXPECT_DOUBLE_EQ(std::stod(Min[1]), C.MinY);
    EXPECT_GE(std::stod(Max[0]) - std::stod(Min[0]), 1) << C.MinX;
    EXPECT_GE(std::stod(Max[1]) - std::stod(Min[1]), 1) << C.MinX;
    for (const TLine& L : C.Lines) {
      EXPECT_LE(std::stod(Max[0]), std::max<double>(L.X2, C.MinX + 1));
      EXPECT_GE(std::stod(Max[0]), L.X2);
      EXPECT_GE(std::stod(Max[1]), -static_cast<double>(L.Y1));
    }
  }
  // A file that ends right after its header: every line read as (0, 0) to (0, 0).
  TDrawing Cut;
  const std::string Header = "$headerpas\n910\n455\n2\n91\n0\n0\n91.0\n45.5\nt\n1.0\n0.3\n0\n0\n";
  Cut.Load(madorin::LoadSource::bytes(Header));
  const TDxf Dxf(Write(Cut));
  EXPECT_EQ(Dxf.Header.at("$EXTMIN"), (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_EQ(Dxf.Header.at("$EXTMAX"), (std::vector<std::string>{"1", "1", "0"}));
}

TEST(DxfExport, EmptyDrawingStillHasItsLayers) {
  const TDxf Dxf(Write(TDrawing()));
  EXPECT_TRUE(Dxf.Entities().empty());
  EXPECT_EQ(Dxf.OfType("LAYER").size(), 9u);
  EXPECT_EQ(Dxf.Header.at("$EXTMIN").at(0), "1e+20"); // AutoCAD's empty extents
  EXPECT_EQ(Dxf.Header.at("$EXTMAX").at(0), "-1e+20");
  ASSERT_FALSE(Dxf.Pairs.empty());
  EXPECT_EQ(Dxf.Pairs.back().Value, "EOF");
}

TEST(DxfExport, UnitsOnlySetInsunits) {
  const struct {
    TDxfUnits Units;
    std::string Insunits;
  } Cases[] = {
      {TDxfUnits::Unitless, "0"},
      {TDxfUnits::Millimetres, "4"},
      {TDxfUnits::Centimetres, "5"},
      {TDxfUnits::Metres, "6"},
  };
  TDrawing D;
  D.Lines1F.push_back(MakeLine(1, 2, 3, 4));
  for (const auto& C : Cases) {
    const TDxf Dxf(Write(D, C.Units));
    EXPECT_EQ(Dxf.Header.at("$INSUNITS").at(0), C.Insunits);
    EXPECT_EQ(Dxf.OfType("LINE").at(0)->First(11), "3");
  }
}

TEST(DxfExport, FailingStreamIsAnError) {
  std::ostringstream Out;
  Out.setstate(std::ios::badbit);
  EXPECT_THROW(WriteDxf(Out, FullDrawing(), TDxfUnits::Unitless), EMadorinError);
}

class ExportFile : public ::testing::Test {
protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> Out;
    for (const auto& E : fs::directory_iterator(Folder))
      Out.push_back(E.path().filename().string());
    std::sort(Out.begin(), Out.end());
    return Out;
  }
  static std::string Slurp(const fs::path& Path) { return madorin::test::slurp(Path); }
  madorin::test::TempFolder Temp{"madorin-dxf"};
  fs::path Folder = Temp.path();
};

TEST_F(ExportFile, WritesWhatWriteDxfWritesAndReplacesTheOldFile) {
  const fs::path Path = Folder / "plan.dxf";
  { std::ofstream(Path) << "old"; }
  fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ExportDxfFile(FullDrawing(), Path.string(), TDxfUnits::Metres);
  EXPECT_EQ(Slurp(Path), Write(FullDrawing(), TDxfUnits::Metres));
  EXPECT_EQ(Names(), std::vector<std::string>{"plan.dxf"});
  // A replaced file keeps its permissions.
  EXPECT_EQ(fs::status(Path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ExportFile, ThroughASymbolicLinkTheLinkStays) {
  fs::create_directory(Folder / "real");
  { std::ofstream(Folder / "real" / "plan.dxf") << "old"; }
  fs::create_symlink("real/plan.dxf", Folder / "link.dxf");
  ExportDxfFile(FullDrawing(), (Folder / "link.dxf").string(), TDxfUnits::Unitless);
  EXPECT_TRUE(fs::is_symlink(Folder / "link.dxf"));
  EXPECT_EQ(Slurp(Folder / "real" / "plan.dxf"), Write(FullDrawing()));
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.dxf", "real"}));
  EXPECT_EQ(fs::directory_iterator(Folder / "real")->path().filename(), "plan.dxf");
}

TEST_F(ExportFile, NewFileGetsTheUsualPermissions) {
  const mode_t Mask = ::umask(022);
  const fs::path Path = Folder / "new.dxf";
  ExportDxfFile(TDrawing(), Path.string(), TDxfUnits::Unitless);
  ::umask(Mask);
  struct stat Info {};
  ASSERT_EQ(::stat(Path.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 0777, 0644u);
}

TEST_F(ExportFile, FailuresSayWhyAndLeaveNothing) {
  const struct {
    std::string Name;   // relative to the folder
    std::string Reason; // in the message
  } Cases[] = {
      {"missing/plan.dxf", "No such file or directory"},
      {"folder.dxf", "Is a directory"},
      {"locked/plan.dxf", "Permission denied"},
  };
  fs::create_directory(Folder / "folder.dxf");
  fs::create_directory(Folder / "locked");
  fs::permissions(Folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const bool Root = ::geteuid() == 0; // root writes into any folder
  for (const auto& C : Cases) {
    if (Root && C.Name.rfind("locked", 0) == 0)
      continue;
    const std::string Path = (Folder / C.Name).string();
    try {
      ExportDxfFile(FullDrawing(), Path, TDxfUnits::Unitless);
      ADD_FAILURE() << C.Name << " was written";
    } catch (const EMadorinError& E) {
      EXPECT_EQ(std::string(E.what()), Path + ": " + C.Reason);
    }
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder.dxf", "locked"}));
  EXPECT_TRUE(fs::is_empty(Folder / "folder.dxf"));
}

// A write that fails half way (here the file size limit; a full disk alike) keeps the old file.
TEST_F(ExportFile, WriteFailingMidwayKeepsTheOldFile) {
  const fs::path Path = Folder / "plan.dxf";
  { std::ofstream(Path) << "old"; }
  TDrawing Big;
  for (int I = 0; I < 20000; ++I)
    Big.Lines1F.push_back(MakeLine(I, I, I + 1, I + 1));
  rlimit Saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Saved), 0);
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Saved;
  Small.rlim_cur = 256 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
  std::string Message;
  try {
    ExportDxfFile(Big, Path.string(), TDxfUnits::Unitless);
  } catch (const EMadorinError& E) {
    Message = E.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &Saved);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(Message, Path.string() + ": File too large");
  EXPECT_EQ(Slurp(Path), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"plan.dxf"});
}

} // namespace
