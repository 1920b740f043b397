#pragma once
// The program as users run it from a shell, for the tests of the batch modes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

inline std::string Slurp(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// One argument for the shell, whatever bytes it holds.
inline std::string Quote(const std::string& Arg) {
  std::string Q = "'";
  for (char C : Arg)
    Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

// Runs `madorin ARGS` (ARGS already quoted for the shell) with no input and returns its exit
// status and both streams.
inline TRun RunMadorin(const std::string& Args) {
  namespace fs = std::filesystem;
  const fs::path Tmp = fs::temp_directory_path() / ("madorin-run-" + std::to_string(::getpid()));
  const std::string Out = Tmp.string() + ".out", Err = Tmp.string() + ".err";
  const std::string Command = std::string(MADORIN_BINARY_DIR) + "/madorin " + Args +
                              " </dev/null >" + Quote(Out) + " 2>" + Quote(Err);
  const int Raw = std::system(Command.c_str());
  TRun R;
  R.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
  R.Out = Slurp(Out);
  R.Err = Slurp(Err);
  fs::remove(Out);
  fs::remove(Err);
  return R;
}
