// Every mode as users run it (no display, no input): one table of exit statuses, what each
// stream says and which files are left. A row runs in a fresh output folder, OUT/ in its
// arguments; IN/ holds the drawings below, GOLDEN/ and EXAMPLES/ the repository's.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "RunProgram.h"
#include "TempFolder.h"
#include "TestDrawing.h"

using namespace madorin;

namespace {

using namespace madorin::test;

// Stderr is not looked at (a queue's or a file system's own words).
const std::string AnyErr = "\x01";
// The eight bytes every PNG file opens with. None of them is zero, so building the string from a
// literal keeps all eight, and the hex escape ends at P because P is not a hex digit.
const std::string Png = "\x89PNG\r\n\x1a\n";
// Only the four letters are compared, so the version digits that follow them in a PDF header can
// change without touching the table.
const std::string Pdf = "%PDF";
// The opening of a DXF file: group code 0, then the first SECTION. It shows only that writing
// began; the test looks for the closing EOF separately.
const std::string Dxf = "0\nSECTION\n";
// What a load says when the file is not a drawing it accepts. The batch rows expect it in stderr
// after the file's name and a colon, while --dump-json also gives it in stdout between quotes, so
// both spellings are built from this one string.
const std::string Refused = "家屋図面(木造)ではありません!";
// What a thumbnail row finds in OUT/keep.png before it runs, and must leave there on failure.
const std::map<std::string, std::string> Kept = {{"keep.png", "not a thumbnail"}};

// One run of the program and all that is expected of it. Rows are filled by position, so a new
// field belongs at the end with a default, as inOut has. The two texts treat "" differently: an
// empty inErr demands a silent stderr, an empty inOut asks nothing of stdout.
struct Row {
  std::string mode; // the first argument; "" for the program's own options
  std::vector<std::string> args;
  // In the table 0 is a finished job, 2 a command line that is refused, and 1 a line that was
  // understood but whose load, write or print queue failed.
  int status;
  std::string inErr;                         // expected in stderr; "" means stderr is empty
  // A thumbnail row that must fail puts the same map here and in after, which proves the old file
  // survived. A row that must succeed expects a PNG under the same name, which proves it was
  // replaced.
  std::map<std::string, std::string> before; // OUT/ files made before the run, with their bytes
  // The names must match exactly, so {} means that no regular file may be left. Each value's
  // length decides how much of that file is compared: "%PDF" looks at four bytes.
  std::map<std::string, std::string> after;  // all OUT/ files afterwards, with their first bytes
  std::string inOut = "";                    // expected in stdout
};

// Builds the table with the folder names still unexpanded, since OUT/ differs for each row. Rows
// can stand in any order because each has its own OUT/, but they share IN/, so no row may be one
// that changes a file there.
std::vector<Row> rows() {
  const std::string house = "EXAMPLES/house.mzd";
  // A drawing whose load stops with an error. --info still prints what it has, hence "Lines1F" in
  // stdout along with status 1, while --export-dxf and --thumbnail must leave their output
  // unwritten.
  const std::string fail = "GOLDEN/failing-value-in-floor-2/fail.mzd";
  const std::string caps = "GOLDEN/refused-then-loaded/caps.mzd";
  // Limits are tried at the edge and one past it: a thumbnail SIZE of 1 and 1024 passes, 0 and
  // 1025 does not. Numbers fail in two ways with two messages: 2147483647 fits 32 bits but lies
  // outside -1000000 to 1000000, so --zoom-steps tells its range, while 99999999999 does not fit
  // at all, so --shift-x asks for a 32-bit integer. Rows with two mistakes pin down which one is
  // told.
  return {
      // mode          arguments                                    status  stderr has        before  after
      {"--dump-json", {"GOLDEN/full-variant/house.mzd"},             0, "",                   {}, {}, "\"木造住宅\""},
      {"--dump-json", {house},                                       0, "",                   {}, {}, "\"木造2階建て住宅\""},
      {"--dump-json", {caps},                                        1, Refused,              {}, {}, "\"" + Refused + "\""},
      {"--dump-json", {"GOLDEN/missing.mzd"},                        1, "ファイルが見つかりません", {}, {}, "\"ファイルが見つかりません\""},
      {"--dump-json", {""},                                          0, "",                   {}, {}, "\"error\": null"},
      {"--dump-json", {},                                            2, "Usage",              {}, {}},
      {"--info",      {"EXAMPLES/house-short.mzd"},                  0, "",                   {}, {}, "short variant"},
      {"--info",      {"GOLDEN/full-variant/house.mzd"},             0, "",                   {}, {}, "full variant"},
      {"--info",      {fail},                                        1, "入力値が数値ではありません", {}, {}, "Lines1F"},
      {"--info",      {},                                            2, "Usage",              {}, {}},
      {"--info",      {"a", "b"},                                    2, "Usage",              {}, {}},
      {"",            {"--help"},                                    0, "",                   {}, {}, "--dump-json"},
      {"",            {"--version"},                                 0, "",                   {}, {}, "madorin "},
      {"",            {"--no-such-option"},                          2, "Usage",              {}, {}},

      {"--render",    {"OUT/a.png", "IN/plan.mzd"},                  0, "",                   {}, {{"a.png", Png}}},
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--zoom-steps", "-3", "--size", "20x10"},
                                                                     0, "",                   {}, {{"a.png", Png}}},
      {"--render",    {"--shift-y", "7", "--", "OUT/b.png", "IN/plan.mzd"},
                                                                     0, "",                   {}, {{"b.png", Png}}},
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--zoom-steps", "-1000000"},
                                                                     0, "",                   {}, {{"a.png", Png}}},
      {"--render",    {},                                            2, "OUT and FILE are needed", {}, {}},
      {"--render",    {"OUT/a.png"},                                 2, "OUT and FILE are needed", {}, {}},
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "IN/plan.mzd"},   2, "OUT and FILE are needed", {}, {}},
      {"--render",    {"OUT/a.bmp", "IN/plan.mzd"},                  2, "OUT must end in .png, .svg or .pdf", {}, {}},
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--zoom-steps"},  2, "--zoom-steps needs a value", {}, {}},
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--zoom-steps", "1.5"},
                                                                     2, "--zoom-steps takes a 32-bit integer, not \"1.5\"", {}, {}},
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--zoom-steps", "2147483647"},
                                                                     2, "--zoom-steps takes -1000000 to 1000000", {}, {}},
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--shift-x", "99999999999"},
                                                                     2, "--shift-x takes a 32-bit integer", {}, {}},
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--size", "0x10"},
                                                                     2, "--size takes WIDTHxHEIGHT, each 1 to 32767, not \"0x10\"", {}, {}},
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--size", "40000x10"}, 2, "--size takes", {}, {}},
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--size", "10"},  2, "--size takes",       {}, {}},
      // --size is read after the line, so the unknown option is what is said.
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--size", "0", "--frobnicate", "1"},
                                                                     2, "unknown option --frobnicate", {}, {}},
      // The style's rows are read before the mode's own: their mistake is the one told.
      {"--render",    {"OUT/a.png", "IN/plan.mzd", "--bogus", "--layout", "up"},
                                                                     2, "madorin --render: --layout: expected as-set, stacked, side or overlaid", {}, {}},
      {"--render",    {"OUT/a.png", "--floors", "2", "IN/plan.mzd", "--fit", "--titles"},
                                                                     0, "",                   {}, {{"a.png", Png}}},
      {"--render",    {"OUT/c.png", "IN/missing.mzd"},               1, "missing.mzd: ファイルが見つかりません.", {}, {}},
      {"--render",    {"OUT/c.png", "IN/refused.mzd"},               1, "refused.mzd: " + Refused, {}, {}},
      {"--render",    {"OUT/no/such/dir/c.png", "IN/plan.mzd"},      1, AnyErr,               {}, {}},

      {"--print",     {"OUT/a.pdf", house},                          0, "",                   {}, {{"a.pdf", Pdf}}},
      {"--print",     {house, "OUT/a.pdf"},                          2, "OUT must end in .pdf", {}, {}},
      {"--print",     {"OUT/a.pdf"},                                 2, "OUT.pdf and FILE are needed", {}, {}},
      {"--print",     {"--printer", "q", house, "extra"},            2, "FILE is needed, and nothing else", {}, {}},
      {"--print",     {"OUT/a.pdf", house, "--zoom-steps", "x"},     2, "takes a 32-bit integer", {}, {}},
      {"--print",     {"OUT/a.pdf", house, "--size", "9x9"},         2, "unknown option --size", {}, {}},
      {"--print",     {"OUT/a.pdf", house, "--scale", "1:50", "--paper", "A3", "--landscape", "--units", "mm", "--title-block"},
                                                                     0, "",                   {}, {{"a.pdf", Pdf}}},
      {"--print",     {"OUT/a.pdf", house, "--paper"},               2, "madorin --print: --paper: expected A4, A3, A2, A1, Letter or Legal\n", {}, {}},
      {"--print",     {"OUT/a.pdf", house, "--scale", "1:0"},        2, "--scale: expected as-screen, fit or 1:N with N from 1 to 10000, not \"1:0\"", {}, {}},
      {"--print",     {"OUT/a.pdf", house, "--portrait", "--landscape"},
                                                                     2, "--landscape and --portrait: expected one of them, not both", {}, {}},
      {"--print",     {"OUT/a.pdf", house, "--legend", "--scale", "fit"},
                                                                     2, "--legend: only with --scale as-screen (the sheets have --title-block)", {}, {}},
      // The sheets' rows are read before the mode's own, after the style's.
      {"--print",     {"OUT/a.pdf", house, "--zoom-steps", "x", "--paper", "B3"},
                                                                     2, "--paper: expected A4, A3, A2, A1, Letter or Legal, not \"B3\"", {}, {}},
      {"--print",     {"OUT/a.pdf", house, "--paper", "B3", "--floors", "4"},
                                                                     2, "--floors: expected a comma list of 1, 2, 3 and sub", {}, {}},
      {"--print",     {"OUT/a.pdf", "OUT/none.mzd"},                 1, "none.mzd",           {}, {}},
      {"--print",     {"OUT/no/a.pdf", house},                       1, "Cannot write in",    {}, {}},
      {"--print",     {"--printer", "madorin-no-such-queue", house}, 1,
                      "There is no print queue named \"madorin-no-such-queue\"",              {}, {}},

      {"--export-dxf", {"OUT/out.dxf", house},                       0, "",                   {}, {{"out.dxf", Dxf}}},
      {"--export-dxf", {"OUT/out.DXF", house, "--units", "mm"},      0, "",                   {}, {{"out.DXF", Dxf}}},
      {"--export-dxf", {"--units", "m", "--", "OUT/out.dxf", house}, 0, "",                   {}, {{"out.dxf", Dxf}}},
      {"--export-dxf", {"OUT/out.dxf", ""},                          0, "",                   {}, {{"out.dxf", Dxf}}}, // nothing loaded: empty
      // Swapped arguments must not overwrite the drawing.
      {"--export-dxf", {house, "OUT/out.dxf"},                       2, "OUT must end in .dxf", {}, {}},
      {"--export-dxf", {"OUT/out.dxf"},                              2, "OUT.dxf and FILE are needed", {}, {}},
      {"--export-dxf", {"OUT/out.dxf", house, "extra"},              2, "OUT.dxf and FILE are needed", {}, {}},
      {"--export-dxf", {"OUT/out.dxf", house, "--units", "inch"},    2, "--units takes mm, cm or m, not \"inch\"", {}, {}},
      {"--export-dxf", {"OUT/out.dxf", house, "--units"},            2, "--units needs a value", {}, {}},
      {"--export-dxf", {"OUT/out.dxf", house, "--zoom-steps", "1"},  2, "unknown option --zoom-steps", {}, {}},
      {"--export-dxf", {"OUT/out.dxf", house, "--floors", "1"},      2, "unknown option --floors", {}, {}},
      // A load that is refused or fails writes nothing, with the message of every batch mode.
      {"--export-dxf", {"OUT/out.dxf", caps},                        1, "caps.mzd: " + Refused, {}, {}},
      {"--export-dxf", {"OUT/out.dxf", "GOLDEN/missing.mzd"},        1, "missing.mzd: ファイルが見つかりません", {}, {}},
      {"--export-dxf", {"OUT/out.dxf", fail},                        1, "fail.mzd: 入力値が数値ではありません", {}, {}},
      {"--export-dxf", {"OUT/no/such/folder.dxf", house},            1, "/no/such/folder.dxf: No such file or directory", {}, {}},

      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png", "128"},        0, "",                   Kept, {{"keep.png", Png}}},
      {"--thumbnail", {"IN/wide.mzd", "OUT/K.PNG", "1"},             0, "",                   {}, {{"K.PNG", Png}}},
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png", "1024"},       0, "",                   Kept, {{"keep.png", Png}}},
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png"},               2, "IN, OUT and SIZE are needed", Kept, Kept},
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png", "128", "x"},   2, "IN, OUT and SIZE are needed", Kept, Kept},
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png", "0"},          2, "SIZE takes a whole number", Kept, Kept},
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png", "1025"},       2, "SIZE takes a whole number", Kept, Kept},
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png", "+12"},        2, "SIZE takes a whole number", Kept, Kept},
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png", "12px"},       2, "SIZE takes a whole number", Kept, Kept},
      // Only the style's flags are options; anything else is IN, OUT or SIZE, "--" too.
      {"--thumbnail", {"--floors", "1,2,3", "IN/wide.mzd", "OUT/keep.png", "--labels", "128"},
                                                                     0, "",                   Kept, {{"keep.png", Png}}},
      // Text asked for: fonts without a display.
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png", "256", "--titles", "--legend"},
                                                                     0, "",                   Kept, {{"keep.png", Png}}},
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png", "128", "--fit"}, 2, "IN, OUT and SIZE are needed", Kept, Kept},
      {"--thumbnail", {"--", "IN/wide.mzd", "OUT/keep.png", "128"},  2, "IN, OUT and SIZE are needed", Kept, Kept},
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.png", "128", "--layout"},
                                                                     2, "--layout: expected as-set, stacked, side or overlaid", Kept, Kept},
      {"--thumbnail", {"IN/wide.mzd", "OUT/keep.jpg", "128"},        2, "OUT must end in .png", {}, {}},
      {"--thumbnail", {"IN/wide.mzd", "IN/wide.mzd", "128"},         2, "OUT must end in .png", {}, {}},
      {"--thumbnail", {"IN/link.png", "IN/link.png", "128"},         2, "OUT must not be IN", {}, {}},
      {"--thumbnail", {"IN/wide.mzd", "IN/link.png", "128"},         2, "OUT must not be IN", {}, {}}, // one file, two names
      {"--thumbnail", {"IN/refused.mzd", "OUT/keep.png", "128"},     1, "refused.mzd: " + Refused, Kept, Kept},
      {"--thumbnail", {fail, "OUT/keep.png", "128"},                 1, "fail.mzd: 入力値が数値ではありません", Kept, Kept},
      {"--thumbnail", {"IN/missing.mzd", "OUT/keep.png", "128"},     1, "missing.mzd: ファイルが見つかりません", Kept, Kept},
      {"--thumbnail", {"IN/", "OUT/keep.png", "128"},                1, "I/O エラー (21)", Kept, Kept},
      {"--thumbnail", {"IN/fifo.mzd", "OUT/keep.png", "128"},        1, "not a regular file", Kept, Kept}, // no writer: must not wait
      {"--thumbnail", {"/dev/zero", "OUT/keep.png", "128"},          1, "not a regular file", Kept, Kept},
      {"--thumbnail", {"IN/wide.mzd", "OUT/no/such/dir/x.png", "128"}, 1, "x.png: No such file", {}, {}},
  };
}

