#pragma once
// Two revisions of one drawing compared: which lines and rectangles were added, removed or
// changed, and which header values, titles and member rows differ. One comparison for the
// window, the command line and the page.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Drawing.h"

namespace madorin {

// What a difference is about, under the --dump-json names and in their order: the header
// values, the titles, the lists matched by geometry, the member rows compared row by row.
// ColorCounts is left out: it is the tally of the rectangles, whose differences are listed.
enum class RevisionPart : std::uint8_t {
  Dim1, Dim2, Ratio, Base, HdrNum1, HdrNum2, HdrInt, Floor, Titles,
  Lines1F, Lines2F, Lines3F, SubLines1F, Rects1F, Rects2F, Rects3F,
  Buzas1, Buzas2, Buzas3, ShortBuzas1, ShortBuzas2, ShortBuzas3,
};
constexpr std::size_t RevisionPartCount = 22;
// The lists, Lines1F to ShortBuzas3, counted item by item.
constexpr RevisionPart FirstCountedList = RevisionPart::Lines1F;
constexpr std::size_t CountedListCount = 13;

// The --dump-json name: "Lines1F", "HdrInt", "Titles".
const char* revisionPartName(RevisionPart part);
bool isCountedList(RevisionPart part);
// A value of the header or a title: no item of a list.
bool isValuePart(RevisionPart part);
// Lines1F to Rects3F.
bool isGeometryList(RevisionPart part);
bool isLineList(RevisionPart part);

enum class DifferenceKind : std::uint8_t { Added, Removed, Changed };
// "added", "removed", "changed": the words of the JSON and the CSV.
const char* differenceKindName(DifferenceKind kind);

// The fields a changed item names, as --dump-json names them; Value is a header value or a
// title itself.
enum class ItemField : std::uint8_t {
  X1, Y1, X2, Y2, Color, Attr, Note, Str1, Str2, Str3, Num1, Int1, Num2, Int2, Value,
};
constexpr std::size_t ItemFieldCount = 15;
const char* itemFieldName(ItemField field);
constexpr std::uint16_t fieldBit(ItemField field) {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(field));
}

struct RevisionDifference {
  static constexpr std::uint32_t NoIndex = UINT32_MAX;
  RevisionPart part = RevisionPart::Lines1F;
  DifferenceKind kind = DifferenceKind::Added;
  std::uint16_t fields = 0; // fieldBit()s of the fields that differ; changed only
  // The item's index in the old and in the new drawing's list (NoIndex for the side it is
  // missing from; both for a single header value).
  std::uint32_t oldIndex = NoIndex;
  std::uint32_t newIndex = NoIndex;
  friend bool operator==(const RevisionDifference&, const RevisionDifference&) = default;
};

struct ListCounts {
  std::uint64_t unchanged = 0;
  std::uint64_t added = 0;
  std::uint64_t removed = 0;
  std::uint64_t changed = 0;
  friend bool operator==(const ListCounts&, const ListCounts&) = default;
};

struct RevisionComparison {
  // FilePart::None when both drawings were compared whole; else the part the earlier of two
  // files that end early ended in, the last part compared.
  FilePart comparedTo = FilePart::None;
  // Indexed by the list's place from FirstCountedList; zero for a list not compared.
  std::array<ListCounts, CountedListCount> counts{};
  // In the order of the parts; within a list by the old index (the new one for added items),
  // removed before changed before added at one place.
  std::vector<RevisionDifference> differences;

  bool same() const { return differences.empty(); }
  const ListCounts& countsOf(RevisionPart list) const;
  // False for a part after the one a file ended in.
  bool compared(RevisionPart part) const;
};

// The part of the file a part of the drawing is read from.
FilePart filePartOf(RevisionPart part);

// Compares two drawings as loaded. Lines match by their two end points in either order,
// rectangles by their corners in either order on each axis; among items of one geometry those
// whose other fields are identical pair first (copies one to one, in file order), then the
// rest in file order, and a pair whose other fields differ is changed. The order of a list
// does not matter. Member rows, titles and header values are compared place by place.
// A drawing whose file ended early (OldEnd or NewEnd: the load's endPart, FilePart::None for a
// whole file) is compared as far as it goes: up to and with the part it ended in, the parts
// after it, which it lacks, in neither drawing.
RevisionComparison compareRevisions(const DrawingFields& oldDrawing, const DrawingFields& newDrawing,
                                    FilePart oldEnd = FilePart::None, FilePart newEnd = FilePart::None);

} // namespace madorin
