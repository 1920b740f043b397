/*
 * Turns a finished comparison of two drawings into JSON, CSV and a readable report in Japanese or
 * English. A difference carries a part, a kind and indices but no data, so the writers look the
 * items up again and must be given the same two drawings, unchanged, that were compared. The
 * look-ups go through one function that gives an item as JSON, and the three formats are shaped
 * from that value, which keeps names and numbers alike. Checked access throws std::out_of_range
 * for an index that does not fit the drawing.
 */
#include "RevisionReport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "Cp932.h"
#include "DrawingJson.h"
#include "GroupedDigits.h"

namespace madorin {

namespace {

using Json = nlohmann::ordered_json;

Json indexJson(std::uint32_t index) {
  return index == RevisionDifference::NoIndex ? Json(nullptr) : Json(index);
}

// A header value or title of one drawing.
Json valueJson(RevisionPart part, const DrawingFields& d, std::uint32_t index) {
  // The index counts only for HdrInt and Titles, so the NoIndex a single header value carries does
  // no harm here. A part that is no value falls through to null.
  switch (part) {
  case RevisionPart::Dim1: return d.Dim1;
  case RevisionPart::Dim2: return d.Dim2;
  case RevisionPart::Ratio: return d.Ratio;
  case RevisionPart::Base: return d.Base;
  case RevisionPart::HdrNum1: return d.HdrNum1;
  case RevisionPart::HdrNum2: return d.HdrNum2;
  case RevisionPart::Floor: return d.Floor;
  case RevisionPart::HdrInt: {
    const std::array<std::int32_t, 6> ints = {d.HdrInt1, d.HdrInt2, d.HdrInt3, d.HdrInt4, d.HdrInt5, d.HdrInt6};
    return ints.at(index);
  }
  // Titles are converted because nlohmann's dump() throws on a string that is not valid UTF-8.
  case RevisionPart::Titles: return cp932ToUtf8(d.Titles.at(index));
  default: break;
  }
  return nullptr;
}

// Returns a reference into the drawing, so no list is copied for one item. A part that is no line
// list ends at Lines1F without an error, so callers ask isLineList first.
const std::vector<Line>& lineList(RevisionPart part, const DrawingFields& d) {
  switch (part) {
  case RevisionPart::Lines2F: return d.Lines2F;
  case RevisionPart::Lines3F: return d.Lines3F;
  case RevisionPart::SubLines1F: return d.SubLines1F;
  default: return d.Lines1F;
  }
}

const std::vector<ColorRect>& rectList(RevisionPart part, const DrawingFields& d) {
  switch (part) {
  case RevisionPart::Rects2F: return d.Rects2F;
  case RevisionPart::Rects3F: return d.Rects3F;
  default: return d.Rects1F;
  }
}

const std::vector<Buza>& rowList(RevisionPart part, const DrawingFields& d) {
  switch (part) {
  case RevisionPart::Buzas2: return d.Buzas2;
  case RevisionPart::Buzas3: return d.Buzas3;
  case RevisionPart::ShortBuzas1: return d.ShortBuzas1;
  case RevisionPart::ShortBuzas2: return d.ShortBuzas2;
  case RevisionPart::ShortBuzas3: return d.ShortBuzas3;
  default: return d.Buzas1;
  }
}

// The item (or value) at Index of one drawing, as --dump-json writes it.
Json itemJson(RevisionPart part, const DrawingFields& d, std::uint32_t index) {
  if (isValuePart(part))
    return valueJson(part, d, index);
  // The tests run from narrow to wide: isGeometryList holds for the line lists too, so lines must
  // be taken out before the rectangles, and what is left are member rows.
  if (isLineList(part))
    return lineToJson(lineList(part, d).at(index));
  if (isGeometryList(part))
    return rectToJson(rectList(part, d).at(index));
  return buzaToJson(rowList(part, d).at(index));
}

// The item a difference shows: the new one, unless it was removed.
Json shownItem(const RevisionDifference& d, const DrawingFields& oldDrawing, const DrawingFields& newDrawing) {
  // A removed item exists in the old drawing alone; its newIndex is NoIndex, which at() would
  // refuse.
  return d.kind == DifferenceKind::Removed ? itemJson(d.part, oldDrawing, d.oldIndex)
                                           : itemJson(d.part, newDrawing, d.newIndex);
}

// Each differing field's name and its old and new value, in the fields' order.
struct FieldChange {
  std::string name;
  Json before;
  Json after;
};

std::vector<FieldChange> fieldChanges(const RevisionDifference& d, const DrawingFields& oldDrawing,
                                      const DrawingFields& newDrawing) {
  std::vector<FieldChange> changes;
  // Added and removed items have one side missing, so the result is empty and callers can loop
  // over it without a test of their own.
  if (d.kind != DifferenceKind::Changed)
    return changes;
  const Json before = itemJson(d.part, oldDrawing, d.oldIndex);
  const Json after = itemJson(d.part, newDrawing, d.newIndex);
  // A value's JSON is a bare number or text with no named fields, so the pair is the whole of it,
  // under the part's name, and d.fields is not read.
  if (isValuePart(d.part)) {
    changes.push_back({revisionPartName(d.part), before, after});
    return changes;
  }
  // Walks the bits from X1 upwards. A mask of 80 (16 for Color, 64 for Note) gives these two
  // changes in that order; at(name) throws if the item's JSON lacks a field whose bit is set.
  for (std::size_t f = 0; f < ItemFieldCount; ++f) {
    const auto field = static_cast<ItemField>(f);
    if ((d.fields & fieldBit(field)) != 0) {
      const char* name = itemFieldName(field);
      changes.push_back({name, before.at(name), after.at(name)});
    }
  }
  return changes;
}

// Every line after the first moved right by Spaces: a dump(2) text set inside another.
std::string indented(const std::string& text, std::size_t spaces) {
  // dump() escapes line breaks inside texts, so each break met here is layout. The first line gets
  // no spaces, since the caller has already written what stands before it.
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    if (c == '\n')
      out.append(spaces, ' ');
  }
  return out;
}

Json countsJson(const RevisionComparison& comparison) {
  Json counts = Json::object();
  for (std::size_t i = 0; i < CountedListCount; ++i) {
    // Place i counts from FirstCountedList: 0 is Lines1F, 12 is ShortBuzas3. This holds while the
    // counted lists stay together at the end of the enum.
    const auto list = static_cast<RevisionPart>(static_cast<std::size_t>(FirstCountedList) + i);
    // A list past the end of a shortened file is left out, since its zero counts would read as a
    // compared, empty list.
    if (!comparison.compared(list))
      continue;
    const ListCounts& c = comparison.countsOf(list);
    counts[revisionPartName(list)] = {
        {"unchanged", c.unchanged}, {"added", c.added}, {"removed", c.removed}, {"changed", c.changed}};
  }
  return counts;
}

// A value as a CSV cell or in the report: numbers as --dump-json writes them, texts as they are.
std::string plainValue(const Json& value) {
  if (value.is_string())
    return value.get_ref<const std::string&>();
  if (value.is_null())
    return {};
  return value.dump();
}

std::string csvCell(const std::string& text) {
  // Quoting is needed only for a comma, a quote or a line break. Inside the quotes a quote is
  // doubled: 2"x4 becomes "2""x4".
  if (text.find_first_of(",\"\r\n") == std::string::npos)
    return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"')
      out += '"';
    out += c;
  }
  return out + '"';
}

