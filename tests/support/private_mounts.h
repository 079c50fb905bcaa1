// Folders as the system can make them, even for root, which writes anywhere else: read-only, or
// full. Each is made in a mount namespace of a child process of the test's, which runs a part of
// the test there and ends with it; the test's own files outside are left as they were.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace pelterra::test_support {

// Runs `part` in a child process with a mount namespace of its own, after `prepare` (given the
// child's mounts to change) succeeded. The child's test failures fail the test. False, and
// nothing run, when this system makes no mount namespace (no privilege): the caller skips.
inline bool RunInOwnMounts(const std::function<bool()>& prepare, const std::function<void()>& part) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !prepare()) {
      _exit(77);
    }
    part();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    ADD_FAILURE() << "the child process of the test did not end by itself";
    return true;
  }
  if (WEXITSTATUS(status) == 77) return false;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a check in the child process failed; see above";
  return true;
}

// Makes `folder` read-only in the calling process's mount namespace.
inline bool MountReadOnly(const std::filesystem::path& folder) {
  return mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Puts an empty file system of `bytes` over `folder`, which the test can fill.
inline bool MountSmallDisk(const std::filesystem::path& folder, std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

}  // namespace pelterra::test_support
