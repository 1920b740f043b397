#pragma once
// A comparison of two revisions written out: JSON, CSV and the report a person reads, in
// Japanese or English. The words are here so that the window, the command line and the page
// say the same; items and values are written as --dump-json writes them.
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "RevisionCompare.h"

namespace madorin {

enum class ReportLanguage { Japanese, English };

// {"list", "kind", "old_index", "new_index", "item", "fields"}: the item is the new one unless
// removed; a header value or title is its own item and is named in "fields" by its part
// ("Titles": [old, new]). "fields" is empty but for a changed item.
nlohmann::ordered_json differenceToJson(const RevisionDifference& difference, const DrawingFields& oldDrawing,
                                        const DrawingFields& newDrawing);

// {"same", "counts": {list: {"unchanged", "added", "removed", "changed"}}, "differences": [...]}
// and a line end: the text nlohmann's dump(2) gives, written one difference at a time. Lists
// not compared (after the part where a file ended early) have no counts.
void writeComparisonJson(std::ostream& out, const RevisionComparison& comparison,
                         const DrawingFields& oldDrawing, const DrawingFields& newDrawing);
std::string comparisonJson(const RevisionComparison& comparison, const DrawingFields& oldDrawing,
                           const DrawingFields& newDrawing);

// A header row, then one record per difference: the list, the kind, both indices, the item's
// fields (columns of every kind of item, empty where it has none; "value" for a header value
// or title), "fields" (the differing fields' names, space-separated) and their old values in
// the old_ columns.
void writeComparisonCsv(std::ostream& out, const RevisionComparison& comparison,
                        const DrawingFields& oldDrawing, const DrawingFields& newDrawing);

// The counts of each list compared, then every difference on a line of its own.
void writeComparisonText(std::ostream& out, const RevisionComparison& comparison,
                         const DrawingFields& oldDrawing, const DrawingFields& newDrawing,
                         ReportLanguage language);

// The words of the report, shared with the window's bar and the page.
const char* differenceKindWord(DifferenceKind kind, ReportLanguage language);
// "The drawings are the same." or "The drawings differ: 3 differences."
std::string comparisonSummary(const RevisionComparison& comparison, ReportLanguage language);
// Empty when both drawings were compared whole; else which parts were, a file having ended early.
std::string comparedExtentText(const RevisionComparison& comparison, ReportLanguage language);
// "unchanged 1,234  added 5  removed 2  changed 1"
std::string countsText(const ListCounts& counts, ReportLanguage language);
// One difference: its list, kind and places, the item and, for a changed one, each field's
// old and new value.
std::string differenceText(const RevisionDifference& difference, const DrawingFields& oldDrawing,
                           const DrawingFields& newDrawing, ReportLanguage language);

} // namespace madorin
