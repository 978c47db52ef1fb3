// Linux backend of instance_marker.h: only the flock marker under /run; the guard is portable.
// The marker is an exclusive flock on a file in /run/kestrival, named by the SHA-256 of the
// marker's name so that any byte sequence names one. The directory is root's and closed to
// everyone else, so no other user can open, let alone lock, a marker; /run is one file
// system for every network namespace; and the kernel drops the lock with the last
// descriptor, also when the process is killed (the empty file stays, unlocked).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "app/instance_marker.h"
#include "base/bytes_ops.h"
#include "codec/hash_calls.h"
#include "codec/hex_digest.h"

namespace {

constexpr char kMarkerDirectory[] = "/run/kestrival";
constexpr int kSha256Length = 32;

// Closes a descriptor at the end of a scope, unless it is handed on.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The marker directory, made first when asked; -1 when it cannot be opened or is not one
// of this process's user that no one else may write (anyone who could write it could hold
// any marker).
int OpenDirectory(bool make) {
  if (make && mkdir(kMarkerDirectory, 0700) != 0 && errno != EEXIST) return -1;
  Descriptor directory(open(kMarkerDirectory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (directory.get() < 0 || fstat(directory.get(), &status) != 0 || status.st_uid != geteuid() ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return -1;
  }
  return directory.Release();
}

std::string FileName(const Text& name) {
  return HashHex(TextToBytes(name), kHashSha256, kSha256Length).str();
}

}  // namespace

bool MarkerHeld(const Text& name) {
  Descriptor directory(OpenDirectory(false));
  std::string file = FileName(name);
  if (directory.get() < 0 || file.empty()) return false;
  Descriptor marker(openat(directory.get(), file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (marker.get() < 0) return false;
  // A shared lock is refused only while a copy holds the exclusive one.
  if (flock(marker.get(), LOCK_SH | LOCK_NB) == 0) return false;
  return errno == EWOULDBLOCK;
}

MarkerCreation CreateMarker(const Text& name) {
  Descriptor directory(OpenDirectory(true));
  std::string file = FileName(name);
  if (directory.get() < 0 || file.empty()) return MarkerCreation::kFailed;
  // Not inherited by programs this one starts, so the lock ends with this process.
  Descriptor marker(
      openat(directory.get(), file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (marker.get() < 0) return MarkerCreation::kFailed;
  if (flock(marker.get(), LOCK_EX | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? MarkerCreation::kAlreadyHeld : MarkerCreation::kFailed;
  marker.Release();  // held for the life of the process
  return MarkerCreation::kCreated;
}
