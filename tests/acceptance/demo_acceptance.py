#!/usr/bin/env python3
"""The demonstration as a new user meets it (scripts/demo.sh, README command 1). Once the simulated board's
log shows enough captures, screenshots of the whole screen are checked by pixel probes at places computed
from the demonstration's startup settings; then the application is ended as File > "Exit" ends it, the
board is released and no settings file has changed.

On the virtual screen that xvfb-run gives this test, with its own screenshots, ended by SIGTERM:
    xvfb-run -a -s "-screen 0 1600x1000x24" python3 demo_acceptance.py --build BUILD_DIR
As on a machine without a display, with the script's virtual screen and screenshots, ended by Ctrl-C:
    python3 demo_acceptance.py --build BUILD_DIR --without-display

On its own screen the test also reads the range at peak that the results window shows, by its "Copy Text"
(a right click and the keyboard, sent through the X server's test extension), and checks it against the
board's target within one range step.

Only the standard library, ImageMagick's import and convert, xclip and the X libraries (libX11, libXtst)
are used. The screenshots stay in BUILD_DIR/acceptance/demo for a look.
"""

import argparse
import ctypes
import ctypes.util
import functools
import hashlib
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DEMO = ROOT / "scripts" / "demo.sh"
TEMPLATE = ROOT / "resources" / "demo" / "Ambrel Vexo Startup Settings.config"
SCREEN = (1600, 1000)

# The fixed frame sizes of the platform layer (platform/FrameMetrics.h): the main window's menu bar, a child
# window's border and caption, and the toolbar docked at the left of a plot window.
MENU_BAR = 22
BORDER = 4
CAPTION = 22
TOOLBAR = 30

GRID = (128, 128, 128)  # colour 2: every grid
TRACE = (255, 255, 0)  # colour 9: the first data set of an x/y plot
# "Rainbow", the scrolling range image's colour map: control points every 32 values from 0 (CWColorMap).
RAINBOW = [(0, 0, 0), (85, 0, 170), (0, 0, 255), (0, 220, 220), (0, 255, 0), (255, 255, 0), (255, 180, 0),
           (255, 0, 0), (255, 255, 255)]
# The results table at its default font size: one line every 16 pixels, the rows of its seven lines.
RESULTS_LINE = 16
RESULTS_ROWS = [0, 1, 2, 3, 4, 6, 7]
# The results window's menu (CWVexoResultsWndw): "Copy Image", "Save Image...", "Copy Text", ...
COPY_TEXT_ITEM = 3
# The scrolling range image (CWScrlRadarRangeWndw): 10 pixels above it and its time axis of 40 below it in
# the client area. One row of it is one point of the range axis.
SCRL_IMAGE_MARGINS = 10 + 40

CAPTURES = 40  # seen in the board's log before the screen is looked at
# Every wait is for something the demonstration does (captures in the board's log, a new screenshot, a menu
# on the screen, text on the clipboard, the end of the application), however long the machine takes: the
# bound only ends a wait that hangs, and says what it waited for.
HANG_LIMIT = 600.0  # s

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def settings_of(path):
    values = {}
    for line in Path(path).read_text().splitlines()[1:]:
        key, _, value = line.partition(" = ")
        values[key] = value
    return values


def rect_of(settings, prefix):
    """A window's rectangle in the screen's pixels, as (left, top, right, bottom) with right and bottom
    outside it: the settings hold top, left, bottom, right in the main window's client coordinates."""
    top, left, bottom, right = (int(v) for v in settings[prefix + "Window rect"].split())
    main_top, main_left, _, _ = (int(v) for v in settings["MainWindow:Rect"].split())
    x0, y0 = main_left, main_top + MENU_BAR
    return (x0 + left, y0 + top, x0 + right, y0 + bottom)


def client_of(rect, toolbar):
    left, top, right, bottom = rect
    return (left + BORDER + (TOOLBAR if toolbar else 0), top + BORDER + CAPTION, right - BORDER, bottom - BORDER)


