#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Opens an HTML report of Quillon in headless Chromium and checks what a
reader sees, through the DevTools protocol on a pipe (no network port, only
the Python standard library).

  browser_check.py check REPORT --groups N --player NAME [--hostile TEXT]
      no error in the browser console; N group blocks; typing NAME in the
      filter leaves exactly the groups where NAME plays; TEXT, a tag value
      holding markup, shows as text and runs nothing; with scripts off every
      group shows its copies.
  browser_check.py screenshot REPORT PNG [--width W --height H]
  browser_check.py timing REPORT
      prints the load time and the longest frame while scrolling to the end.
Exit status 0 when every check holds, 1 otherwise.
"""

import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


class Browser:
    """Headless Chromium with one page, driven over --remote-debugging-pipe."""

    def __init__(self, width=1280, height=900):
        binary = shutil.which("chromium") or shutil.which("chromium-browser")
        if binary is None:
            raise SystemExit("chromium is not installed (apt-get install chromium)")
        self.profile = tempfile.mkdtemp(prefix="quillon-browser-")
        command_read, self.command_write = os.pipe()
        self.reply_read, reply_write = os.pipe()

        def child_fds():
            # The protocol's pipe: commands on fd 3, replies on fd 4.
            os.dup2(command_read, 3)
            os.dup2(reply_write, 4)

        args = [binary, "--headless", "--remote-debugging-pipe",
                "--user-data-dir=" + self.profile, "--no-first-run",
                "--no-default-browser-check", "--disable-gpu", "--disable-extensions",
                "--disable-background-networking", "--disable-sync", "--mute-audio",
                "--window-size=%d,%d" % (width, height)]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        self.process = subprocess.Popen(args, preexec_fn=child_fds, pass_fds=(3, 4),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(command_read)
        os.close(reply_write)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        target = self.call("Target.createTarget", {"url": "about:blank"}, browser=True)
        attached = self.call("Target.attachToTarget",
                             {"targetId": target["targetId"], "flatten": True}, browser=True)
        self.session = attached["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def close(self):
        try:
            self.call("Browser.close", browser=True, timeout=10)
        except Exception:  # the browser may already be gone
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.command_write)
        os.close(self.reply_read)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from the browser")
            chunk = os.read(self.reply_read, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, browser=False, timeout=120):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if not browser:
            message["sessionId"] = self.session
        os.write(self.command_write, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def wait_event(self, method, timeout=120):
        deadline = time.monotonic() + timeout
        for i, event in enumerate(self.events):
            if event.get("method") == method:
                return self.events.pop(i)
        while True:
            event = self._read_message(deadline)
            if event.get("method") == method:
                return event
            self.events.append(event)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError("script failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def open(self, path):
        """Loads the file and returns the seconds until its load event."""
        start = time.monotonic()
        self.call("Page.navigate", {"url": "file://" + os.path.abspath(path)})
        self.wait_event("Page.loadEventFired", timeout=300)
        return time.monotonic() - start

    def type_text(self, text):
        for character in text:
            for kind in ("keyDown", "keyUp"):
                params = {"type": kind, "key": character}
                if kind == "keyDown":
                    params["text"] = character
                self.call("Input.dispatchKeyEvent", params)

    def console_errors(self):
        """Every error the page reported: exceptions, console.error, and the
        browser's own messages (a refused script or style, a failed load)."""
        self.evaluate("1")  # lets pending events arrive
        errors = []
        for event in self.events:
            method, params = event.get("method"), event.get("params", {})
            if method == "Runtime.exceptionThrown":
                errors.append("exception: %s" % params["exceptionDetails"].get("text"))
            elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
                errors.append("console.%s: %s" % (params["type"], params.get("args")))
            elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
                errors.append("%s: %s" % (params["entry"].get("source"),
                                          params["entry"].get("text")))
        return errors


# The groups whose White or Black cell holds the name, read from the tables
# themselves rather than from what the filter searches.
GROUPS_OF_PLAYER = r"""
(function (name) {
  name = name.toLowerCase();
  var found = [];
  document.querySelectorAll('section.g').forEach(function (g) {
    var heads = Array.prototype.map.call(g.querySelectorAll('table.copies thead th'),
                                         function (th) { return th.textContent; });
    var columns = [heads.indexOf('White'), heads.indexOf('Black')];
    var plays = Array.prototype.some.call(g.querySelectorAll('table.copies tbody tr'),
      function (row) {
        return columns.some(function (c) {
          return c >= 0 && row.cells[c].textContent.toLowerCase().indexOf(name) >= 0;
        });
      });
    if (plays) found.push(g.id);
  });
  return found;
})(%s)
"""

VISIBLE_GROUPS = r"""
Array.prototype.filter.call(document.querySelectorAll('section.g'), function (g) {
  return !g.hidden && g.getClientRects().length > 0;
}).map(function (g) { return g.id; })
"""

WAIT_FOR_FILTER = r"""
new Promise(function (done) {
  var output = document.getElementById('shown'), before = output.textContent, tries = 0;
  (function poll() {
    if (output.textContent !== before || ++tries > 50) done(output.textContent);
    else setTimeout(poll, 20);
  })();
})
"""

