"""Web pages for the end-to-end tests, served from 127.0.0.1 on a free port.

/form.html is a directory site's submission form; /slow-file a download that never ends. Its own script reports the form's values to
/report whenever a field announces a change (a `change` event, which Pelterra sends after it has
written a value) and, besides, whenever a poll finds the values changed. Each load of the form
carries a number of its own, so reports can be told apart by the load that sent them.
"""

import json
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FORM_PAGE = """<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Add your affiliate program</title>
<style>
  body { font-family: sans-serif; margin: 0; color: #222; }
  header { background: #2d6a4f; color: white; padding: 10px 20px; }
  form { padding: 0 20px 20px; }
  label { display: block; margin: 6px 0; font-size: 90%; }
  label > input, label > select, label > textarea { display: block; width: 26em; }
</style>
</head>
<body>
<header><h1>Add your affiliate program</h1>
<p>List your program in our directory. Fields marked * are required.</p></header>
<form id="listing" method="post" action="/submit">
  <label>Program name * <input type="text" name="site_name"></label>
  <label>Program URL * <input type="text" name="url"></label>
  <label>Your e-mail * <input type="text" name="email"></label>
  <label>Contact name <input type="text" name="contact_name"></label>
  <label>Company <input type="text" name="company"></label>
  <label>Password * <input type="password" name="password"></label>
  <label>Confirm password * <input type="password" name="confirm_password"></label>
  <label>Keywords <input type="text" name="keywords"></label>
  <label>Country <select name="country">
    <option value="" selected>Choose a country</option>
    <option>Germany</option><option>United Kingdom</option><option>United States</option>
  </select></label>
  <label>Description <textarea name="description" rows="3"></textarea></label>
  <label>How did you find us? <input type="text" name="referrer" value="search engine"></label>
  <input type="submit" value="Submit listing">
</form>
<script>
const load = LOAD_NUMBER;
const form = document.getElementById('listing');
let lastSent = null;
let sent = 0;
function report(kind) {
  const values = {};
  for (const field of form.elements) {
    if (field.name) values[field.name] = field.value;
  }
  const text = JSON.stringify(values);
  if (kind === 'poll' && text === lastSent) return;
  lastSent = text;
  fetch('/report', {method: 'POST', headers: {'Content-Type': 'application/json'},
                    body: JSON.stringify({load: load, seq: ++sent, kind: kind, values: values})});
}
form.addEventListener('change', () => report('change'));
setInterval(() => report('poll'), 250);
report('load');
</script>
</body>
</html>
"""

SECOND_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Another directory</title></head>
<body><h1>Another directory</h1><p>Submissions are closed this month.</p></body></html>
"""


class TestPages:
    """The server and what it has seen: the paths requested and the form's reports."""

    def __init__(self):
        self._lock = threading.Lock()
        self._requests = []
        self._reports = []
        self._form_loads = 0
        self._stopped = threading.Event()
        pages = self

        class Handler(BaseHTTPRequestHandler):
            def do_GET(self):
                path = self.path.split("?", 1)[0]
                if path == "/form.html":
                    with pages._lock:
                        pages._form_loads += 1
                        number = pages._form_loads
                        pages._requests.append(path)
                    self._send(FORM_PAGE.replace("LOAD_NUMBER", str(number)))
                elif path == "/second.html":
                    with pages._lock:
                        pages._requests.append(path)
                    self._send(SECOND_PAGE)
                elif path == "/slow-file":
                    self._send_slowly()
                else:
                    self.send_error(404)

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length)
                if self.path == "/report":
                    with pages._lock:
                        pages._reports.append(json.loads(body))
                self.send_response(204)
                self.end_headers()

            def _send(self, text):
                data = text.encode("utf-8")
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Cache-Control", "no-store")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def _send_slowly(self):
                """A file to download that sends its first bytes, then nothing until the server
                ends: a download under way for as long as a test needs."""
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Disposition", 'attachment; filename="slow.bin"')
                self.send_header("Content-Length", str(10 * 1024 * 1024))
                self.end_headers()
                self.wfile.write(b"x" * 65536)
                self.wfile.flush()
                pages._stopped.wait()

            def log_message(self, *args):
                pass

        self._server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stopped.set()
        self._server.shutdown()
        self._server.server_close()

    def url(self, path):
        return f"http://127.0.0.1:{self._server.server_address[1]}{path}"

    def requests(self):
        with self._lock:
            return list(self._requests)

    def form_loads(self):
        with self._lock:
            return self._form_loads

    def reports(self, load):
        """The reports that load number `load` of the form sent, in the order it sent them."""
        with self._lock:
            reports = [report for report in self._reports if report["load"] == load]
        return sorted(reports, key=lambda report: report["seq"])