def demo_target():
    """The target range and level that the launch script gives the board."""
    found = re.search(r"--target (\d+(?:\.\d+)?):(-?\d+(?:\.\d+)?)", DEMO.read_text())
    return float(found.group(1)), float(found.group(2))


class Screen:
    def __init__(self, png):
        self.png = png
        raw = subprocess.run(["convert", str(png), "-depth", "8", "rgb:-"], check=True,
                             stdout=subprocess.PIPE).stdout
        self.width, self.height = SCREEN
        if len(raw) != self.width * self.height * 3:
            raise RuntimeError("%s is not a %d x %d screen" % (png, self.width, self.height))
        self.raw = raw

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def captures(log):
    try:
        return sum(1 for line in log.read_text(errors="replace").splitlines() if " READBUF " in line)
    except FileNotFoundError:
        return 0


def child_named(parent, name):
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            text = stat.read_text()
        except OSError:
            continue
        comm = text[text.index("(") + 1:text.rindex(")")]
        ppid = int(text[text.rindex(")") + 2:].split()[1])
        if ppid == parent and comm == name:
            return int(stat.parent.name)
    return None


def hashes(folder):
    return {p.relative_to(folder): hashlib.sha256(p.read_bytes()).hexdigest() for p in folder.rglob("*.config")}


# --- the probes -----------------------------------------------------------------------------------------


def window_is_at(screen, name, rect):
    """The window's edge lies on its rectangle: along each side, the pixels just inside differ from those
    just outside."""
    left, top, right, bottom = rect
    sides = [
        [((x, top), (x, top - 1)) for x in range(left + 30, right - 30, 7)],
        [((x, bottom - 1), (x, bottom)) for x in range(left + 30, right - 30, 7)],
        [((left, y), (left - 1, y)) for y in range(top + 30, bottom - 30, 7)],
        [((right - 1, y), (right, y)) for y in range(top + 30, bottom - 30, 7)],
    ]
    for side, pairs in zip(("top", "bottom", "left", "right"), sides):
        pairs = [(a, b) for a, b in pairs if 0 <= min(a + b) and b[0] < screen.width and b[1] < screen.height]
        if not pairs:
            continue
        differ = sum(1 for a, b in pairs if screen.at(*a) != screen.at(*b))
        check(differ >= 0.8 * len(pairs), "%s: its %s edge is not at %s (%d of %d probes differ)"
              % (name, side, rect, differ, len(pairs)))


def not_one_colour(screen, name, area):
    left, top, right, bottom = area
    colours = {screen.at(x, y) for y in range(top, bottom, 3) for x in range(left, right, 3)}
    check(len(colours) > 1, "%s: its image area %s is of one colour %s" % (name, area, colours))


def grid_box(screen, area):
    """The data area of a plot in the given area: its outermost grid lines, which lie on the axis limits."""
    left, top, right, bottom = area
    columns = [x for x in range(left, right)
               if sum(screen.at(x, y) == GRID for y in range(top, bottom)) > 0.4 * (bottom - top)]
    rows = [y for y in range(top, bottom)
            if sum(screen.at(x, y) == GRID for x in range(left, right)) > 0.4 * (right - left)]
    if not columns or not rows:
        return None
    return min(columns), min(rows), max(columns), max(rows)


def radar_range(screen, settings, area, target_range, target_level):
    """The trace rises above the noise at the target's range, within two pixels, and nowhere else."""
    box = grid_box(screen, area)
    if not check(box is not None, "Radar Range: no grid found in %s" % (area,)):
        return
    x0, y0, x1, y1 = box
    r0 = float(settings["PlotRange:Xscale min value"])
    r1 = float(settings["PlotRange:Xscale max value"])
    db0 = float(settings["PlotRange:Yscale min value"])
    db1 = float(settings["PlotRange:Yscale max value"])
    column = x0 + (target_range - r0) / (r1 - r0) * (x1 - x0)
    # Half way from the target's level to its first range sidelobes (13 dB down for a chirp without
    # weighting): far above the noise, below the main lobe's top.
    level = target_level - 6.0
    row = y1 - (level - db0) / (db1 - db0) * (y1 - y0)
    above = sorted({x for x in range(x0, x1 + 1) for y in range(y0, int(row)) if screen.at(x, y) == TRACE})
    check(len(above) > 0, "Radar Range: the trace nowhere reaches %.0f dB (row %d); the target is at column %.1f"
          % (level, row, column))
    stray = [x for x in above if abs(x - column) > 2.0]
    check(not stray, "Radar Range: the trace reaches %.0f dB at columns %s, away from the target's column %.1f"
          % (level, stray, column))