SCROLL_TO_END = r"""
new Promise(function (done) {
  var steps = 60, step = 0, last = performance.now(), longest = 0;
  var height = document.documentElement.scrollHeight;
  (function frame(now) {
    if (step > 0) longest = Math.max(longest, now - last);
    last = now;
    if (step++ === steps) { done({longest: longest, height: height}); return; }
    window.scrollTo(0, height * step / steps);
    requestAnimationFrame(frame);
  })(performance.now());
})
"""


def check(args):
    failures = []
    browser = Browser()
    try:
        seconds = browser.open(args.report)
        print("loaded %s in %.2f s" % (args.report, seconds))
        count = browser.evaluate("document.querySelectorAll('section.g').length")
        if count != args.groups:
            failures.append("%d group blocks, the report counts %d" % (count, args.groups))
        if browser.evaluate("document.getElementById('filter').hidden") is not False:
            failures.append("the filter bar did not appear")
        # Groups further down are drawn as they near the screen; printing
        # draws them all, which the checks below need.
        browser.evaluate("window.dispatchEvent(new Event('beforeprint'))")
        undrawn = browser.evaluate("document.querySelectorAll('section.g noscript').length")
        if undrawn:
            failures.append("%d groups were not drawn for printing" % undrawn)
        if args.player:
            expected = browser.evaluate(GROUPS_OF_PLAYER % json.dumps(args.player))
            if not expected:
                failures.append("no group has the player %r" % args.player)
            browser.evaluate("document.getElementById('q').focus()")
            before = browser.evaluate(WAIT_FOR_FILTER.replace("!== before", "!== ''"))
            browser.type_text(args.player)
            shown = browser.evaluate(WAIT_FOR_FILTER)
            visible = browser.evaluate(VISIBLE_GROUPS)
            print("filter %r: %s (was %s)" % (args.player, shown, before))
            if sorted(visible) != sorted(expected):
                failures.append("filter %r shows %d groups, %d have the player: %s"
                                % (args.player, len(visible), len(expected),
                                   sorted(set(visible) ^ set(expected))[:5]))
        if args.hostile:
            if browser.evaluate("typeof window.__quillon_pwned") != "undefined":
                failures.append("a script from a game text ran")
            cells = browser.evaluate(
                "Array.prototype.filter.call(document.querySelectorAll('td'), function (td) {"
                " return td.textContent === %s; }).length" % json.dumps(args.hostile))
            if cells < 1:
                failures.append("the hostile tag value is not shown as text")
            elements = browser.evaluate(
                "document.querySelectorAll('section.g img, section.g script, "
                "section.g iframe').length")
            if elements:
                failures.append("%d elements came from game texts" % elements)
        for error in browser.console_errors():
            failures.append("browser console: " + error)
    finally:
        browser.close()
    browser = Browser()
    try:
        browser.call("Emulation.setScriptExecutionDisabled", {"value": True})
        browser.open(args.report)
        tables = browser.evaluate("document.querySelectorAll('section.g table.copies').length")
        if tables != args.groups:
            failures.append("with scripts off %d groups show their copies, not %d"
                            % (tables, args.groups))
        for error in browser.console_errors():
            failures.append("browser console, scripts off: " + error)
    finally:
        browser.close()
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


def screenshot(args):
    browser = Browser(args.width, args.height)
    try:
        browser.open(args.report)
        if args.scroll:
            browser.evaluate("document.getElementById(%s).scrollIntoView()"
                             % json.dumps(args.scroll))
        shot = browser.call("Page.captureScreenshot", {"format": "png"})
        with open(args.png, "wb") as out:
            out.write(base64.b64decode(shot["data"]))
    finally:
        browser.close()
    return 0


def timing(args):
    browser = Browser()
    try:
        seconds = browser.open(args.report)
        groups = browser.evaluate("document.querySelectorAll('section.g').length")
        scroll = browser.evaluate(SCROLL_TO_END)
        started = time.monotonic()
        browser.evaluate("document.getElementById('q').focus()")
        browser.type_text("zz")
        browser.evaluate(WAIT_FOR_FILTER)
        filtered = time.monotonic() - started
        print("%s: %d bytes, %d groups, load %.2f s, longest frame while scrolling %.0f ms, "
              "filter typed and applied in %.2f s"
              % (args.report, os.path.getsize(args.report), groups, seconds,
                 scroll["longest"], filtered))
        errors = browser.console_errors()
    finally:
        browser.close()
    for error in errors:
        print("browser console: " + error)
    return 1 if errors else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("check")
    p.add_argument("report")
    p.add_argument("--groups", type=int, required=True)
    p.add_argument("--player")
    p.add_argument("--hostile")
    p.set_defaults(run=check)
    p = commands.add_parser("screenshot")
    p.add_argument("report")
    p.add_argument("png")
    p.add_argument("--width", type=int, default=1200)
    p.add_argument("--height", type=int, default=800)
    p.add_argument("--scroll")
    p.set_defaults(run=screenshot)
    p = commands.add_parser("timing")
    p.add_argument("report")
    p.set_defaults(run=timing)
    args = parser.parse_args()
    sys.exit(args.run(args))


if __name__ == "__main__":
    main()
