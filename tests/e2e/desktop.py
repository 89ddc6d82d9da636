"""Drives a program the way its user does, on the desktop that desktop_session.sh makes.

What is on screen is read only through the accessibility bus (AT-SPI), as a screen reader reads
it; keys and mouse clicks go in through the X server (xdotool), as a keyboard and a mouse send
them. Every wait polls for the state it expects up to a generous deadline, so a loaded machine
makes a test slower, never wrong.
"""

import os
import re
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

DEADLINE = 30.0
POLL = 0.1


class Failure(AssertionError):
    """A check of the end-to-end test that did not hold."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def states_of(node):
    try:
        return {pyatspi.stateToString(s) for s in node.getState().getStates()}
    except GLib.Error:
        return set()


def showing(node):
    return "showing" in states_of(node)


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except GLib.Error:
        return []


def descendants(node):
    for child in children(node):
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name=None, where=None):
    """The first node below root with the role (any when None) and name (a text or a compiled
    pattern) for which where() holds."""
    for node in descendants(root):
        try:
            if role is not None and node.getRoleName() != role:
                continue
            if isinstance(name, str) and node.name != name:
                continue
            if isinstance(name, re.Pattern) and not name.fullmatch(node.name):
                continue
        except GLib.Error:
            continue
        if where is None or where(node):
            return node
    return None


def describe(node):
    return f"{node.getRoleName()} {node.name!r}"


def tree_lines(node, depth=0):
    """Role, name, description and states of node and of everything below it, one a line."""
    try:
        line = (
            "  " * depth
            + f"{node.getRoleName()} {node.name!r}"
            + (f" description={node.description!r}" if node.description else "")
            + " ["
            + ", ".join(sorted(states_of(node)))
            + "]"
        )
    except GLib.Error as error:
        return ["  " * depth + f"(gone: {error.message})"]
    lines = [line]
    for child in children(node):
        if child is not None:
            lines += tree_lines(child, depth + 1)
    return lines


class Desktop:
    """The program under test on its desktop: start it, wait for it, press, click, record."""

    def __init__(self, program, out_dir, work_dir):
        self.program = program
        self.out_dir = out_dir
        self.work_dir = work_dir
        self.process = None
        self.steps = 0
        os.makedirs(out_dir, exist_ok=True)
        os.makedirs(work_dir, exist_ok=True)
        self.registry = pyatspi.Registry.getDesktop(0)

    # The program.

    def start(self, *args):
        log = open(os.path.join(self.out_dir, "program.log"), "w")
        self.process = subprocess.Popen(
            [self.program, *args], cwd=self.work_dir, stdout=log, stderr=subprocess.STDOUT
        )
        return self.process

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def app(self):
        """The program's application node on the accessibility bus, or None."""
        for app in children(self.registry):
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def windows(self):
        app = self.app()
        return children(app) if app else []

    def window(self, role, name):
        """A top-level window of the program that is on screen, by role and name (or pattern)."""
        for node in self.windows():
            try:
                if node is None or node.getRoleName() != role or not showing(node):
                    continue
                if isinstance(name, str) and node.name == name:
                    return node
                if isinstance(name, re.Pattern) and name.fullmatch(node.name):
                    return node
            except GLib.Error:
                continue
        return None

    def focused(self):
        """The node that has the keyboard focus, or None."""
        for window in self.windows():
            if window is None or "active" not in states_of(window):
                continue
            for node in descendants(window):
                if "focused" in states_of(node):
                    return node
        return None

    # Waiting.

    def wait(self, what, probe, timeout=DEADLINE):
        """Polls probe until it returns something true, and returns that; fails after timeout
        seconds, naming what it waited for."""
        end = time.monotonic() + timeout
        last = None
        while True:
            try:
                value = probe()
            except GLib.Error as error:
                value, last = None, f"; last accessibility error: {error.message}"
            if value:
                return value
            if self.process and self.process.poll() is not None:
                raise Failure(f"{what}: the program ended with status {self.process.returncode}")
            if time.monotonic() > end:
                self.shot("failure")
                raise Failure(f"waited {timeout:.0f} s for {what}{last or ''}")
            time.sleep(POLL)

    def wait_equal(self, what, read, expected, timeout=DEADLINE):
        """Waits until read() returns expected; the failure names the last value read."""
        seen = []

        def probe():
            value = read()
            seen[:] = [value]
            return value == expected

        try:
            self.wait(f"{what} to be {expected!r}", probe, timeout)
        except Failure as failure:
            raise Failure(f"{failure}; last read: {seen[0] if seen else None!r}") from None

    def wait_focus(self, role, name, timeout=DEADLINE):
        def read():
            node = self.focused()
            return describe(node) if node else None

        self.wait_equal("the focus", read, f"{role} {name!r}", timeout)

    def wait_exit(self, timeout=DEADLINE):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.shot("failure")
            raise Failure(f"the program still runs {timeout:.0f} s later") from None

    # Keyboard and mouse, through the X server.

    def x_window(self, title):
        """The X window id of the program's window whose title matches the pattern."""
        return self.wait(
            f"an X window titled {title!r}",
            lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                 "--name", title],
                capture_output=True, text=True,
            ).stdout.split(),
        )[0]

    def focus_window(self, title):
        """Gives the window the keyboard focus (there is no window manager to do it)."""
        xdotool("windowfocus", "--sync", self.x_window(title))

    def key(self, *keys):
        xdotool("key", "--delay", "60", *keys)

    def type(self, text):
        xdotool("type", "--delay", "20", text)

    def click(self, node):
        """A left click in the middle of the control, where a user would click."""
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(box.width > 0 and box.height > 0, f"{describe(node)} has no place on screen")
        xdotool("mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2))
        xdotool("click", "1")

    def park_mouse(self):
        """The pointer to the bottom-right corner of the screen, away from every control."""
        xdotool("mousemove", "--sync", "1279", "1023")

    # Records of the run, in the output folder.

    def shot(self, name):
        """A screenshot of the whole screen as NN-name.png; returns its path."""
        self.steps += 1
        path = os.path.join(self.out_dir, f"{self.steps:02d}-{name}.png")
        subprocess.run(["import", "-window", "root", path], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def window_shot(self, title, path):
        subprocess.run(["import", "-window", self.x_window(title), path], check=True)
        return path

    def dump(self, name):
        """The program's accessibility tree into name.txt; returns its lines."""
        app = self.app()
        lines = tree_lines(app) if app else ["(no application on the bus)"]
        with open(os.path.join(self.out_dir, name + ".txt"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        return lines


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)