// Turns a table argument into a real path when it starts with one of the four folder names:
// "OUT/a.png" becomes the row's folder plus "/a.png". Options, numbers, "" and "/dev/zero" come
// back unchanged. "IN/" alone becomes the folder itself, which is how a row hands the program a
// directory to read.
std::string expand(std::string arg, const std::string& in, const std::string& out) {
  // The slash is part of each name and is put back in each path, so a word that merely begins with
  // IN or OUT is not taken for a folder. No name is the start of another, so their order does not
  // matter.
  const std::pair<std::string, std::string> names[] = {
      {"IN/", in + "/"},
      {"OUT/", out + "/"},
      {"GOLDEN/", std::string(MADORIN_TEST_DATA) + "/golden/"},
      {"EXAMPLES/", std::string(MADORIN_EXAMPLES) + "/"},
  };
  // rfind with position 0 can match only at the very start, so it works as a "starts with" test,
  // and a folder name further inside an argument is left alone.
  for (const auto& [name, path] : names)
    if (arg.rfind(name, 0) == 0)
      return path + arg.substr(name.size());
  return arg;
}

// The folder's regular files with their bytes (a named pipe would hold the read).
std::map<std::string, std::string> filesIn(const std::filesystem::path& folder) {
  // Keyed by the path relative to the folder, so the result does not depend on where the temporary
  // folder is or on the order in which the file system lists its entries.
  std::map<std::string, std::string> files;
  // The walk goes into subfolders, so a file made deeper down shows up as "sub/name". Folders
  // themselves are not recorded, and an empty one goes unnoticed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), folder).string()] = slurp(entry.path());
  return files;
}

