#pragma once
// The one temporary folder of the tests: a fresh private folder, removed with what it holds
// when the owner goes. Use it as a member of a fixture or as a local.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace madorin::test {

class TempFolder {
public:
  explicit TempFolder(const std::string& prefix = "madorin-test") {
    std::string Template = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(Template.data()) == nullptr)
      throw std::runtime_error("no temporary folder: " + Template);
    m_path = Template;
  }
  // Also when a test took the permissions away from a folder inside.
  ~TempFolder() {
    namespace fs = std::filesystem;
    std::error_code Ignored;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, Ignored);
    for (auto It = fs::recursive_directory_iterator(m_path, Ignored);
         It != fs::recursive_directory_iterator(); It.increment(Ignored))
      if (It->is_directory(Ignored) && !It->is_symlink(Ignored))
        fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
    fs::remove_all(m_path, Ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
  // name inside the folder, as a string for APIs that take one.
  std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
  std::filesystem::path m_path;
};

} // namespace madorin::test
