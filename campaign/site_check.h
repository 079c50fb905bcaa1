// Check Sites: asks every address of the list, in the background, whether its site is still there,
// with libsoup, WebKit's own HTTP library. No cookies or credentials are sent, redirects are
// followed, each site has a time limit, and at most a fixed number of requests run at once. The
// window's main loop runs the requests; nothing waits on them.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "campaign/site_state.h"

namespace pelterra::campaign {

struct CheckResult {
  std::string address;
  CheckOutcome outcome = CheckOutcome::kNotChecked;
  std::string detail;  // the status, the new address, or why the site could not be reached
};

// How a run of checks ended.
enum class CheckEnd {
  kAllChecked,
  kStopped,  // the user stopped it
  // The computer has no network (GLib's network monitor says so, or every lookup so far failed
  // for want of one): nothing more is checked, and no site is found dead for it.
  kOffline,
};

struct CheckOptions {
  std::chrono::milliseconds time_limit = std::chrono::seconds(15);  // for each site, all in all
  std::size_t at_once = 20;                                         // requests at the same time
};

class SiteChecker {
 public:
  // Checks `addresses` (each once) with the main loop of the thread that calls Start(): `checked`
  // gets each result as it comes, `finished` is called once when all are checked, the checks
  // were stopped, or the computer turned out to have no network. A site that could not be
  // reached for want of a network gets no result. Neither is called after the checker is gone.
  SiteChecker(std::vector<std::string> addresses, CheckOptions options,
              std::function<void(const CheckResult&)> checked,
              std::function<void(CheckEnd end)> finished);
  ~SiteChecker();
  SiteChecker(const SiteChecker&) = delete;
  SiteChecker& operator=(const SiteChecker&) = delete;

  void Start();
  // Gives up every check under way and those not started; `finished` is called at once.
  void Stop();

  std::size_t total() const;
  std::size_t done() const;
  bool running() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The outcome of a check that ended with `status` at `final_address`, for a check that began at
// `address`: gone for 404 and 410, a server error for 5xx, moved when the final address is of
// another site, reachable otherwise.
CheckResult OutcomeOf(const std::string& address, unsigned status, const std::string& final_address);

}  // namespace pelterra::campaign