// The item columns of the CSV: every field of every kind of item, then a header value's.
constexpr std::array<ItemField, ItemFieldCount> ItemColumns = {
    ItemField::X1,   ItemField::Y1,   ItemField::X2,   ItemField::Y2,   ItemField::Color,
    ItemField::Attr, ItemField::Note, ItemField::Str1, ItemField::Str2, ItemField::Str3,
    ItemField::Num1, ItemField::Int1, ItemField::Num2, ItemField::Int2, ItemField::Value,
};
// The fields a changed item can differ in (the geometry matches): their old values.
constexpr std::array<ItemField, 11> OldColumns = {
    ItemField::Color, ItemField::Attr, ItemField::Note, ItemField::Str1, ItemField::Str2, ItemField::Str3,
    ItemField::Num1,  ItemField::Int1, ItemField::Num2, ItemField::Int2, ItemField::Value,
};

std::string csvColumnName(ItemField field) { return field == ItemField::Value ? "value" : itemFieldName(field); }

// The field's cell of an item (a value part is all Value).
std::string csvFieldCell(const Json& item, RevisionPart part, ItemField field) {
  // A value part's JSON has no members to search, so its text goes under Value and the other
  // columns stay empty.
  if (isValuePart(part))
    return field == ItemField::Value ? csvCell(plainValue(item)) : std::string();
  const auto found = item.find(itemFieldName(field));
  return found == item.end() ? std::string() : csvCell(plainValue(*found));
}