// Makes the shared inputs, records their bytes, runs each row and compares status, streams and
// files left, then checks that the inputs are as they were. The checks on a row are EXPECT, so one
// bad row does not hide the rest; making the link and the pipe is ASSERT, because rows depend on
// them.
TEST(ExitStatus, EveryModeByTable) {
  const TempFolder in("madorin-modes-in");
  writeDrawing(in.file("plan.mzd"), {seg(0, 300, 1000, 300)}, {seg(0, 100, 1000, 100)},
               {box(600, 600, 900, 900, 0x0000FF)}, {});
  // The good input of the thumbnail rows. It has to exist before the link below, which gives this
  // same file a second name.
  writeDrawing(in.file("wide.mzd"), {seg(100, 100, 9100, 100), seg(100, 100, 100, 2000)},
               {seg(0, 0, 9000, 2100)}, {box(500, 500, 1500, 1500, 0x0000FF)},
               {box(8000, 0, 9000, 1000, 0x00FF00)});
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // any run reads the file.
  std::ofstream(in / "refused.mzd") << "hello\n";
  // A hard link, so the two names differ as text and yet are one file. It ends in .png to get past
  // the check of OUT's ending and reach the one that compares OUT with IN; with IN/wide.mzd as
  // OUT, the ending is refused first.
  ASSERT_EQ(::link(in.file("wide.mzd").c_str(), in.file("link.png").c_str()), 0);
  // Opening a named pipe to read normally waits until someone writes to it, and nobody does here.
  // A program that opened it without looking at its type first would hang the test.
  ASSERT_EQ(::mkfifo(in.file("fifo.mzd").c_str(), 0600), 0);
  const std::string house = std::string(MADORIN_EXAMPLES) + "/house.mzd";
  // Taken once all inputs are made and before the first run. The link counts as a file of its own,
  // and the pipe is not in the map.
  const auto inputsBefore = filesIn(in.path());
  // The example drawing lies outside the temporary folder, so the map above does not cover it and
  // its bytes are kept separately.
  const std::string houseBefore = slurp(house);

  for (const Row& r : rows()) {
    // A new folder for each row: many rows write a.png or out.dxf, and a file left by an earlier
    // row would make a later one look successful.
    const TempFolder out("madorin-modes-out");
    std::vector<std::string> args;
    // Without this test the program would get an empty first argument instead of none. Empty
    // strings in the row's own arguments are passed on, since some rows mean them: an empty FILE
    // stands for nothing loaded.
    if (!r.mode.empty())
      args.push_back(r.mode);
    std::string shown = r.mode;
    for (const std::string& a : r.args) {
      args.push_back(expand(a, in.path().string(), out.path().string()));
      // Uses the argument as the table writes it, not the expanded path, so a failure can be
      // searched for in the table. The quotes make an empty argument visible, as in --dump-json
      // ''.
      shown += " '" + a + "'";
    }
    // Holds to the end of this pass of the loop and adds the command line to any failure below,
    // which otherwise would not say which row it came from.
    SCOPED_TRACE(shown);
    // Each file is closed again before the program starts, and binary mode keeps the bytes exactly
    // as the row gives them.
    for (const auto& [name, bytes] : r.before)
      std::ofstream(out / name, std::ios::binary) << bytes;

    const ProgramRun run = runMadorin(args);
    // Stderr is printed along with a wrong status because it usually tells why the run ended that
    // way.
    EXPECT_EQ(run.status, r.status) << run.err;
    // Strict on purpose: a row with no expected text fails on any warning, even when its status is
    // right.
    if (r.inErr.empty()) {
      EXPECT_EQ(run.err, "");
    } else if (r.inErr != AnyErr) {
      // A part of the text is enough, so a row can write "missing.mzd: " and leave out the
      // temporary folder's path, which stands before it and changes from run to run.
      EXPECT_NE(run.err.find(r.inErr), std::string::npos) << run.err;
    }
    // Searching for "" finds it at position 0, so rows without an expected text pass whatever
    // stdout holds.
    EXPECT_NE(run.out.find(r.inOut), std::string::npos) << run.out;

    // A copy that can be changed, since the files' bytes are cut down further on.
    std::map<std::string, std::string> left = filesIn(out.path());
    // Has to run before the bytes are cut: afterwards only the ten bytes of "0\nSECTION\n" would
    // remain and no file would have its ending. Both spellings are looked for because one row
    // writes out.DXF.
    for (const auto& [name, bytes] : left)
      if (name.size() > 4 && (name.ends_with(".dxf") || name.ends_with(".DXF"))) {
        // A file broken off halfway still has the right first bytes; only the closing EOF group
        // shows that the writer got to the end.
        EXPECT_TRUE(bytes.ends_with("0\nEOF\n")) << name << ": a DXF file left is whole";
      }
    // Cuts each expected file to the length of its expected bytes, eight for a PNG, so that plain
    // equality can compare beginnings. A file shorter than that stays whole and then differs, and
    // one that no row entry names keeps all its bytes.
    for (auto& [name, bytes] : left)
      if (const auto expected = r.after.find(name); expected != r.after.end())
        bytes = bytes.substr(0, expected->second.size());
    // Comparing whole maps catches a missing file, wrong first bytes and also an extra file, such
    // as a half-written temporary one left beside the output.
    EXPECT_EQ(left, r.after);
  }
  // No row wrote into a drawing, whatever name it had.
  EXPECT_EQ(filesIn(in.path()), inputsBefore);
  // The rows that give the drawing where OUT belongs are the ones that could have overwritten it.
  EXPECT_EQ(slurp(house), houseBefore);
}

} // namespace
