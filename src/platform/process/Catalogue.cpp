/*
 * Settles which directory the catalogue lives in and creates it when needed. The command line is
 * first split into catalogue options and the rest; the option's value then goes into a snapshot of
 * the environment, the current directory and the running program. The choice works from that
 * snapshot, touching the disk only to compare two directories. The functions share no state, and
 * failures come back as text or as a refusing rule.
 */
#include "platform/process/Catalogue.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace velm {

namespace fs = std::filesystem;

namespace {

// Works on the text alone, so the path need not exist and links are not followed: "../data" with
// base "/home/u/work" gives "/home/u/data".
std::string Absolute(const std::string& path, const std::string& base) {
  fs::path p(path);
  if (p.is_relative()) p = fs::path(base) / p;
  return p.lexically_normal().string();
}

bool SameDirectory(const std::string& a, const std::string& b) {
  std::error_code ec1, ec2;
  auto x = fs::weakly_canonical(a, ec1);
  auto y = fs::weakly_canonical(b, ec2);
  // If either path cannot be resolved, only identical spelling counts as the same directory.
  if (ec1 || ec2) return a == b;
  return x == y;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string TrimSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

bool HoldsCatalogueFiles(const std::string& directory) {
  std::error_code ec;
  // An error ends the loop, so a directory that cannot be read counts as holding no catalogue.
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (name == "VELM.DAT" || name == "VELM.CFG") return true;
  }
  return false;
}

std::string DefaultCatalogue(const std::string& xdgDataHome, const std::string& home) {
  // A relative XDG_DATA_HOME is no directory of the user's: it is ignored.
  if (!xdgDataHome.empty() && xdgDataHome.front() == '/')
    return TrimSlashes(fs::path(xdgDataHome).lexically_normal().string()) + "/velmora";
  if (home.empty()) return "";
  // Trimming avoids a doubled slash: "/home/u/" gives "/home/u/.local/share/velmora".
  return TrimSlashes(fs::path(home).lexically_normal().string()) + "/.local/share/velmora";
}

CatalogueChoice ChooseCatalogue(const StartPlace& place) {
  if (place.dirOption)
    return {CatalogueRule::kNamed, Absolute(*place.dirOption, place.currentDirectory)};
  if (!place.velmHome.empty())
    return {CatalogueRule::kNamed, Absolute(place.velmHome, place.currentDirectory)};
  if (SameDirectory(place.executableDirectory, place.currentDirectory))
    return {CatalogueRule::kOwnDirectory, place.currentDirectory};
  // A copy kept beside its data files and started from elsewhere would
  // quietly open another, empty catalogue: that one is refused. Anything
  // else (the installed program, by its name or its path) has its default.
  if (place.foundThroughPath || !place.besideACatalogue) {
    std::string dir = DefaultCatalogue(place.xdgDataHome, place.home);
    // With neither a usable XDG_DATA_HOME nor a home there is no default, and the choice falls
    // through to the refusal.
    if (!dir.empty()) return {CatalogueRule::kDefault, dir};
  }
  return {CatalogueRule::kRefused, place.currentDirectory};
}

std::string MakeCatalogueDirectory(const std::string& directory) {
  std::error_code ec;
  if (fs::is_directory(directory, ec)) return "";
  // The link itself is examined, so a dangling link is reported here, before any parent is
  // created.
  if (fs::exists(fs::symlink_status(directory, ec))) return "it is not a directory";
  const fs::path parent = fs::path(directory).parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) return parent.string() + ": " + ec.message();
  }
  // EEXIST is let through because another process may have made the directory since the check
  // above; the next test confirms that it is one.
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
  if (!fs::is_directory(directory, ec)) return "it is not a directory";
  return "";
}

StartArguments TakeCatalogueOptions(const std::vector<std::string>& args) {
  StartArguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--dir" || arg == "-d") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        out.error = "option " + arg + " needs a directory";
        return out;
      }
      // The next argument is consumed whatever it looks like, so "-d --dir=x" names a directory
      // called "--dir=x". A later option replaces an earlier one.
      out.dirOption = args[++i];
    } else if (arg.rfind("--dir=", 0) == 0) {
      // "--dir=" is six characters long, so a size of 6 means nothing follows it.
      if (arg.size() == 6) {
        out.error = "option --dir needs a directory";
        return out;
      }
      out.dirOption = arg.substr(6);
    } else {
      out.rest.push_back(arg);
    }
  }
  return out;
}

StartPlace ReadStartPlace(std::optional<std::string> dirOption, const std::string& argv0) {
  StartPlace place;
  place.dirOption = std::move(dirOption);
  place.velmHome = Env("VELM_HOME");
  place.xdgDataHome = Env("XDG_DATA_HOME");
  place.home = Env("HOME");
  // An empty HOME is treated like an unset one: the password database supplies the directory.
  if (place.home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) place.home = pw->pw_dir;
  }
  std::error_code ec;
  place.currentDirectory = fs::current_path(ec).string();
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) place.executableDirectory = exe.parent_path().string();
  // A name without a slash is looked up in the PATH by whoever started us.
  place.foundThroughPath = !argv0.empty() && argv0.find('/') == std::string::npos;
  // Only a start by a path asks what lies beside the program.
  if (!place.foundThroughPath && !place.executableDirectory.empty())
    place.besideACatalogue = HoldsCatalogueFiles(place.executableDirectory);
  return place;
}

}  // namespace velm