// The tables fill these members by position and all are of one type, so a new or moved member must
// be matched in both languages; the compiler would not notice a swap.
struct Words {
  const char* same;
  const char* differ; // %s: the number of differences
  const char* unchanged;
  const char* added;
  const char* removed;
  const char* changed;
  const char* oldPlace;
  const char* newPlace;
  const char* placesOpen;
  const char* placesSeparator;
  const char* placesClose;
  const char* comparedTo; // %s: the last part compared
};

const Words& words(ReportLanguage language) {
  static const Words english = {"The drawings are the same.", "The drawings differ: %s differences.",
                                "unchanged", "added", "removed", "changed", "old ", "new ", " (", ", ", ")",
                                "A file ends early: compared as far as it goes, up to and with %s."};
  static const Words japanese = {"図面は同じです。", "図面は異なります: 違いは %s 件です。",
                                 "変更なし", "追加", "削除", "変更", "旧 ", "新 ", "（", "、", "）",
                                 "ファイルが途中で終わっています: %s までを比較しました。"};
  return language == ReportLanguage::English ? english : japanese;
}

// Puts the value in place of the first %s, which the shape must contain: at + 2 steps over those
// two characters. "differ: %s differences." with 1,234 gives "differ: 1,234 differences."
std::string filled(const std::string& shape, const std::string& value) {
  const std::size_t at = shape.find("%s");
  return shape.substr(0, at) + value + shape.substr(at + 2);
}

// "X1=455 Y1=0 ... Note="壁"": texts in quotes, so that an empty one shows.
std::string itemText(const Json& item) {
  if (!item.is_object())
    return item.dump();
  std::string text;
  for (const auto& [key, value] : item.items()) {
    if (!text.empty())
      text += ' ';
    text += key + '=' + value.dump();
  }
  return text;
}

} // namespace

Json differenceToJson(const RevisionDifference& d, const DrawingFields& oldDrawing, const DrawingFields& newDrawing) {
  Json fields = Json::object();
  // Json::array states the type outright instead of leaving nlohmann to tell an array from an
  // object by the braces.
  for (FieldChange& change : fieldChanges(d, oldDrawing, newDrawing))
    fields[change.name] = Json::array({std::move(change.before), std::move(change.after)});
  Json j;
  // ordered_json keeps the order of insertion, so the order of these lines is the order of the
  // keys in the output.
  j["list"] = revisionPartName(d.part);
  j["kind"] = differenceKindName(d.kind);
  j["old_index"] = indexJson(d.oldIndex);
  j["new_index"] = indexJson(d.newIndex);
  j["item"] = shownItem(d, oldDrawing, newDrawing);
  j["fields"] = std::move(fields);
  return j;
}

