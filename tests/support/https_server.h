// An HTTPS server on 127.0.0.1 with a self-signed certificate made for the test (openssl), which
// answers every request with a small page titled "Secure page". It runs Python's own HTTP server
// in a process of its own, ended with the object.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <glib.h>

#include "tests/support/temp_folder.h"

namespace pelterra::test_support {

// Construction goes in strict order: make the key and certificate, start the Python process with
// them, then read its port. The child belongs to the object and is ended in the destructor body,
// before the members, folder_ among them, are destroyed.
class HttpsServer {
 public:
  // `subject`: the certificate's subject, as openssl takes it ("/CN=127.0.0.1/O=Test").
  explicit HttpsServer(const std::string& subject) {
    const std::string key = (folder_.path() / "key.pem").string();
    const std::string certificate = (folder_.path() / "certificate.pem").string();
    // -nodes leaves the key without a passphrase, so Python can load it unattended. The address is
    // also given as a subjectAltName, where clients look for an IP address. The subject stands
    // between single quotes in a shell command, so it must not contain one.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 "
                             "-addext subjectAltName=IP:127.0.0.1 -subj '" +
                             subject + "' -keyout '" + key + "' -out '" + certificate +
                             "' 2>/dev/null";
    if (std::system(make.c_str()) != 0) throw std::runtime_error("openssl made no certificate");
    const gchar* argv[] = {"python3", "-c", kScript, certificate.c_str(), key.c_str(), nullptr};
    gint output = -1;
    GError* error = nullptr;
    // Only the child's standard output is piped, to carry the port. G_SPAWN_DO_NOT_REAP_CHILD
    // leaves the exit status for the waitpid in the destructor.
    if (!g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(argv), nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH |
                                                           G_SPAWN_DO_NOT_REAP_CHILD),
                                  nullptr, nullptr, &pid_, nullptr, &output, nullptr, &error)) {
      const std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error("the HTTPS server did not start: " + message);
    }
    FILE* from_server = fdopen(output, "r");
    // Blocks until the script prints its port, which it does once its socket is listening, so
    // origin() can be used as soon as the constructor returns. If the child exits early, the read
    // meets the end of the pipe and this throws.
    if (!from_server || std::fscanf(from_server, "%d", &port_) != 1) {
      throw std::runtime_error("the HTTPS server told no port");
    }
    std::fclose(from_server);
  }
  ~HttpsServer() {
    kill(pid_, SIGTERM);
    // Waits for the child to be gone, so that no zombie remains and nothing is still using the
    // folder's files.
    waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
  }
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // "https://127.0.0.1:PORT"
  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  // Port 0 lets the system choose a free port. The arguments are the certificate, then the key, in
  // the order of `argv` above. The socket is wrapped in TLS before the port is printed, and the
  // port must stay the first thing on standard output, since the constructor parses it as a
  // number.
  static constexpr char kScript[] = R"(
import http.server, ssl, sys
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"<html><head><title>Secure page</title></head><body>secure</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *arguments):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

  TempFolder folder_;
  GPid pid_ = 0;
  int port_ = 0;
};

}  // namespace pelterra::test_support