@functools.lru_cache(maxsize=None)
def rainbow_index(rgb):
    best, index = None, 0
    for value in range(256):
        k = min(value // 32, len(RAINBOW) - 2)
        f = value - 32 * k
        a, b = RAINBOW[k], RAINBOW[k + 1]
        colour = (a[0] + (b[0] - a[0]) * f // 32, a[1] + (b[1] - a[1]) * f // 32, a[2] + (b[2] - a[2]) * f // 32)
        distance = sum((p - q) ** 2 for p, q in zip(colour, rgb))
        if best is None or distance < best:
            best, index = distance, value
    return index


def scrolling_range(screen, settings, area, target_range):
    """The brightest row of the newest columns lies at the target's range, within two rows. The image
    fills from the left: the newest column is the rightmost that holds anything but the background."""
    box = grid_box(screen, area)
    if not check(box is not None, "Scrolling Radar Range: no grid found in %s" % (area,)):
        return
    x0, y0, x1, y1 = box
    r0 = float(settings.get("LFMRcvr:Range min", "0"))  # a recall without it restores 0
    r1 = float(settings["LFMRcvr:Range max"])
    target_row = y1 - (target_range - r0) / (r1 - r0) * (y1 - y0)

    def image(x, y):
        rgb = screen.at(x, y)
        return None if rgb == GRID else rainbow_index(rgb)  # a grid line drawn over the image, or a value

    newest = next((x for x in range(x1 - 1, x0, -1) if any(image(x, y) for y in range(y0 + 1, y1, 2))), None)
    if not check(newest is not None, "Scrolling Radar Range: the image is empty"):
        return
    brightness = {}
    for y in range(y0 + 1, y1):
        values = [v for v in (image(x, y) for x in range(newest - 4, newest + 1)) if v is not None]
        if values:
            brightness[y] = sum(values) / len(values)
    brightest = max(brightness, key=brightness.get)
    check(abs(brightest - target_row) <= 2.0, "Scrolling Radar Range: the brightest row of the newest columns is "
          "%d, the target's row %.1f" % (brightest, target_row))


def results(screen, area):
    """Text in every row band of the table, and none in the bands between and below its rows."""
    left, top, right, bottom = area
    for row in range(RESULTS_ROWS[-1] + 3):
        band = range(top + row * RESULTS_LINE, min(top + (row + 1) * RESULTS_LINE, bottom))
        dark = sum(1 for y in band for x in range(left, right) if sum(screen.at(x, y)) < 3 * 128)
        if row in RESULTS_ROWS:
            check(dark >= 20, "Results: no text in the band of row %d (%d dark pixels)" % (row, dark))
        else:
            check(dark == 0, "Results: %d dark pixels in the empty band of row %d" % (dark, row))


WINDOWS = [  # settings prefix, caption, has a toolbar at its left
    ("PlotXmtr:", "Transmitter Waveform", True),
    ("PlotRcvr:", "Receiver Waveform", True),
    ("PlotRcvrSpectrum:", "Receiver Spectrum", True),
    ("PlotSpgm:", "Receiver Spectrogram", True),
    ("PlotXmtrCorr:", "Transmitter Correlation", True),
    ("PlotRcvrCorr:", "Receiver Correlation", True),
    ("PlotRange:", "Radar Range", True),
    ("PlotScrlRange:", "Scrolling Radar Range", False),
    ("Results:", "Results", False),
]


def look(png, settings):
    """Every probe on one screenshot; the failures found."""
    global failures
    failures, found = [], None
    screen = Screen(png)
    target_range, target_level = demo_target()
    for prefix, name, toolbar in WINDOWS:
        check(settings.get(prefix + "Visible") == "1", "%s is not visible in the settings" % name)
        rect = rect_of(settings, prefix)
        window_is_at(screen, name, rect)
        area = client_of(rect, toolbar)
        not_one_colour(screen, name, area)
        if prefix == "PlotRange:":
            radar_range(screen, settings, area, target_range, target_level)
        elif prefix == "PlotScrlRange:":
            scrolling_range(screen, settings, area, target_range)
        elif prefix == "Results:":
            results(screen, area)
    found, failures = failures, []
    return found


# --- the range the demonstration reads -------------------------------------------------------------------


class XTest:
    """Pointer and keyboard input to the X server of DISPLAY, through its test extension."""

    def __init__(self):
        x11, xtst = (ctypes.util.find_library(name) for name in ("X11", "Xtst"))
        if not x11 or not xtst:
            raise OSError("libX11 and libXtst are needed to send input to the screen")
        self.x11, self.xtst = ctypes.CDLL(x11), ctypes.CDLL(xtst)
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XFlush", "XCloseDisplay"):
            getattr(self.x11, name).argtypes = [ctypes.c_void_p]
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise OSError("cannot open the display %s" % os.environ.get("DISPLAY"))

    def close(self):
        self.x11.XCloseDisplay(self.display)

    def right_click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 3, True, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 3, False, 0)
        self.x11.XFlush(self.display)

    def keys(self, *names):
        for name in names:
            code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
            self.xtst.XTestFakeKeyEvent(self.display, code, True, 0)
            self.xtst.XTestFakeKeyEvent(self.display, code, False, 0)
        self.x11.XFlush(self.display)


def region(x, y, size, env):
    """The pixels of a square of the screen."""
    return subprocess.run(["import", "-silent", "-window", "root", "-crop", "%dx%d+%d+%d" % (size, size, x, y),
                           "rgb:-"], check=True, stdout=subprocess.PIPE, env=env).stdout


def clipboard(env):
    found = subprocess.run(["xclip", "-o", "-selection", "clipboard"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, env=env)
    return found.stdout.decode(errors="replace") if found.returncode == 0 else ""


def results_text(area, env, demo):
    """The results table as "Copy Text" puts it on the clipboard; "" when it never arrives. The click goes
    below the table's rows, where the window is empty, so that the menu shows where nothing else changes."""
    left, top, right, bottom = area
    x, y = (left + right) // 2, top + (RESULTS_ROWS[-1] + 4) * RESULTS_LINE
    if y + 60 > bottom:
        return ""
    try:
        xtest = XTest()
    except OSError as error:
        check(False, "Results: cannot send the menu command: %s" % error)
        return ""
    try:
        empty = region(x, y, 40, env)
        # Keys that reach the menu before it has taken the keyboard go elsewhere: then once more.
        xtest.right_click(x, y)
        # The menu takes the keyboard as it opens, before it is drawn: keys sent once it is on the screen
        # reach it.
        if not wait_for(lambda: region(x, y, 40, env) != empty, HANG_LIMIT, demo):
            check(False, "Results: no menu appeared at %d,%d within %.0f s" % (x, y, HANG_LIMIT))
            return ""
        xtest.keys(*(["Down"] * COPY_TEXT_ITEM + ["Return"]))
        if not wait_for(lambda: "Range at Peak" in clipboard(env), HANG_LIMIT, demo):
            check(False, "Results: \"Copy Text\" put no results on the clipboard within %.0f s" % HANG_LIMIT)
        return clipboard(env)
    finally:
        xtest.close()


def range_at_peak(settings, env, demo):
    """The range at peak that the results window shows lies within one range step of the board's target.
    The range step is that of the scrolling range image's rows, which the range axis follows. The failures
    found."""
    global failures
    failures = []
    found = read_range_at_peak(settings, env, demo)
    found, failures = failures, []
    return found


def read_range_at_peak(settings, env, demo):
    text = results_text(client_of(rect_of(settings, "Results:"), False), env, demo)
    found = re.search(r"Range at Peak\t(-?[0-9.]+) (k?m)", text)
    if not check(found is not None, "Results: no range at peak on the clipboard: %r" % text):
        return
    value = float(found.group(1)) * (1000.0 if found.group(2) == "km" else 1.0)
    target_range, _ = demo_target()
    _, top, _, bottom = client_of(rect_of(settings, "PlotScrlRange:"), False)
    rows = bottom - top - SCRL_IMAGE_MARGINS
    r0 = float(settings.get("LFMRcvr:Range min", "0"))
    step = (float(settings["LFMRcvr:Range max"]) - r0) / (rows - 1)
    delay = re.search(r"Time delay\t([^\n]*)", text)
    print("Range at Peak %.1f m (time delay %s): the target at %.1f m, range step %.3f m"
          % (value, delay.group(1) if delay else "?", target_range, step), flush=True)
    check(abs(value - target_range) <= step, "Results: the range at peak %.1f m is more than one range step "
          "(%.3f m) from the target's %.1f m" % (value, step, target_range))


def wait_for(condition, timeout, demo):
    start = time.monotonic()
    while not condition() and demo.poll() is None and time.monotonic() - start < timeout:
        time.sleep(0.2)
    return condition()


def look_and_report(png, settings):
    """The probes' failures on one screenshot, printed as they are found."""
    found = look(png, settings)
    print("%s: %s" % (png, "every probe passed" if not found else "%d probes failed" % len(found)), flush=True)
    for failure in found:
        print("  " + failure, flush=True)
    return found


def screenshots_by_import(out, settings, log, demo, env):
    """Screenshots of this test's screen; the failures of the last one looked at. The application draws
    while it runs: a probe that meets a window half way through its redraw is looked at again later."""
    found = []
    for attempt in range(1, 4):
        png = out / ("screen-%d.png" % attempt)
        subprocess.run(["import", "-silent", "-window", "root", str(png)], check=True, env=env)
        found = look_and_report(png, settings)
        if not found:
            break
        seen = captures(log)
        wait_for(lambda: captures(log) >= seen + 10, HANG_LIMIT, demo)
    return found


def screenshots_of_demo(out, settings, demo, output):
    """The screenshots that the launch script writes of its virtual screen, each taken after the last look.
    A screenshot that does not come is reported with what the launch script said, which gives the reason."""
    shot = out / "screen.png"
    found = ["no screenshot in %s" % shot]
    for attempt in range(1, 4):
        since = time.time()
        if not wait_for(lambda: shot.exists() and shot.stat().st_mtime > since, HANG_LIMIT, demo):
            return ["no new screenshot in %s within %.0f s%s; the demonstration said:\n%s"
                    % (shot, HANG_LIMIT, "" if demo.poll() is None else " (it has ended)", output.read_text())]
        png = out / ("screen-%d.png" % attempt)
        shutil.copyfile(shot, png)
        found = look_and_report(png, settings)
        if not found:
            break
    return found


def end(demo, app, sig, output):
    """Sends the signal, to the application or to the script's process group as a terminal does for Ctrl-C;
    the failures of the end. How long the end takes is printed; only an end that hangs fails."""
    stopped = time.monotonic()
    if app:
        os.kill(app, sig)
    else:
        os.killpg(demo.pid, sig)
    try:
        status = demo.wait(timeout=HANG_LIMIT)
    except subprocess.TimeoutExpired:
        status = None
    took = time.monotonic() - stopped
    print("%s: the demonstration ended with status %s after %.1f s" % (signal.Signals(sig).name, status, took))
    failures = []
    if status is None:
        failures.append("the application did not end within %.0f s of %s" % (HANG_LIMIT, signal.Signals(sig).name))
    text = output.read_text()
    if status != 0 or "The application ended (status 0)" not in text:
        failures.append("the application did not end with status 0:\n" + text)
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--without-display", action="store_true",
                        help="as on a machine without a display: the script's own virtual screen and "
                             "screenshots, and Ctrl-C")
    args = parser.parse_args()
    build = args.build.resolve()
    headless = args.without_display
    out = build / "acceptance" / ("demo-without-display" if headless else "demo")
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    if not headless and not os.environ.get("DISPLAY"):
        print("This test runs on a virtual screen: xvfb-run -a -s \"-screen 0 1600x1000x24\" ...")
        return 1

    env = dict(os.environ)
    # The test environment's offscreen platform would hide the windows from the screen.
    for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME"):
        env.pop(name, None)
    if headless:
        for name in ("DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR"):
            env.pop(name, None)
    port = free_port()
    output = out / "demo.out"
    log = out / "simboard.log"
    user_dir = out / "config" / "Ambrel Systems" / "Ambrel Vexo"
    startup = user_dir / "Ambrel Vexo Startup Settings.config"
    with open(output, "w") as sink:
        # In a process group of its own, as a terminal's foreground job.
        demo = subprocess.Popen(["bash", str(DEMO), "--port", str(port), "--folder", str(out), str(build)],
                                env=env, stdout=sink, stderr=subprocess.STDOUT, start_new_session=True)
    all_failures = []
    try:
        start = time.monotonic()
        if not wait_for(lambda: captures(log) >= CAPTURES, HANG_LIMIT, demo):
            print(output.read_text())
            print("FAILED: %d captures in %.0f s" % (captures(log), time.monotonic() - start))
            return 1
        print("%d captures after %.1f s" % (captures(log), time.monotonic() - start), flush=True)

        # The startup settings are the template's, addressed to this test's board. On this test's own screen
        # they are fitted to it, which is the screen the template is made for (1600 x 1000, no window
        # manager), so the fit changes nothing; the script's virtual screen takes them as they are.
        template = TEMPLATE.read_text().replace('IP address = "127.0.0.1"', 'IP address = "127.0.0.1:%d"' % port)
        all_failures += [] if startup.read_text() == template else ["the startup settings are not the template's"]
        fitted = "Startup settings fitted to the screen" in output.read_text()
        if fitted == headless:
            all_failures.append("the startup settings were %sfitted to the screen:\n%s"
                                % ("" if fitted else "not ", output.read_text()))
        settings = settings_of(startup)
        before = hashes(out / "config")

        if headless:
            text = output.read_text()
            shot = out / "screen.png"
            for said in ("No display found", "A screenshot of it is written every 5 seconds to: %s" % shot,
                         "Ctrl-C ends the demonstration."):
                if said not in text:
                    all_failures.append("the script does not say \"%s\":\n%s" % (said, text))
            screen = re.search(r"virtual screen \(Xvfb (:\d+)", text)
            all_failures += screenshots_of_demo(out, settings, demo, output)
            all_failures += end(demo, None, signal.SIGINT, output)
            if screen and Path("/tmp/.X11-unix/X" + screen.group(1)[1:]).exists():
                all_failures.append("the virtual screen %s is still there" % screen.group(1))
        else:
            all_failures += screenshots_by_import(out, settings, log, demo, env)
            all_failures += range_at_peak(settings, env, demo)
            app = child_named(demo.pid, "ambrel-vexo")
            if app is None:
                all_failures.append("the application is not running")
            else:
                all_failures += end(demo, app, signal.SIGTERM, output)

        lines = log.read_text().splitlines()
        opened = sum(1 for line in lines if line.endswith(" connection opened"))
        closed = sum(1 for line in lines if line.endswith(" connection closed"))
        if not any(re.search(r" transmit buffer \S+ \(.*\) closed", line) for line in lines):
            all_failures.append("the board's log shows no transmit buffer closed")
        if opened == 0 or closed != opened:
            all_failures.append("the board's log shows %d connections opened and %d closed" % (opened, closed))
        if not lines or not lines[-1].endswith(" board   stopped"):
            all_failures.append("the board was not stopped")
        if before != hashes(out / "config"):
            all_failures.append("a settings file changed or appeared while the demonstration ran")
    finally:
        if demo.poll() is None:
            os.killpg(demo.pid, signal.SIGTERM)
            demo.wait(timeout=HANG_LIMIT)

    for failure in all_failures:
        print("FAILED: " + failure)
    print("screenshots and logs in %s" % out)
    return 1 if all_failures else 0


if __name__ == "__main__":
    sys.exit(main())
