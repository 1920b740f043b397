// The whole load of arbitrary bytes, either layout, into one drawing twice, as the window
// loads a file that is opened again. At the end the drawing goes through its JSON dump, the
// golden format of the tests, so every text also has to convert to UTF-8.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Convert.h"
#include "DrawingJson.h"
#include "Errors.h"
#include "FuzzCheck.h"
#include "KnownMessages.h"
#include "Drawing.h"
#include "PlanExtent.h"
#include "ReferenceReader.h"
#include "StringList.h"

namespace {

namespace M = KnownMessages;

enum class TLayout { LinePerValue, Comma, Refused };

struct TOutcome {
  std::vector<std::string> Messages; // message boxes shown
  bool Failed = false;
  std::string Error;
  TDrawing Drawing; // a copy taken after the load
};

// The first line as the rules define it: up to LF or an end-of-file mark, CRs dropped.
TLayout LayoutOf(std::string_view Bytes) {
  std::string First;
  for (const char C : Bytes) {
    if (C == '\n' || C == '\x1A')
      break;
    if (C != '\r')
      First += C;
  }
  if (First == "$headerpas" || First == "$headerpasp")
    return TLayout::LinePerValue;
  if (First == "\"$heder\"" || First == "\"$heder2\"")
    return TLayout::Comma;
  return TLayout::Refused;
}

bool Same(double A, double B) { return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B); }
bool Same(const TLine& A, const TLine& B) {
  return A.X1 == B.X1 && A.Y1 == B.Y1 && A.X2 == B.X2 && A.Y2 == B.Y2 && A.Color == B.Color && A.Attr == B.Attr &&
         A.Note == B.Note;
}
bool Same(const TColorRect& A, const TColorRect& B) {
  return A.X1 == B.X1 && A.Y1 == B.Y1 && A.X2 == B.X2 && A.Y2 == B.Y2 && A.Color == B.Color;
}
bool Same(const Buza& A, const Buza& B) {
  return A.Str1 == B.Str1 && A.Str2 == B.Str2 && A.Str3 == B.Str3 && Same(A.Num1, B.Num1) && A.Int1 == B.Int1 &&
         Same(A.Num2, B.Num2) && A.Int2 == B.Int2;
}
template <class T> bool Same(const std::vector<T>& A, const std::vector<T>& B) {
  if (A.size() != B.size())
    return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (!Same(A[I], B[I]))
      return false;
  return true;
}

bool SameHeader(const TDrawing& A, const TDrawing& B) {
  return A.Dim1 == B.Dim1 && A.Dim2 == B.Dim2 && Same(A.Ratio, B.Ratio) && Same(A.Base, B.Base) &&
         Same(A.HdrNum1, B.HdrNum1) && Same(A.HdrNum2, B.HdrNum2) && A.HdrInt1 == B.HdrInt1 && A.HdrInt2 == B.HdrInt2 &&
         A.HdrInt3 == B.HdrInt3 && A.HdrInt4 == B.HdrInt4 && A.HdrInt5 == B.HdrInt5 && A.HdrInt6 == B.HdrInt6 &&
         A.Titles == B.Titles;
}

bool SameFloors(const TDrawing& A, const TDrawing& B) {
  return Same(A.Lines1F, B.Lines1F) && Same(A.Lines2F, B.Lines2F) && Same(A.Lines3F, B.Lines3F) &&
         Same(A.SubLines1F, B.SubLines1F) && Same(A.Rects1F, B.Rects1F) && Same(A.Rects2F, B.Rects2F) &&
         Same(A.Rects3F, B.Rects3F);
}

std::vector<const std::vector<Buza>*> MemberLists(const TDrawing& D) {
  return {&D.Buzas1, &D.Buzas2, &D.Buzas3, &D.ShortBuzas1, &D.ShortBuzas2, &D.ShortBuzas3};
}

void CheckCurBuza(const TDrawing& D) {
  if (!D.CurBuza.List)
    return;
  FUZZ_CHECK(D.CurBuza.Index < D.CurBuza.List->size(), "CurBuza names a row past its list");
  bool Ours = false;
  for (const auto* List : MemberLists(D))
    Ours = Ours || List == D.CurBuza.List;
  FUZZ_CHECK(Ours, "CurBuza names a list that is not a member list of the drawing");
}

