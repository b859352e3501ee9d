"""A channel's Debian package, checked with Debian's own tools.

The package is packed by CPack from the dev build's launcher of channel 989
for the display tests (its table is the demo portal's), exactly as channel
989's package of the real table is packed, so no second build is needed.
Nothing is installed into the system: the package is unpacked into a
folder, and its program is started from there against the demo portal.
"""
import configparser
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ.get("ZARVOK_SOURCE_DIR",
                            os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
BUILD_DIR = os.environ.get("ZARVOK_BUILD_DIR", os.path.join(SOURCE_DIR, "build"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "display"))

from harness import Portal, wait_for  # noqa: E402
from procs import descendants  # noqa: E402
from xserver import Xvfb  # noqa: E402

CHANNEL = 989
PACKAGE = "zarvok-launcher-989"
APP_ID = "io.zarvok.Launcher.ch989"
PROGRAM = "/usr/games/zarvok-launcher-989"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)

# Every file of the package; each name carries the channel so that a second
# channel's package installs beside this one.
FILES = {
    PROGRAM,
    "/usr/share/applications/%s.desktop" % APP_ID,
    "/usr/share/metainfo/%s.metainfo.xml" % APP_ID,
    "/usr/share/doc/%s/copyright" % PACKAGE,
    "/usr/share/doc/%s/changelog.gz" % PACKAGE,
    "/usr/share/man/man6/%s.6.gz" % PACKAGE,
} | {"/usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in ICON_SIZES}


def run(*cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, **kw).stdout


def project_version():
    with open(os.path.join(BUILD_DIR, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    raise AssertionError("no project version in the build's cache")


def running(pid):
    """Whether a process is there and not a zombie: exited sandbox helpers may
    stay unreaped where PID 1 does not reap them."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def unescape_string(value):
    """A string value of a desktop entry, as the Desktop Entry rules read it."""
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}[value[i + 1]])
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def exec_argv(value):
    """The arguments of an Exec value without field codes: double-quoted
    arguments with backslash escapes, and %% for a literal %."""
    text, argv, arg, quoted, i = unescape_string(value), [], None, False, 0
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\" and text[i + 1] in '"`$\\':
                arg += text[i + 1]
                i += 1
            elif c == '"':
                quoted = False
            else:
                arg += c
        elif c == " ":
            if arg is not None:
                argv.append(arg)
            arg = None
        else:
            arg = arg or ""
            if c == '"':
                quoted = True
            else:
                arg += c
        i += 1
    if arg is not None:
        argv.append(arg)
    return [a.replace("%%", "%") for a in argv]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        config = os.path.join(BUILD_DIR, "packaging", "demo-%d" % CHANNEL, "CPackConfig.cmake")
        if not os.path.exists(config):
            raise AssertionError("no package configuration at %s: configure and build "
                                 "the dev preset first" % config)
        cls.workdir = tempfile.mkdtemp(prefix="zarvok-package-")
        out = os.path.join(cls.workdir, "out")
        run("cpack", "--config", config, "-B", out)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(out, debs[0])
        cls.root = os.path.join(cls.workdir, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        if os.environ.get("ZARVOK_KEEP_TEST_DIRS"):
            print("kept", cls.workdir)
        else:
            shutil.rmtree(cls.workdir, ignore_errors=True)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).strip()

    def unpacked(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def entry(self):
        parser = configparser.ConfigParser(interpolation=None, strict=True)
        parser.optionxform = str
        parser.read(self.unpacked("/usr/share/applications/%s.desktop" % APP_ID), encoding="utf-8")
        return parser["Desktop Entry"]

    def test_control_fields(self):
        arch = run("dpkg", "--print-architecture").strip()
        self.assertEqual(os.path.basename(self.deb),
                         "%s_%s_%s.deb" % (PACKAGE, project_version(), arch))
        for name, want in [("Package", PACKAGE), ("Version", project_version()),
                           ("Architecture", arch), ("Section", "games"),
                           ("Priority", "optional")]:
            self.assertEqual(self.field(name), want, name)
        depends = {d.split("(")[0].strip() for d in self.field("Depends").split(",")}
        # What runs beside the program and the fonts it names, then a few
        # that only the binary's own libraries (shlibdeps) can have brought.
        for package in ["bubblewrap", "xdg-dbus-proxy", "fonts-wqy-microhei", "fonts-wine",
                        "libwebkit2gtk-4.1-0", "libgtk-3-0", "libc6"]:
            self.assertIn(package, depends)
        self.assertIn(str(CHANNEL), self.field("Description").splitlines()[0])

    def test_contents_owners_and_modes(self):
        listing = run("dpkg-deb", "-c", self.deb).splitlines()
        files = {}
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            path = path[1:]  # "./usr/..."
            self.assertEqual(owner, "root/root", path)
            if mode.startswith("d"):
                self.assertEqual(mode, "drwxr-xr-x", path)
            else:
                files[path] = mode
        self.assertEqual(set(files), FILES)
        for path, mode in files.items():
            self.assertEqual(mode, "-rwxr-xr-x" if path == PROGRAM else "-rw-r--r--", path)
        for size in ICON_SIZES:
            icon = self.unpacked("/usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID))
            self.assertEqual(png_size(icon), (size, size))
        # Packed from the launcher the build made, stripped.
        self.assertIn("stripped", run("file", "-b", self.unpacked(PROGRAM)))
        self.assertNotIn("not stripped", run("file", "-b", self.unpacked(PROGRAM)))

    def test_lintian_reports_no_error(self):
        report = subprocess.run(["lintian", "--fail-on", "none", self.deb], text=True,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout
        report = "\n".join(line for line in report.splitlines()
                           if "running with root privileges" not in line)
        if report.strip():
            print(report)  # warnings stay visible in the test log
        errors = [line for line in report.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [])

    def test_desktop_entry(self):
        path = self.unpacked("/usr/share/applications/%s.desktop" % APP_ID)
        self.assertEqual(run("desktop-file-validate", path), "")
        e = self.entry()
        self.assertEqual(e["Type"], "Application")
        self.assertEqual(e["Exec"], PROGRAM)
        self.assertEqual(e["TryExec"], PROGRAM)
        self.assertEqual(e["Icon"], APP_ID)
        self.assertEqual(e["StartupWMClass"], APP_ID)
        self.assertEqual(e["Categories"], "Game;")
        self.assertIn(str(CHANNEL), e["Name"])

    def test_entry_starts_the_program_under_any_prefix(self):
        # Exec is a command line: a blank, a quote, a dollar or a backquote
        # in the prefix must come back as the very path the program was
        # installed to.  (CMake itself cannot install under a backslash.)
        prefix = os.path.join(self.workdir, 'odd prefix "$HOME" `x` end')
        run("cmake", "--install", BUILD_DIR, "--component", "demo-%d" % CHANNEL,
            "--prefix", prefix)
        path = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
        self.assertEqual(run("desktop-file-validate", path), "")
        with open(path, encoding="utf-8") as f:
            keys = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        program = os.path.join(prefix, "games", os.path.basename(PROGRAM))
        self.assertEqual(exec_argv(keys["Exec"]), [program])
        self.assertEqual(unescape_string(keys["TryExec"]), program)
        self.assertTrue(os.access(program, os.X_OK))

    def test_appstream_metadata(self):
        path = self.unpacked("/usr/share/metainfo/%s.metainfo.xml" % APP_ID)
        report = subprocess.run(["appstreamcli", "validate", "--no-net", path],
                                text=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertEqual(report.returncode, 0, report.stdout)
        import xml.etree.ElementTree as ET
        c = ET.parse(path).getroot()
        self.assertEqual(c.findtext("id"), APP_ID)
        launchable = c.find("launchable")
        self.assertEqual((launchable.get("type"), launchable.text), ("desktop-id", APP_ID + ".desktop"))
        self.assertEqual([r.get("version") for r in c.iter("release")], [project_version()])
        self.assertEqual(c.find("content_rating").get("type"), "oars-1.1")
        self.assertEqual(c.findtext("provides/binary"), os.path.basename(PROGRAM))

    def test_unpacked_program_opens_the_portal_login_page(self):
        xvfb = Xvfb()
        self.addCleanup(xvfb.stop)
        workdir = tempfile.mkdtemp(prefix="run-", dir=self.workdir)
        # The demo table's addresses are on the demo portal's fixed port.
        portal = Portal(workdir, 18989)
        self.addCleanup(portal.stop)
        home = os.path.join(workdir, "home")
        os.makedirs(home)
        trace = os.path.join(workdir, "trace.jsonl")
        env = dict(os.environ, DISPLAY=xvfb.display, HOME=home, NO_AT_BRIDGE="1",
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   ZARVOK_EVENT_TRACE=trace)
        err = open(os.path.join(workdir, "launcher.err"), "w")
        self.addCleanup(err.close)
        proc = subprocess.Popen([self.unpacked(PROGRAM)], env=env, cwd=workdir,
                                stdout=err, stderr=err)
        self.addCleanup(self.stop_program, proc)
        login = portal.url("/login?ch=%d" % CHANNEL)

        def login_loaded():
            if proc.poll() is not None:
                raise AssertionError("the program ended with %s" % proc.returncode)
            if not os.path.exists(trace):
                return False
            with open(trace, encoding="utf-8", errors="replace") as f:
                events = [json.loads(line) for line in f if line.endswith("\n")]
            return any(e["event"] == "document-complete" and e.get("url") == login
                       for e in events)

        wait_for("the login page's load in the trace", login_loaded, timeout=60)
        hits = [q for q in portal.requests() if q["path"].startswith("/login")]
        self.assertEqual(hits[0]["method"], "GET")

    @staticmethod
    def stop_program(proc):
        family = descendants(proc.pid)
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        wait_for("the program's processes to end",
                 lambda: not any(running(p) for p in family), timeout=15)

if __name__ == "__main__":
    unittest.main()
