#include "campaign/site_check.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <deque>

#include "base/glib_ptr.h"
#include "base/translation.h"
#include "sites/web_address.h"

namespace pelterra::campaign {
namespace {

constexpr char kUserAgent[] = "Pelterra (checking that a directory site is there)";

// Why a request got no answer, in the user's words: in English as the record keeps them
// (site_state.h), or the system's own message.
std::string Unreachable(const GError* error) {
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return kNoAnswerInTime;
  }
  if (error->domain == G_RESOLVER_ERROR) return kNoSiteOfThisName;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) {
    return kConnectionRefused;
  }
  if (error->domain == G_TLS_ERROR) return Compose(kSecureConnectionFailed, {error->message});
  return error->message;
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
  struct Request {
    Impl* impl;
    std::string address;
    GObjectPtr<SoupMessage> message;
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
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
  std::deque<std::unique_ptr<Request>> in_flight;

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
    auto request = std::make_unique<Request>();
    request->impl = this;
    request->address = address;
    request->message.reset(message);
    Request* started = request.get();
    in_flight.push_back(std::move(request));
    // The time limit covers the whole of a site's check, connection and redirects included.
    started->time_limit = g_timeout_add(
        static_cast<guint>(options.time_limit.count()),
        [](gpointer data) {
          auto* request = static_cast<Request*>(data);
          request->time_limit = 0;
          g_cancellable_cancel(request->cancellable.get());
          return G_SOURCE_REMOVE;
        },
        started);
    soup_session_send_async(session.get(), message, G_PRIORITY_DEFAULT, started->cancellable.get(),
                            &Impl::OnSent, started);
  }

  static void OnSent(GObject* source, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<Request*>(data);
    GError* error = nullptr;
    GInputStream* body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (body != nullptr) {
      // Only the answer's status counts: the body is not read.
      g_input_stream_close_async(body, G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
      g_object_unref(body);
    }
    Impl* impl = request->impl;
    if (impl == nullptr) {  // stopped meanwhile
      if (error) g_error_free(error);
      delete request;
      return;
    }
    CheckResult outcome;
    if (error && IsNoNetwork(error)) {
      g_error_free(error);
      impl->FinishWithoutNetwork(request);
      return;
    }
    if (g_error_matches(error, G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE)) {
      outcome = {request->address, CheckOutcome::kCertificateNotTrusted, ""};
      g_error_free(error);
    } else if (error) {
      outcome = {request->address, CheckOutcome::kUnreachable, Unreachable(error)};
      g_error_free(error);
    } else {
      const GCharPtr final_address(g_uri_to_string(soup_message_get_uri(request->message.get())));
      outcome = OutcomeOf(request->address, soup_message_get_status(request->message.get()),
                          final_address.get());
    }
    impl->Finish(request, outcome);
  }

  void Forget(Request* request) {
    if (request->time_limit) g_source_remove(request->time_limit);
    for (auto it = in_flight.begin(); it != in_flight.end(); ++it) {
      if (it->get() == request) {
        in_flight.erase(it);
        break;
      }
    }
  }

  void Finish(Request* request, const CheckResult& outcome) {
    Forget(request);
    ++answered;
    Report(outcome);
    StartMore();
  }

  // The site is not found dead for want of a network. When no site has answered and a whole
  // round of requests failed that way, the computer is offline: the run ends.
  void FinishWithoutNetwork(Request* request) {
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
    // A request under way answers later: it finds its checker gone and only goes.
    for (auto& request : in_flight) {
      if (request->time_limit) g_source_remove(request->time_limit);
      request->time_limit = 0;
      request->impl = nullptr;
      g_cancellable_cancel(request->cancellable.get());
      request.release();
    }
    in_flight.clear();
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