TOutcome Load(TDrawing& D, std::string_view Bytes, std::size_t Piece = 0) {
  TOutcome O;
  try {
    const TLoadResult R = D.Load(madorin::LoadSource::bytes(Bytes, Piece));
    if (!R.Refusal.empty())
      O.Messages.push_back(R.Refusal);
    if (!R.Error.empty()) {
      O.Failed = true;
      O.Error = R.Error;
    }
  } catch (const std::exception& E) {
    FuzzFail(__FILE__, __LINE__, "EMadorinError", std::string("a load raised another error: ") + E.what());
  }
  FUZZ_CHECK(D.Floor == 3, "Floor is " + std::to_string(D.Floor) + " after a load");
  CheckCurBuza(D);
  O.Drawing = D;
  return O;
}

// The comma-separated layout the plain way: each line read by the reference reader, its quotes
// deleted, split into a list, the fields taken from the list. Fills a fresh drawing as a first
// load does; the error that ends the load, or "".
std::string RefLoadComma(std::string_view Bytes, TDrawing& D) {
  std::size_t P = 0;
  const auto Text = [&] {
    Reference::TRefValue V = Reference::RefReadText(Bytes, P);
    P = V.Next;
    return std::get<std::string>(V.Value);
  };
  TStringList Fields;
  const auto Split = [&] {
    std::string Line = Text();
    TDrawing::ReplaceAll(Line, "\"", "");
    TDrawing::SplitFields(Line, ',', Fields);
  };
  const auto Count = [&] {
    std::string Line = Text();
    TDrawing::ReplaceAll(Line, "\"", "");
    return static_cast<std::int16_t>(StrToInt(Line));
  };
  const auto Lines = [&](std::int32_t First, std::int16_t Last, std::vector<TLine>& List) {
    for (std::int32_t J = 0; J <= Last; ++J) {
      const std::int32_t K = First + 5 * J;
      TLine Line;
      Line.X1 = StrToInt(Fields[K]) / 10;
      Line.Y1 = StrToInt(Fields[K + 1]) / 10;
      Line.X2 = StrToInt(Fields[K + 2]) / 10;
      Line.Y2 = StrToInt(Fields[K + 3]) / 10;
      Line.Color = 0x00FF00;
      Line.Note = Fields[K + 4];
      List.push_back(Line);
    }
  };
  try {
    Text(); // the first line
    Text();
    Text();
    Split();
    D.Dim1 = StrToInt(Fields[0]) / 10;
    D.Dim2 = StrToInt(Fields[1]) / 10;
    D.HdrNum2 = static_cast<double>(RoundTimes100(StrToFloat(Fields[2])));
    D.HdrNum1 = static_cast<double>(RoundTimes100(StrToFloat(Fields[3])));
    Text();
    const std::int16_t N1 = Count();
    Text();
    Split();
    if (N1 >= 0)
      Lines(0, N1, D.Lines1F);
    const std::int16_t N2 = Count();
    Text();
    Split();
    if (N2 >= 0 && N2 <= 32765)
      Lines(2, N2, D.Lines2F);
    std::string Line = Text();
    TDrawing::ReplaceAll(Line, "\"", "");
    TDrawing::SplitFields(Line + ' ', ',', Fields);
    std::string CountText(Fields[1]);
    TDrawing::ReplaceAll(CountText, " ", "");
    const std::int16_t M = static_cast<std::int16_t>(StrToInt(CountText));
    for (std::int32_t R = 1; R <= M; ++R) {
      Split();
      Buza Row;
      Row.Str1 = Fields[0];
      Row.Str2 = Fields[1];
      Row.Str3 = Fields[2];
      Row.Num1 = ExtendedToDouble(StrToFloat(Fields[3]));
      Row.Int1 = StrToInt(Fields[4]);
      Row.Num2 = ExtendedToDouble(StrToFloat(Fields[5]));
      Row.Int2 = R;
      D.Buzas1.push_back(Row);
    }
  } catch (const EMadorinError& E) {
    return E.what();
  }
  return "";
}

bool ErrorFits(TLayout Layout, const std::string& Error) {
  if (Error == M::Overflow || Error == M::LineTooLong)
    return true;
  if (Layout == TLayout::LinePerValue)
    return Error == M::NotANumber;
  return Error == M::InvalidOperation || M::IsNotAnInteger(Error) || M::IsNotAReal(Error) || M::IsListIndex(Error);
}

