// Which directory the program runs in, from its options, its environment and
// how it was started; and the catalogue directory made on first use.
#include "platform/process/Catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace velm {
namespace {

StartPlace Installed() {
  StartPlace place;
  place.home = "/home/ann";
  place.currentDirectory = "/home/ann/music";
  place.executableDirectory = "/usr/bin";
  place.foundThroughPath = true;
  return place;
}

TEST(Catalogue, TheRuleInOrder) {
  struct Case {
    const char* what;
    StartPlace place;
    CatalogueRule rule;
    std::string directory;
  };
  auto with = [](auto change) {
    StartPlace p = Installed();
    change(p);
    return p;
  };
  const std::vector<Case> cases = {
      {"from the PATH: ~/.local/share", Installed(), CatalogueRule::kDefault,
       "/home/ann/.local/share/velmora"},
      {"XDG_DATA_HOME", with([](StartPlace& p) { p.xdgDataHome = "/data/"; }),
       CatalogueRule::kDefault, "/data/velmora"},
      {"a relative XDG_DATA_HOME is ignored", with([](StartPlace& p) { p.xdgDataHome = "data"; }),
       CatalogueRule::kDefault, "/home/ann/.local/share/velmora"},
      {"VELM_HOME before XDG_DATA_HOME", with([](StartPlace& p) {
         p.xdgDataHome = "/data";
         p.velmHome = "/srv/cds";
       }),
       CatalogueRule::kNamed, "/srv/cds"},
      {"--dir before VELM_HOME", with([](StartPlace& p) {
         p.velmHome = "/srv/cds";
         p.dirOption = "/mnt/stick";
       }),
       CatalogueRule::kNamed, "/mnt/stick"},
      {"a relative --dir is taken from the current directory",
       with([](StartPlace& p) { p.dirOption = "../rock/"; }), CatalogueRule::kNamed,
       "/home/ann/rock/"},
      {"a relative VELM_HOME too", with([](StartPlace& p) { p.velmHome = "cds"; }),
       CatalogueRule::kNamed, "/home/ann/music/cds"},
      {"--dir even when started by a path", with([](StartPlace& p) {
         p.foundThroughPath = false;
         p.dirOption = "/mnt/stick";
       }),
       CatalogueRule::kNamed, "/mnt/stick"},
      {"started in its own directory, through the PATH or not", with([](StartPlace& p) {
         p.currentDirectory = "/usr/bin";
         p.xdgDataHome = "/data";
       }),
       CatalogueRule::kOwnDirectory, "/usr/bin"},
      {"started by a path from another directory",
       with([](StartPlace& p) { p.foundThroughPath = false; }), CatalogueRule::kRefused,
       "/home/ann/music"},
      {"from the PATH without a home", with([](StartPlace& p) { p.home = ""; }),
       CatalogueRule::kRefused, "/home/ann/music"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CatalogueChoice choice = ChooseCatalogue(c.place);
    EXPECT_EQ(choice.rule, c.rule);
    EXPECT_EQ(choice.directory, c.directory);
  }
}

TEST(Catalogue, OptionsComeOutOfTheCommandLine) {
  StartArguments a = TakeCatalogueOptions({"/m", "--dir", "/x", "-d", "y", "--dir=/z/M", "more"});
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(a.dirOption, "/z/M");  // the last one counts
  EXPECT_EQ(a.rest, (std::vector<std::string>{"/m", "more"}));

  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--dir"}, {"/M", "-d"}, {"--dir="}, {"--dir", ""}}) {
    SCOPED_TRACE(bad.back());
    StartArguments b = TakeCatalogueOptions(bad);
    EXPECT_NE(b.error.find("needs a directory"), std::string::npos) << b.error;
  }
}

TEST(Catalogue, MadeOnFirstUseForTheOwnerAlone) {
  test::TempDir dir;
  const ::mode_t old = ::umask(0);  // even a permissive umask gives 0700
  const std::string catalogue = dir.Join("home/.local/share/velmora");
  EXPECT_EQ(MakeCatalogueDirectory(catalogue), "");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(catalogue.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // An existing directory is used as it is, its mode kept.
  ASSERT_EQ(::chmod(catalogue.c_str(), 0750), 0);
  EXPECT_EQ(MakeCatalogueDirectory(catalogue), "");
  ASSERT_EQ(::stat(catalogue.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);

  // A file in its place is refused.
  test::WriteHostFile(dir.Join("file"), "x");
  EXPECT_EQ(MakeCatalogueDirectory(dir.Join("file")), "it is not a directory");
}

TEST(Catalogue, StartPlaceFromTheEnvironment) {
  test::ScopedEnv home("HOME", "/home/bo");
  test::ScopedEnv velmHome("VELM_HOME", std::nullopt);
  test::ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
  StartPlace bare = ReadStartPlace(std::nullopt, "velm");
  EXPECT_TRUE(bare.foundThroughPath);
  EXPECT_EQ(bare.home, "/home/bo");
  EXPECT_EQ(bare.xdgDataHome, "/xdg");
  EXPECT_EQ(bare.velmHome, "");
  EXPECT_EQ(bare.currentDirectory, std::filesystem::current_path().string());
  EXPECT_FALSE(bare.executableDirectory.empty());
  EXPECT_FALSE(ReadStartPlace(std::nullopt, "./velm").foundThroughPath);
  EXPECT_FALSE(ReadStartPlace(std::nullopt, "/usr/bin/velm").foundThroughPath);
}

}  // namespace
}  // namespace velm
