"""Behaviour tests for the demo portal, run against a real server process.

    /usr/bin/python3 -m unittest portal/test_demo_portal.py -v
"""

import base64
import html.parser
import http.client
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "demo_portal.py")


def start_portal(tmpdir, *extra):
    port_file = os.path.join(tmpdir, "port")
    proc = subprocess.Popen(
        [sys.executable, SERVER, "--port", "0", "--port-file", port_file, "--quiet", *extra],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if os.path.exists(port_file):
            with open(port_file) as f:
                text = f.read()
            if text.endswith("\n"):
                return proc, int(text)
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    proc.wait(5)
    raise RuntimeError("portal did not start: %s" % proc.stderr.read().decode(errors="replace"))


class ElementIndex(html.parser.HTMLParser):
    """Elements by id, remembering which form each element sits in."""

    def __init__(self, text):
        super().__init__()
        self.by_id, self.forms, self._form = {}, {}, None
        self.title = ""
        self._in_title = False
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "form":
            self._form = {"attrs": attrs, "fields": {}}
            self.forms[attrs.get("id")] = self._form
        if tag == "input" and self._form is not None and attrs.get("type") == "hidden":
            self._form["fields"][attrs["name"]] = attrs.get("value", "")
        if tag == "title":
            self._in_title = True
        if "id" in attrs:
            self.by_id[attrs["id"]] = dict(attrs, _tag=tag)

    def handle_endtag(self, tag):
        if tag == "form":
            self._form = None
        if tag == "title":
            self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data


class PortalTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.log_path = os.path.join(cls.tmp.name, "requests.jsonl")
        cls.proc, cls.port = start_portal(cls.tmp.name, "--log", cls.log_path)
        cls.base = "http://127.0.0.1:%d" % cls.port

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        try:
            cls.proc.wait(10)
        except subprocess.TimeoutExpired:
            cls.proc.kill()
            cls.proc.wait(5)
        cls.proc.stderr.close()
        cls.tmp.cleanup()

    def setUp(self):
        self.request("POST", "/__reset")

    def request(self, method, path, body=None, headers=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            if isinstance(body, str):
                body = body.encode("utf-8")
            conn.request(method, path, body=body, headers=headers or {})
            resp = conn.getresponse()
            return resp.status, resp.headers, resp.read()
        finally:
            conn.close()

    def get_page(self, path, **kw):
        status, headers, body = self.request("GET", path, **kw)
        self.assertEqual(status, 200, path)
        self.assertIn("charset=utf-8", headers["Content-Type"])
        return body.decode("utf-8")

    def logged(self, since=0):
        status, _, body = self.request("GET", "/__requests?since=%d" % since)
        self.assertEqual(status, 200)
        return json.loads(body)

    def login(self, name, ch="0"):
        form = "username=%s&password=pw&ch=%s" % (name, ch)
        return self.request("POST", "/login?ch=%s" % ch, form,
                            {"Content-Type": "application/x-www-form-urlencoded"})

    # -- login and server list ----------------------------------------------

    def test_login_sets_session_cookie_and_redirect_keeps_channel(self):
        for ch in ("0", "1", "17", "5"):
            with self.subTest(ch=ch):
                status, headers, _ = self.login("Ann", ch)
                self.assertEqual(status, 303)
                self.assertEqual(headers["Location"], "/servers?ch=%s" % ch)
                cookie = headers["Set-Cookie"]
                self.assertRegex(cookie, r"^zsession=[0-9a-f]{16,}; ")
                self.assertIn("Path=/", cookie)
                self.assertIn("HttpOnly", cookie)
                page = self.get_page(headers["Location"],
                                     headers={"Cookie": cookie.split(";")[0]})
                self.assertIn('id="player">Ann<', page)

    def test_login_rejects_empty_name_and_accepts_extra_query_keys(self):
        status, headers, _ = self.login("", "0")
        self.assertEqual(status, 400)
        self.assertIsNone(headers["Set-Cookie"])
        page = self.get_page("/login?ch=17&foo=bar&mac=00-1A-2B-3C-4D-5E")
        self.assertIn('id="login-button"', page)
        self.assertIn('name="ch" value="17"', page)
        self.assertIn("Log in", self.get_page("/"))

    def test_servers_page_offers_every_start_mechanism_in_the_channel_form(self):
        b = self.base
        cases = [
            # ch, game-start address for server 2, openmode address
            ("0", "client://loadgame|%s/game?server=2&ch=0" % b,
             "%s/game?server=2&ch=0&openmode=1" % b),
            ("8", "client://loadgame|%s/game?server=2&ch=8" % b,
             "%s/game?server=2&ch=8&openmode=1" % b),
            ("1", "%s/zarvok/game?server=2&ch=1" % b, None),
            ("17", "%s/game?server=2&ch=17&client=pc" % b, None),
        ]
        for ch, start, openmode in cases:
            with self.subTest(ch=ch):
                page = ElementIndex(self.get_page("/servers?ch=%s" % ch))
                ids = page.by_id
                self.assertEqual(ids["start-link-2"]["_tag"], "a")
                self.assertEqual(ids["start-link-2"]["href"], start)
                # A new window is not the launcher's browser: no start opens one.
                self.assertNotIn("start-open-2", ids)
                self.assertEqual(ids["start-frame-2"]["data-src"], start)
                get_form = page.forms["form-get-2"]
                self.assertEqual(get_form["attrs"]["method"], "get")
                self.assertEqual(get_form["attrs"]["action"], start)
                # Submitting replaces the action's query with the fields.
                query = start.partition("?")[2]
                self.assertEqual("&".join("%s=%s" % kv for kv in get_form["fields"].items()),
                                 query)
                post_form = page.forms["form-post-2"]
                self.assertEqual(post_form["attrs"]["method"], "post")
                self.assertEqual(post_form["attrs"]["action"], start)
                self.assertEqual(post_form["fields"], {"server": "2", "token": "abc123"})
                for mech in ("get", "post"):
                    self.assertEqual(ids["start-%s-2" % mech]["type"], "submit")
                if openmode:
                    self.assertEqual(ids["start-openmode-2"]["href"], openmode)
                else:
                    self.assertNotIn("start-openmode-2", ids)
                if ch in ("1", "17"):
                    self.assertNotIn("client://", str(ids))
                for n in (1, 3, 4):
                    self.assertIn("start-link-%d" % n, ids)

    def test_login_addresses_carry_no_game_start_marker(self):
        # The launcher would take these for a game start if they did.
        for ch, marker in (("1", "zarvok"), ("17", "client=pc")):
            with self.subTest(ch=ch):
                page = ElementIndex(self.get_page("/login?ch=%s" % ch))
                self.assertNotIn(marker, page.forms["login-form"]["attrs"]["action"].lower())
                _, headers, _ = self.login("Ann", ch)
                self.assertNotIn(marker, headers["Location"].lower())

    # -- game page ------------------------------------------------------------

    def test_game_page_names_server_and_logs_method_and_body(self):
        form = {"Content-Type": "application/x-www-form-urlencoded"}
        cases = [
            ("GET", "/game?server=2&ch=0", None, "S2 灰烬", "GET"),
            ("GET", "/game?server=3&ch=0&openmode=1", None, "S3 霜语", "GET"),
            ("POST", "/zarvok/game?ch=1", "server=4&token=abc123", "S4 星陨", "POST"),
            ("POST", "/game?server=1&ch=17&client=pc", "server=2&token=abc123", "S2 灰烬", "POST"),
            ("GET", "/game?server=77", None, "S77", "GET"),
        ]
        for method, path, body, name, shown in cases:
            with self.subTest(path=path, method=method):
                self.request("POST", "/__reset")
                status, _, raw = self.request(method, path, body, form if body else None)
                self.assertEqual(status, 200)
                page = ElementIndex(raw.decode("utf-8"))
                self.assertEqual(page.title, "Zarvok — %s" % name)
                self.assertIn("<canvas", raw.decode())
                self.assertIn("/beacon?page=game&server=", raw.decode())
                [entry] = self.logged()
                self.assertEqual((entry["method"], entry["path"], entry["body"]),
                                 (method, path, body or ""))
        status, _, raw = self.request("POST", "/game", "server=2",
                                      {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertIn('id="method">POST<', raw.decode())

    # -- escaping ---------------------------------------------------------------

    def test_query_and_form_values_are_never_reflected_raw(self):
        evil = "%3Cscript%3Ealert(1)%3C%2Fscript%3E%22%27"
        for path in ("/login?ch=" + evil, "/servers?ch=" + evil,
                     "/official?x=" + evil, "/forum?" + evil + "=1",
                     "/game?server=" + evil + "&ch=" + evil):
            with self.subTest(path=path):
                page = self.get_page(path)
                self.assertNotIn("<script>alert", page)
        status, headers, _ = self.login("%3Cimg%20src%3Dx%3E", "0")
        page = self.get_page("/servers?ch=0", headers={"Cookie": headers["Set-Cookie"].split(";")[0]})
        self.assertIn("&lt;img src=x&gt;", page)
        self.assertNotIn("<img src=x>", page)

    # -- portal side pages ----------------------------------------------------

    def test_side_pages_echo_query_and_session_presence(self):
        _, headers, _ = self.login("Bo")
        session = headers["Set-Cookie"].split(";")[0]
        cases = [("/official", "Zarvok 官网"), ("/recharge", "快速充值"),
                 ("/service", "客服中心"), ("/forum", "论坛")]
        for path, title in cases:
            for cookie, expected in ((None, "no"), (session, "yes")):
                with self.subTest(path=path, cookie=bool(cookie)):
                    page = self.get_page(path + "?uid=7&from=launcher",
                                         headers={"Cookie": cookie} if cookie else {})
                    self.assertIn("<title>%s</title>" % title, page)
                    self.assertIn('id="query">uid=7&amp;from=launcher<', page)
                    self.assertIn('id="session">%s<' % expected, page)

    # -- request log -------------------------------------------------------------

    def test_request_log_records_details_supports_since_and_skips_helpers(self):
        self.request("GET", "/beacon?page=x", headers={
            "Referer": "http://127.0.0.1/r", "User-Agent": "ua-test",
            "Cookie": "a=1; zsession=ff"})
        self.request("POST", "/official?q=1", b"k=\xe9", {"Content-Type": "text/plain"})
        self.request("GET", "/__health")
        entries = self.logged()
        self.assertEqual([e["path"] for e in entries], ["/beacon?page=x", "/official?q=1"])
        first, second = entries
        self.assertEqual([e["index"] for e in entries], [0, 1])
        self.assertEqual(first["headers"]["Referer"], "http://127.0.0.1/r")
        self.assertEqual(first["headers"]["User-Agent"], "ua-test")
        self.assertEqual(first["cookies"], {"a": "1", "zsession": "ff"})
        self.assertIsInstance(first["time"], float)
        self.assertLess(abs(first["time"] - time.time()), 60)
        self.assertEqual((second["method"], second["body"]), ("POST", "k=\xe9"))
        self.assertEqual(second["headers"]["Content-Type"], "text/plain")
        self.assertEqual([e["path"] for e in self.logged(since=1)], ["/official?q=1"])
        self.assertEqual(self.logged(since=5), [])
        self.assertEqual(self.request("GET", "/__requests?since=-1")[0], 400)
        self.assertEqual(self.request("GET", "/__reset")[0], 405)

    def test_log_file_gets_one_json_line_per_request(self):
        marker = "/forum?marker=%d" % time.time_ns()
        self.request("GET", marker)
        self.request("POST", "/beacon?after=1", "x=1")
        with open(self.log_path, encoding="utf-8") as f:
            records = [json.loads(line) for line in f]
        paths = [r["path"] for r in records]
        at = paths.index(marker)
        self.assertEqual(paths[at + 1], "/beacon?after=1")
        self.assertEqual(records[at + 1]["body"], "x=1")
        self.assertFalse(any(p.startswith("/__") for p in paths))

    # -- scripted pages and reset ---------------------------------------------

    def register(self, payload):
        status, _, body = self.request("POST", "/__pages", json.dumps(payload),
                                       {"Content-Type": "application/json"})
        return status, json.loads(body)

    def test_scripted_pages_serve_text_and_raw_bytes_until_reset(self):
        raw = b"<title>\xff\xfe</title>"
        self.assertEqual(self.register({"path": "/t/x", "status": 201,
                                        "headers": {"Cache-Control": "max-age=3600",
                                                    "Set-Cookie": ["a=1", "b=2"]},
                                        "body": "héllo"})[0], 200)
        self.assertEqual(self.register({"path": "/t/raw", "body_b64":
                                        base64.b64encode(raw).decode(),
                                        "headers": {"Content-Type": "text/plain"}})[0], 200)
        for method in ("GET", "POST"):
            with self.subTest(method=method):
                status, headers, body = self.request(method, "/t/x?q=1")
                self.assertEqual((status, body), (201, "héllo".encode()))
                self.assertEqual(headers["Cache-Control"], "max-age=3600")
                self.assertEqual(headers.get_all("Set-Cookie"), ["a=1", "b=2"])
                self.assertEqual(headers["Content-Type"], "text/html; charset=utf-8")
        status, headers, body = self.request("GET", "/t/raw")
        self.assertEqual((status, body, headers["Content-Type"]), (200, raw, "text/plain"))
        self.assertEqual(len(self.logged()), 3)

        self.request("POST", "/__reset")
        self.assertEqual(self.logged(), [])
        self.assertEqual(self.request("GET", "/t/x")[0], 404)

    def test_scripted_page_payload_is_validated(self):
        bad = [
            {"body": "no path"},
            {"path": "no-slash"},
            {"path": "/__requests"},
            {"path": "/t/y", "status": "200"},
            {"path": "/t/y", "headers": {"X-Bad": "a\r\nInjected: 1"}},
            {"path": "/t/y", "body_b64": "***"},
            ["not", "an", "object"],
        ]
        for payload in bad:
            with self.subTest(payload=payload):
                status, reply = self.register(payload)
                self.assertEqual(status, 400)
                self.assertIn("error", reply)

    # -- fixtures -----------------------------------------------------------------

    def test_cacheable_script_is_cacheable_and_revalidates(self):
        status, headers, body = self.request("GET", "/t/cacheable.js")
        self.assertEqual(status, 200)
        self.assertIn("max-age=86400", headers["Cache-Control"])
        self.assertIn("window.cacheableLoaded=1", body.decode())
        etag = headers["ETag"]
        self.assertTrue(etag)
        status, headers, body = self.request("GET", "/t/cacheable.js",
                                             headers={"If-None-Match": etag})
        self.assertEqual((status, body), (304, b""))
        self.assertIn('src="/t/cacheable.js"', self.get_page("/t/cache-page"))

    def test_fixture_endpoints(self):
        status, headers, body = self.request("GET", "/t/setcookie")
        self.assertEqual(status, 200)
        self.assertEqual(headers["Set-Cookie"], "zkeep=1; Max-Age=86400; Path=/")

        status, headers, body = self.request("GET", "/t/bad-title")
        self.assertIn("charset=utf-8", headers["Content-Type"])
        title = re.search(rb"<title>(.*?)</title>", body).group(1)
        with self.assertRaises(UnicodeDecodeError):
            title.decode("utf-8")

        status, _, body = self.request("GET", "/beacon?x=1")
        self.assertEqual((status, body), (204, b""))
        status, _, body = self.request("GET", "/__health")
        self.assertEqual((status, body), (200, b"ok"))
        self.assertIn("/beacon?page=plain", self.get_page("/t/beacon-page"))
        events = self.get_page("/t/events")
        for ev in ("keydown", "keyup", "mousedown", "mouseup", "contextmenu"):
            self.assertIn("'%s'" % ev, events)
        self.assertEqual(self.request("GET", "/nope")[0], 404)

    def test_long_address_is_served_not_refused(self):
        self.assertIn("/t/long-target?pad=", self.get_page("/t/long-url"))
        path = "/t/long-target?pad=" + "x" * (1024 * 1024)
        page = self.get_page(path)
        self.assertIn('id="length">%d<' % len(path), page)
        self.assertEqual(len(self.logged()[-1]["path"]), len(path))


class ShutdownTest(unittest.TestCase):
    def test_stops_cleanly_on_signal(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig.name), tempfile.TemporaryDirectory() as tmp:
                proc, port = start_portal(tmp)
                conn = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
                conn.request("GET", "/__health")
                self.assertEqual(conn.getresponse().read(), b"ok")
                proc.send_signal(sig)
                try:
                    self.assertEqual(proc.wait(10), 0)
                finally:
                    conn.close()
                    if proc.poll() is None:
                        proc.kill()
                        proc.wait(5)
                    proc.stderr.close()


if __name__ == "__main__":
    unittest.main()