std::size_t FloorRecords(const TDrawing& D) {
  return D.Lines1F.size() + D.Lines2F.size() + D.Lines3F.size() + D.SubLines1F.size() + D.Rects1F.size() +
         D.Rects2F.size() + D.Rects3F.size();
}

// The thumbnail's view of the drawing: the picture's longer side is the size asked for, and
// every corner of every drawn item lands inside it, give or take the pixels of truncation.
void CheckFit(const TDrawing& D) {
  const madorin::TPlanExtent Extent = madorin::PlanExtent(D);
  for (const auto& Sides : {std::pair{1, 0}, {17, 2}, {128, 2}, {1024, 2}}) {
    const int Side = Sides.first, Margin = Sides.second; // plain names: lambdas capture them
    const madorin::TPictureSize S = madorin::FitSize(Extent, Side, Margin);
    FUZZ_CHECK(S.Width >= 1 && S.Height >= 1 && std::max(S.Width, S.Height) == Side,
               std::to_string(S.Width) + "x" + std::to_string(S.Height) + " for " + std::to_string(Side));
    const TViewState V = madorin::FitView(Extent, S, Margin, madorin::FloorShifts::startView());
    FUZZ_CHECK(V.Zoom > 0 && V.Zoom < 1e12, "zoom " + std::to_string(V.Zoom));
    const auto Inside = [&](std::int32_t DX, std::int32_t DY, std::int32_t X, std::int32_t Y) {
      const std::int32_t PX = PlanCoord(DX, X, V.Zoom), PY = PlanCoord(DY, Y, V.Zoom);
      FUZZ_CHECK(PX >= Margin - 2 && PX <= S.Width - Margin + 2 && PY >= Margin - 2 && PY <= S.Height - Margin + 2,
                 "(" + std::to_string(X) + ", " + std::to_string(Y) + ") lands at (" + std::to_string(PX) + ", " +
                     std::to_string(PY) + ") in " + std::to_string(S.Width) + "x" + std::to_string(S.Height));
    };
    const std::int32_t X2 = AddOffsets(V.PanX, V.ShiftX), Y2 = AddOffsets(V.PanY, V.ShiftY);
    const auto Items = [&](const auto& List, std::int32_t DX, std::int32_t DY) {
      for (const auto& Item : List) {
        Inside(DX, DY, Item.X1, Item.Y1);
        Inside(DX, DY, Item.X2, Item.Y2);
      }
    };
    Items(D.Lines1F, V.PanX, V.PanY);
    Items(D.Rects1F, V.PanX, V.PanY);
    Items(D.Lines2F, X2, Y2);
    Items(D.Rects2F, X2, Y2);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const TLayout Layout = LayoutOf(Bytes);

  TDrawing D;
  const TDrawing Start = D;
  const TOutcome First = Load(D, Bytes);
  const TOutcome Second = Load(D, Bytes);
  const TDrawing& D1 = First.Drawing;
  const TDrawing& D2 = Second.Drawing;

  // Every way out is one of the known outcomes, and the layout's own.
  if (Layout == TLayout::Refused) {
    FUZZ_CHECK(First.Messages == std::vector<std::string>{M::NotADrawing}, "a refusal shows the one message");
    FUZZ_CHECK(!First.Failed, "a refusal raises no error: " + First.Error);
    FUZZ_CHECK(SameHeader(D1, Start) && SameFloors(D1, Start) && D1.ColorCounts == Start.ColorCounts,
               "a refused file changes nothing but the emptied floors");
  } else {
    FUZZ_CHECK(First.Messages.empty(), "a drawing is not refused: " + Printable(Bytes));
    if (First.Failed)
      FUZZ_CHECK(ErrorFits(Layout, First.Error), "unexpected message: " + First.Error);
  }

  // The same bytes again: the same outcome and the same floors; member rows and tallies add up.
  FUZZ_CHECK(First.Messages == Second.Messages && First.Error == Second.Error,
             "a second load ended otherwise: " + First.Error + " / " + Second.Error);
  FUZZ_CHECK(SameFloors(D1, D2), "the floors differ after a second load");
  FUZZ_CHECK(SameHeader(D1, D2), "the header or titles differ after a second load");
  std::size_t Records = FloorRecords(D1);
  const auto Once = MemberLists(D1);
  const auto Twice = MemberLists(D2);
  for (std::size_t L = 0; L < Once.size(); ++L) {
    const std::vector<Buza>& A = *Once[L];
    const std::vector<Buza>& B = *Twice[L];
    FUZZ_CHECK(B.size() == 2 * A.size(), "member list " + std::to_string(L) + " did not double");
    for (std::size_t I = 0; I < A.size(); ++I)
      FUZZ_CHECK(Same(B[A.size() + I], A[I]), "member row differs in the second load");
    Records += A.size();
  }
  for (std::size_t I = 0; I < 6; ++I)
    FUZZ_CHECK(D2.ColorCounts[I] == 2 * D1.ColorCounts[I], "tallies did not double");

  // The reader takes its short values from the bytes at hand and everything else, and whatever
  // straddles the end of a block, the general way: bytes handed over a few at a time read alike.
  TDrawing InPieces;
  const TOutcome Pieces = Load(InPieces, Bytes, 1 + Size % 13);
  FUZZ_CHECK(Pieces.Messages == First.Messages && Pieces.Error == First.Error,
             "read in pieces the load ended otherwise: " + Pieces.Error + " / " + First.Error);
  FUZZ_CHECK(SameFloors(Pieces.Drawing, D1) && SameHeader(Pieces.Drawing, D1), "read in pieces the floors or header differ");
  const auto Whole = MemberLists(D1);
  const auto Parts = MemberLists(Pieces.Drawing);
  for (std::size_t L = 0; L < Whole.size(); ++L)
    FUZZ_CHECK(Same(*Whole[L], *Parts[L]), "read in pieces member list " + std::to_string(L) + " differs");
  FUZZ_CHECK(Pieces.Drawing.ColorCounts == D1.ColorCounts, "read in pieces the tallies differ");

  // The comma-separated layout reads as the plain way reads it.
  if (Layout == TLayout::Comma) {
    TDrawing Ref;
    const std::string RefError = RefLoadComma(Bytes, Ref);
    FUZZ_CHECK(RefError == First.Error, "the plain reading ended with [" + RefError + "], not [" + First.Error + "]");
    FUZZ_CHECK(SameFloors(Ref, D1) && SameHeader(Ref, D1) && Same(Ref.Buzas1, D1.Buzas1),
               "the plain reading gives another drawing: " + Printable(Bytes));
  }

  // No count, however large, makes rows out of nothing: past the first row of a section every
  // row takes at least one byte of the file.
  FUZZ_CHECK(Records <= Size + 16, std::to_string(Records) + " records from " + std::to_string(Size) + " bytes");

  // The comma-separated layout touches only its own fields.
  if (Layout == TLayout::Comma) {
    FUZZ_CHECK(D1.Lines3F.empty() && D1.SubLines1F.empty() && D1.Rects1F.empty() && D1.Rects2F.empty() &&
                   D1.Rects3F.empty() && D1.Buzas2.empty() && D1.Buzas3.empty() && D1.ShortBuzas1.empty() &&
                   D1.ShortBuzas2.empty() && D1.ShortBuzas3.empty(),
               "a comma-separated file filled a list of the other layout");
    FUZZ_CHECK(D1.HdrInt1 == 10 && D1.HdrInt6 == 10 && D1.Titles == Start.Titles && D1.ColorCounts == Start.ColorCounts,
               "a comma-separated file changed a field of the other layout");
    for (const auto* List : {&D1.Lines1F, &D1.Lines2F})
      for (const TLine& Line : *List)
        FUZZ_CHECK(Line.Color == 65280 && Line.Attr == 0, "a comma-separated line is full green, Attr 0");
  }

  CheckFit(D2);

  // The golden dump of the tests takes every text, converted to UTF-8.
  try {
    (void)DrawingToJson(D2).dump();
    (void)nlohmann::json(First.Error).dump();
  } catch (const std::exception& E) {
    FuzzFail(__FILE__, __LINE__, "DrawingToJson(D).dump()", std::string("not valid UTF-8: ") + E.what());
  }
  return 0;
}
