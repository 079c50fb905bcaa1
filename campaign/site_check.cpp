#include "campaign/site_check.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <memory>

#include "base/cancellation.h"
#include "base/failure.h"
#include "base/glib_ptr.h"
#include "base/translation.h"
#include "sites/web_address.h"

namespace pelterra::campaign {
namespace {

constexpr char kUserAgent[] = "Pelterra (checking that a directory site is there)";

// Why a request got no answer, in English as the record keeps it (base/failure.h, site_state.h).
// A request given up is one that its time limit ended.
std::string Unreachable(const GError* error) {
  const Failure failure = FailureOf(error);
  if (failure == Failure::kCancelled) return FailureWords(Failure::kTimedOut);
  if (failure == Failure::kInsecure) return Compose(kSecureConnectionFailed, {error->message});
  return FailureWords(error);
}

// Whether a request failed for want of a network rather than for anything of the site's: no name
// server could be asked, or no route leads anywhere.
bool IsNoNetwork(const GError* error) {
  return g_error_matches(error, G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE);
}

// Whether `address` is of this computer (a loopback address, "localhost", a file), which needs no
// network to be checked.
bool IsOfThisComputer(const std::string& address) {
  const std::string host = sites::HostOf(address);
  if (host.empty()) return true;
  if (g_ascii_strcasecmp(host.c_str(), "localhost") == 0) return true;
  std::string bare = host;
  if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']') {
    bare = bare.substr(1, bare.size() - 2);
  }
  const GObjectPtr<GInetAddress> ip(g_inet_address_new_from_string(bare.c_str()));
  return ip && g_inet_address_get_is_loopback(ip.get());
}

bool NetworkAvailable() {
  return g_network_monitor_get_network_available(g_network_monitor_get_default());
}

}  // namespace

CheckResult OutcomeOf(const std::string& address, unsigned status,
                      const std::string& final_address) {
  CheckResult result{address, CheckOutcome::kReachable, std::to_string(status)};
  if (status == 404 || status == 410) {
    result.outcome = CheckOutcome::kGone;
  } else if (status >= 500 && status < 600) {
    result.outcome = CheckOutcome::kServerError;
  } else if (sites::SiteOf(final_address) != sites::SiteOf(address)) {
    result.outcome = CheckOutcome::kMoved;
    result.detail = final_address;
  }
  return result;
}

struct SiteChecker::Impl {
  // One site's check, under way. Its time limit cancels it alone; stopping the checker cancels it
  // with every other.
  struct Request {
    std::string address;
    GObjectPtr<SoupMessage> message;
    Cancellation cancellation;
    guint time_limit = 0;
  };

  std::vector<std::string> addresses;
  CheckOptions options;
  std::function<void(const CheckResult&)> checked;
  std::function<void(CheckEnd)> finished;
  GObjectPtr<SoupSession> session;
  std::size_t next = 0;
  std::size_t done = 0;
  // Sites that answered, or failed for a reason of their own; and those that failed for want of
  // a network.
  std::size_t answered = 0;
  std::size_t without_network = 0;
  bool running = false;
  gulong network_changed = 0;
  std::vector<std::shared_ptr<Request>> in_flight;
  // The checks of this run, cancelled when it stops or the checker goes.
  OwnedCancellation run;

  // Every site beyond this computer needs the network.
  bool NeedsNetwork() const {
    return std::any_of(addresses.begin() + static_cast<std::ptrdiff_t>(next), addresses.end(),
                       [](const std::string& address) { return !IsOfThisComputer(address); });
  }

  void StartMore() {
    while (running && in_flight.size() < options.at_once && next < addresses.size()) {
      StartOne(addresses[next++]);
    }
    if (running && in_flight.empty() && next == addresses.size()) End(CheckEnd::kAllChecked);
  }

  void End(CheckEnd end) {
    if (!running) return;
    Stop();
    if (finished) finished(end);
  }

  static void OnNetworkChanged(GNetworkMonitor*, gboolean available, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    if (!available && impl->NeedsNetwork()) impl->End(CheckEnd::kOffline);
  }