void writeComparisonJson(std::ostream& out, const RevisionComparison& comparison,
                         const DrawingFields& oldDrawing, const DrawingFields& newDrawing) {
  // The frame is written by hand and must match dump(2) to the space. The counts sit one level
  // deep, so their later lines move right by 2.
  out << "{\n  \"same\": " << (comparison.same() ? "true" : "false") << ",\n  \"counts\": "
      << indented(countsJson(comparison).dump(2), 2) << ",\n  \"differences\": ";
  // dump(2) writes an empty array as [] on one line, so it cannot share the brackets below.
  if (comparison.differences.empty()) {
    out << "[]\n}\n";
    return;
  }
  out << "[\n";
  bool first = true;
  for (const RevisionDifference& d : comparison.differences) {
    if (!first)
      out << ",\n";
    first = false;
    // An entry sits two levels deep, in the array inside the object: 4 spaces stand before its
    // first line, and indented adds 4 to the others.
    out << "    " << indented(differenceToJson(d, oldDrawing, newDrawing).dump(2), 4);
  }
  out << "\n  ]\n}\n";
}

std::string comparisonJson(const RevisionComparison& comparison, const DrawingFields& oldDrawing,
                           const DrawingFields& newDrawing) {
  std::ostringstream out;
  writeComparisonJson(out, comparison, oldDrawing, newDrawing);
  return out.str();
}

void writeComparisonCsv(std::ostream& out, const RevisionComparison& comparison,
                        const DrawingFields& oldDrawing, const DrawingFields& newDrawing) {
  // Head and records walk the same two arrays, which keeps them in step: 4 fixed columns, 15 item
  // columns, the field names and 11 old values, 31 in all.
  out << "list,kind,old_index,new_index";
  for (const ItemField field : ItemColumns)
    out << ',' << csvColumnName(field);
  out << ",fields";
  for (const ItemField field : OldColumns)
    out << ",old_" << csvColumnName(field);
  out << '\n';
  for (const RevisionDifference& d : comparison.differences) {
    const auto index = [](std::uint32_t i) { return i == RevisionDifference::NoIndex ? std::string() : std::to_string(i); };
    out << revisionPartName(d.part) << ',' << differenceKindName(d.kind) << ',' << index(d.oldIndex) << ','
        << index(d.newIndex);
    const Json item = shownItem(d, oldDrawing, newDrawing);
    for (const ItemField field : ItemColumns)
      out << ',' << csvFieldCell(item, d.part, field);
    std::string names;
    for (const FieldChange& change : fieldChanges(d, oldDrawing, newDrawing))
      names += (names.empty() ? "" : " ") + change.name;
    out << ',' << names;
    // Looked up for a changed item alone: an added one has no old index to look up.
    const Json before = d.kind == DifferenceKind::Changed ? itemJson(d.part, oldDrawing, d.oldIndex) : Json();
    for (const ItemField field : OldColumns) {
      out << ',';
      // The comma above is written in any case; the cell is filled just where the value differs.
      // An old text that was empty looks like an unchanged one here, and the fields column tells
      // them apart.
      if (d.kind == DifferenceKind::Changed &&
          (isValuePart(d.part) ? field == ItemField::Value : (d.fields & fieldBit(field)) != 0))
        out << csvFieldCell(before, d.part, field);
    }
    out << '\n';
  }
}

const char* differenceKindWord(DifferenceKind kind, ReportLanguage language) {
  const Words& w = words(language);
  switch (kind) {
  case DifferenceKind::Added: return w.added;
  case DifferenceKind::Removed: return w.removed;
  case DifferenceKind::Changed: return w.changed;
  }
  return w.changed;
}

std::string comparisonSummary(const RevisionComparison& comparison, ReportLanguage language) {
  const Words& w = words(language);
  // The number takes in header values and titles too, so it can exceed the sum of the lists'
  // added, removed and changed counts.
  return comparison.same() ? w.same : filled(w.differ, groupedDigits(comparison.differences.size()));
}

