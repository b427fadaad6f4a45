#include "Engine/HotReload.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "Engine/HotReloadWatch.h"
#include "PhysFS/PhysFS.h"

namespace KIVO::HOTRELOAD {

namespace {
// A finished write, or a file renamed over the watched one (how most editors
// save): never a write still under way.
constexpr uint32_t EVENTS = IN_CLOSE_WRITE | IN_MOVED_TO;

struct Watcher {
  const void* owner;
  std::string path; // as it was loaded
  Reload reload;
};

struct State {
  bool on = false;
  int fd = -1;
  std::map<int, std::string> folders;                // watch descriptor -> real folder
  std::map<std::string, int> folder_watches;         // real folder -> watch descriptor
  std::map<std::string, std::vector<Watcher>> files; // real file -> its watchers
  std::map<const void*, std::string> owners;         // owner -> real file
  size_t system_calls = 0;
  // Room for many events at once; inotify hands out whole events only.
  alignas(inotify_event) char events[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
};

#ifdef __EMSCRIPTEN__
// A page's files are its preloaded data: nothing on disk changes them, and
// the browser has no way to watch files.
int startNotifier() {
  errno = ENOSYS;
  return -1;
}
int notifyOn(int, const char*, uint32_t) {
  errno = ENOSYS;
  return -1;
}
#else
int startNotifier() {
  return inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}
int notifyOn(int fd, const char* folder, uint32_t events) {
  return inotify_add_watch(fd, folder, events);
}
#endif

bool environmentSaysOn() {
  const char* value = std::getenv(ENVIRONMENT);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

bool startWatching(State& s) {
  ++s.system_calls;
  s.fd = startNotifier();
  if (s.fd < 0) {
    DebugPrinter() << "KIVO HOTRELOAD error: enable: cannot watch files: " << std::strerror(errno)
                   << "; hot reload stays off" << std::endl;
    s.on = false;
    return false;
  }
  s.on = true;
  DebugPrinter()
      << "KIVO HOTRELOAD info: enable: assets loaded from folders reload when their files change"
      << std::endl;
  return true;
}

void stopWatching(State& s) {
  if (s.fd >= 0) {
    ::close(s.fd); // its watches go with it
  }
  s.fd = -1;
  s.on = false;
  s.folders.clear();
  s.folder_watches.clear();
  s.files.clear();
  s.owners.clear();
}

// Never destroyed: loaders release what they watched during static
// destruction, in an order nothing decides.
State& state() {
  static State* const s = [] {
    auto* made = new State();
    if (environmentSaysOn()) {
      startWatching(*made);
    }
    return made;
  }();
  return *s;
}

std::string onDisk(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return {};
  }
  return std::filesystem::absolute(path, error).lexically_normal().string();
}

// The real file `path` is read from; empty for a file in an archive or none.
std::string realFile(const std::string& path, PathKind kind) {
  if (kind == PathKind::DISK) {
    return onDisk(path);
  }
  const std::string real = FILEIO::realPath(path);
  if (!real.empty() || kind == PathKind::VIRTUAL) {
    return real;
  }
  // Found in the file system (an archive) means not looked for on disk.
  if (PhysFS::isInititalised() && PHYSFS_exists(path.c_str()) != 0) {
    return {};
  }
  return onDisk(path);
}

// The watch on `folder`, added when it has none; -1 when it cannot be watched.
int folderWatch(State& s, const std::string& folder) {
  const auto known = s.folder_watches.find(folder);
  if (known != s.folder_watches.end()) {
    return known->second;
  }
  ++s.system_calls;
  const int wd = notifyOn(s.fd, folder.c_str(), EVENTS);
  if (wd < 0) {
    DebugPrinter() << "KIVO HOTRELOAD error: watch: cannot watch " << printable(folder) << ": "
                   << std::strerror(errno) << std::endl;
    return -1;
  }
  s.folder_watches[folder] = wd;
  s.folders[wd] = folder;
  return wd;
}

void addChanged(std::vector<std::string>& changed, const std::string& file) {
  for (const std::string& seen : changed) {
    if (seen == file) {
      return;
    }
  }
  changed.push_back(file);
}

// The watched files named by the events waiting, each once, in order.
std::vector<std::string> changedFiles(State& s) {
  std::vector<std::string> changed;
  for (;;) {
    ++s.system_calls;
    const ssize_t got = read(s.fd, s.events, sizeof s.events);
    if (got <= 0) {
      return changed; // EAGAIN: nothing more waits
    }
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(s.events + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) != 0) {
        // Events were lost: every file may have changed.
        for (const auto& file : s.files) {
          addChanged(changed, file.first);
        }
        continue;
      }
      const auto folder = s.folders.find(event->wd);
      if (folder == s.folders.end()) {
        continue;
      }
      if ((event->mask & IN_IGNORED) != 0) {
        // The folder went (or was unmounted): a file loaded there later
        // watches it anew.
        s.folder_watches.erase(folder->second);
        s.folders.erase(folder);
        continue;
      }
      if (event->len == 0) {
        continue;
      }
      const std::string file = folder->second + "/" + event->name;
      if (s.files.count(file) != 0) {
        addChanged(changed, file);
      }
    }
  }
}
} // namespace

bool enable(bool on) {
  State& s = state();
  if (on == s.on) {
    return true;
  }
  if (!on) {
    stopWatching(s);
    return true;
  }
  return startWatching(s);
}

bool enabled() {
  return state().on;
}

int poll() {
  State& s = state();
  if (!s.on) {
    return 0;
  }
  int reloaded = 0;
  for (const std::string& file : changedFiles(s)) {
    // A copy: a reload may watch or unwatch.
    const std::vector<Watcher> watchers = s.files[file];
    for (const Watcher& watcher : watchers) {
      const auto still = s.owners.find(watcher.owner);
      if (still == s.owners.end() || still->second != file) {
        continue;
      }
      if (watcher.reload(watcher.path)) {
        ++reloaded;
        DebugPrinter() << "KIVO HOTRELOAD info: poll: reloaded " << printable(watcher.path)
                       << std::endl;
      }
    }
  }
  return reloaded;
}

void watch(const void* owner, const std::string& path, PathKind kind, Reload reload) {
  State& s = state();
  if (!s.on) {
    return;
  }
  unwatch(owner);
  const std::string real = realFile(path, kind);
  if (real.empty()) {
    return;
  }
  const std::filesystem::path file(real);
  if (folderWatch(s, file.parent_path().string()) < 0) {
    return;
  }
  s.files[real].push_back(Watcher{owner, path, std::move(reload)});
  s.owners[owner] = real;
}

void unwatch(const void* owner) {
  State& s = state();
  const auto found = s.owners.find(owner);
  if (found == s.owners.end()) {
    return;
  }
  const auto file = s.files.find(found->second);
  if (file != s.files.end()) {
    std::vector<Watcher>& watchers = file->second;
    for (auto it = watchers.begin(); it != watchers.end(); ++it) {
      if (it->owner == owner) {
        watchers.erase(it);
        break;
      }
    }
    if (watchers.empty()) {
      s.files.erase(file);
    }
  }
  s.owners.erase(found);
}

bool watching(const void* owner) {
  return state().owners.count(owner) != 0;
}

size_t systemCalls() {
  return state().system_calls;
}

size_t watchedFolders() {
  return state().folders.size();
}

size_t watchedFiles() {
  return state().files.size();
}

} // namespace KIVO::HOTRELOAD