  void StartOne(const std::string& address) {
    SoupMessage* message =
        sites::IsNavigableAddress(address) ? soup_message_new("GET", address.c_str()) : nullptr;
    if (message == nullptr) {
      Report({address, CheckOutcome::kUnreachable, kNotAWebAddress});
      return;
    }
    auto request = std::make_shared<Request>();
    request->address = address;
    request->message.reset(message);
    request->cancellation = run.get().Child();
    in_flight.push_back(request);
    // The time limit covers the whole of a site's check, connection and redirects included.
    request->time_limit = g_timeout_add(
        static_cast<guint>(options.time_limit.count()),
        [](gpointer data) {
          auto* timed_out = static_cast<Request*>(data);
          timed_out->time_limit = 0;
          timed_out->cancellation.Cancel();
          return G_SOURCE_REMOVE;
        },
        request.get());
    // The answer comes back while the run goes on; a request that its time limit cancelled
    // answers too, as no answer in time.
    const auto [callback, data] =
        AsyncAnswer(run.get(), [this, request](GObject* source, GAsyncResult* result) {
          Answered(*request, source, result);
        });
    soup_session_send_async(session.get(), message, G_PRIORITY_DEFAULT,
                            request->cancellation.gio(), callback, data);
  }

  void Answered(Request& request, GObject* source, GAsyncResult* result) {
    GError* error = nullptr;
    GInputStream* body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (body != nullptr) {
      // Only the answer's status counts: the body is not read.
      g_input_stream_close_async(body, G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
      g_object_unref(body);
    }
    const GErrorPtr failed(error);
    if (error && IsNoNetwork(error)) {
      FinishWithoutNetwork(request);
      return;
    }
    CheckResult outcome;
    if (g_error_matches(error, G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE)) {
      outcome = {request.address, CheckOutcome::kCertificateNotTrusted, ""};
    } else if (error) {
      outcome = {request.address, CheckOutcome::kUnreachable, Unreachable(error)};
    } else {
      const GCharPtr final_address(g_uri_to_string(soup_message_get_uri(request.message.get())));
      outcome = OutcomeOf(request.address, soup_message_get_status(request.message.get()),
                          final_address.get());
    }
    Finish(request, outcome);
  }

  void Forget(Request& request) {
    if (request.time_limit) g_source_remove(request.time_limit);
    request.time_limit = 0;
    std::erase_if(in_flight, [&](const auto& under_way) { return under_way.get() == &request; });
  }

  void Finish(Request& request, const CheckResult& outcome) {
    Forget(request);
    ++answered;
    Report(outcome);
    StartMore();
  }

  // The site is not found dead for want of a network. When no site has answered and a whole
  // round of requests failed that way, the computer is offline: the run ends.
  void FinishWithoutNetwork(Request& request) {
    Forget(request);
    ++done;
    ++without_network;
    if (answered == 0 && without_network >= std::min(options.at_once, addresses.size())) {
      End(CheckEnd::kOffline);
      return;
    }
    StartMore();
  }

  void Report(const CheckResult& outcome) {
    ++done;
    if (checked) checked(outcome);
  }

  void Stop() {
    if (!running) return;
    running = false;
    if (network_changed != 0) {
      g_signal_handler_disconnect(g_network_monitor_get_default(), network_changed);
      network_changed = 0;
    }
    // The requests under way answer later, unseen.
    for (const auto& request : in_flight) {
      if (request->time_limit) g_source_remove(request->time_limit);
      request->time_limit = 0;
    }
    in_flight.clear();
    run.Renew();
  }
};

SiteChecker::SiteChecker(std::vector<std::string> addresses, CheckOptions options,
                         std::function<void(const CheckResult&)> checked,
                         std::function<void(CheckEnd end)> finished)
    : impl_(std::make_unique<Impl>()) {
  impl_->addresses = std::move(addresses);
  impl_->options = options;
  impl_->checked = std::move(checked);
  impl_->finished = std::move(finished);
  // No cookie jar and no credentials: a session of its own, apart from the browser's.
  impl_->session.reset(soup_session_new_with_options(
      "max-conns", static_cast<int>(options.at_once), "max-conns-per-host",
      static_cast<int>(options.at_once), "user-agent", kUserAgent, nullptr));
}

SiteChecker::~SiteChecker() { impl_->Stop(); }

void SiteChecker::Start() {
  if (impl_->running) return;
  impl_->running = true;
  if (!NetworkAvailable() && impl_->NeedsNetwork()) {
    impl_->End(CheckEnd::kOffline);
    return;
  }
  impl_->network_changed =
      g_signal_connect(g_network_monitor_get_default(), "network-changed",
                       G_CALLBACK(Impl::OnNetworkChanged), impl_.get());
  impl_->StartMore();
}

void SiteChecker::Stop() { impl_->End(CheckEnd::kStopped); }

std::size_t SiteChecker::total() const { return impl_->addresses.size(); }
std::size_t SiteChecker::done() const { return impl_->done; }
bool SiteChecker::running() const { return impl_->running; }

}  // namespace pelterra::campaign