std::string comparedExtentText(const RevisionComparison& comparison, ReportLanguage language) {
  if (comparison.comparedTo == FilePart::None)
    return {};
  // The lists and titles in the order of the file, after the header's values.
  constexpr std::array<RevisionPart, 14> fileOrder = {
      RevisionPart::Lines1F, RevisionPart::Lines2F, RevisionPart::Lines3F, RevisionPart::SubLines1F,
      RevisionPart::Rects1F, RevisionPart::Rects2F, RevisionPart::Rects3F, RevisionPart::Titles,
      RevisionPart::Buzas1,  RevisionPart::Buzas2,  RevisionPart::Buzas3,  RevisionPart::ShortBuzas1,
      RevisionPart::ShortBuzas2, RevisionPart::ShortBuzas3};
  // Keeps the name of the last compared part in file order. A file that ends in the titles is
  // reported as Titles, where the enum's order would give Rects3F. If none of these parts was
  // compared, "header" stays.
  std::string last = "header";
  for (const RevisionPart part : fileOrder)
    if (comparison.compared(part))
      last = revisionPartName(part);
  return filled(words(language).comparedTo, last);
}

std::string countsText(const ListCounts& counts, ReportLanguage language) {
  const Words& w = words(language);
  return std::string(w.unchanged) + ' ' + groupedDigits(counts.unchanged) + "  " + w.added + ' ' + groupedDigits(counts.added) +
         "  " + w.removed + ' ' + groupedDigits(counts.removed) + "  " + w.changed + ' ' + groupedDigits(counts.changed);
}

std::string differenceText(const RevisionDifference& d, const DrawingFields& oldDrawing,
                           const DrawingFields& newDrawing, ReportLanguage language) {
  const Words& w = words(language);
  std::string text = revisionPartName(d.part);
  if (isValuePart(d.part)) {
    // A header value or title: "Titles[2] changed: "1/100" → "1/50""
    if (d.oldIndex != RevisionDifference::NoIndex)
      text += '[' + std::to_string(d.oldIndex) + ']';
    const std::vector<FieldChange> changes = fieldChanges(d, oldDrawing, newDrawing);
    text += std::string(" ") + differenceKindWord(d.kind, language);
    if (!changes.empty())
      text += ": " + changes.front().before.dump() + " → " + changes.front().after.dump();
    return text;
  }
  text += std::string(" ") + differenceKindWord(d.kind, language) + w.placesOpen;
  if (d.oldIndex != RevisionDifference::NoIndex)
    text += w.oldPlace + std::to_string(d.oldIndex);
  // The separator is due only when both places are written: "(old 3, new 5)" for a changed item,
  // "(new 5)" for an added one.
  if (d.oldIndex != RevisionDifference::NoIndex && d.newIndex != RevisionDifference::NoIndex)
    text += w.placesSeparator;
  if (d.newIndex != RevisionDifference::NoIndex)
    text += w.newPlace + std::to_string(d.newIndex);
  text += std::string(w.placesClose) + ": " + itemText(shownItem(d, oldDrawing, newDrawing));
  bool first = true;
  for (const FieldChange& change : fieldChanges(d, oldDrawing, newDrawing)) {
    text += first ? "; " : ", ";
    first = false;
    text += change.name + ": " + change.before.dump() + " → " + change.after.dump();
  }
  return text;
}

void writeComparisonText(std::ostream& out, const RevisionComparison& comparison,
                         const DrawingFields& oldDrawing, const DrawingFields& newDrawing,
                         ReportLanguage language) {
  out << comparisonSummary(comparison, language) << '\n';
  if (const std::string extent = comparedExtentText(comparison, language); !extent.empty())
    out << extent << '\n';
  for (std::size_t i = 0; i < CountedListCount; ++i) {
    const auto list = static_cast<RevisionPart>(static_cast<std::size_t>(FirstCountedList) + i);
    if (!comparison.compared(list))
      continue;
    std::string name = revisionPartName(list);
    // resize would also cut a longer name, hence the max. The longest list names have 11
    // characters (ShortBuzas1), so 12 lines up the counts.
    name.resize(std::max<std::size_t>(name.size(), 12), ' ');
    out << "  " << name << ' ' << countsText(comparison.countsOf(list), language) << '\n';
  }
  for (const RevisionDifference& d : comparison.differences)
    out << differenceText(d, oldDrawing, newDrawing, language) << '\n';
}

} // namespace madorin
