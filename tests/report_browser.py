#!/usr/bin/env python3
"""Opens a seisio report in headless Chromium, driven through its DevTools
protocol over a pipe (--remote-debugging-pipe: no port, python3's standard
library only), and checks what a person would see: the page loads, every
image on it loads, nothing is written to the console as an error, no
exception is thrown, and every request the page makes stays on this
machine (file: and data: URLs only).  Saves a screenshot.

    report_browser.py CHROMIUM OUTDIR/index.html SCREENSHOT.png

Prints what it found; exit status 0 when every check passed, 1 otherwise,
2 when the browser could not be driven."""
import base64
import json
import os
import pathlib
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse

TIMEOUT = 240  # seconds for the whole visit (a cold start on a busy machine)


class Browser:
    def __init__(self, chromium, profile):
        to_r, to_w = os.pipe()
        from_r, from_w = os.pipe()
        # The child's fds 3 and 4, as --remote-debugging-pipe wants them;
        # first moved out of the way of 3 and 4.
        to_r, from_w = fcntl_dup(to_r), fcntl_dup(from_w)

        def child():
            os.dup2(to_r, 3)
            os.dup2(from_w, 4)

        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-extensions", "--disable-default-apps", "--mute-audio",
                "--user-data-dir=" + profile, "--remote-debugging-pipe",
                # Should the page ask for anything outside, it is recorded and goes nowhere.
                "--host-resolver-rules=MAP * ~NOTFOUND", "--proxy-server=127.0.0.1:9",
                "--window-size=1400,1600", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to start its sandbox as root
        # A session of its own, so that close() ends every process it starts.
        self.proc = subprocess.Popen(args, preexec_fn=child, pass_fds=(3, 4), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
        os.close(to_r)
        os.close(from_w)
        self.out, self.inp = to_w, from_r
        self.buf = b""
        self.next_id = 0
        self.events = []

    def send(self, method, params=None, session=None):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        os.write(self.out, json.dumps(msg).encode() + b"\0")
        return self.next_id

    def receive(self, deadline):
        while b"\0" not in self.buf:
            left = deadline - time.time()
            if left <= 0:
                raise TimeoutError("the browser did not answer in time")
            ready, _, _ = select.select([self.inp], [], [], left)
            if ready:
                chunk = os.read(self.inp, 1 << 20)
                if not chunk:
                    raise EOFError("the browser closed its pipe")
                self.buf += chunk
        msg, self.buf = self.buf.split(b"\0", 1)
        return json.loads(msg)

    def call(self, method, params=None, session=None, deadline=None):
        i = self.send(method, params, session)
        while True:
            msg = self.receive(deadline)
            if msg.get("id") == i:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self.events.append(msg)

    def wait_for(self, method, deadline):
        for k, msg in enumerate(self.events):
            if msg.get("method") == method:
                return msg
        while True:
            msg = self.receive(deadline)
            self.events.append(msg)
            if msg.get("method") == method:
                return msg

    def drain(self, seconds):
        end = time.time() + seconds
        try:
            while True:
                self.events.append(self.receive(end))
        except TimeoutError:
            pass

    def close(self):
        try:
            self.send("Browser.close")
            self.proc.wait(timeout=20)
        except Exception:
            self.proc.kill()
            self.proc.wait()
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)  # its helpers, should any be left
        except ProcessLookupError:
            pass


def fcntl_dup(fd):
    import fcntl
    new = fcntl.fcntl(fd, fcntl.F_DUPFD, 10)
    os.close(fd)
    os.set_inheritable(new, True)
    return new


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    chromium, page, shot = sys.argv[1], pathlib.Path(sys.argv[2]).resolve(), sys.argv[3]
    deadline = time.time() + TIMEOUT
    profile = tempfile.mkdtemp(prefix="seisio-chromium-")
    problems = []
    b = None
    try:
        b = Browser(chromium, profile)
        target = b.call("Target.createTarget", {"url": "about:blank"}, deadline=deadline)["targetId"]
        session = b.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                         deadline=deadline)["sessionId"]
        for domain in ("Page", "Runtime", "Log", "Network"):
            b.call(domain + ".enable", session=session, deadline=deadline)
        b.events.clear()
        b.call("Page.navigate", {"url": page.as_uri()}, session=session, deadline=deadline)
        b.wait_for("Page.loadEventFired", deadline)
        b.drain(1.0)  # late console lines and requests
        images = b.call("Runtime.evaluate", {
            "expression": "JSON.stringify(Array.from(document.images).map(i => "
                          "[i.getAttribute('src'), i.complete, i.naturalWidth, i.naturalHeight]))",
            "returnByValue": True}, session=session, deadline=deadline)["result"]["value"]
        images = json.loads(images)
        links = b.call("Runtime.evaluate", {
            "expression": "JSON.stringify(Array.from(document.links).map(a => a.href))",
            "returnByValue": True}, session=session, deadline=deadline)["result"]["value"]
        links = json.loads(links)
        rows = b.call("Runtime.evaluate", {
            "expression": "document.querySelectorAll('table.records tbody tr').length",
            "returnByValue": True}, session=session, deadline=deadline)["result"]["value"]
        shot_data = b.call("Page.captureScreenshot", {"format": "png"}, session=session,
                           deadline=deadline)["data"]
        pathlib.Path(shot).write_bytes(base64.b64decode(shot_data))
    except Exception as e:  # the browser could not be driven
        err = b.proc.stderr.read1(4000).decode(errors="replace") if b and b.proc.stderr else ""
        print(f"report_browser: {type(e).__name__}: {e}\n{err}")
        if b:
            b.close()
        shutil.rmtree(profile, ignore_errors=True)
        return 2
    b.close()
    shutil.rmtree(profile, ignore_errors=True)

    requests = [m["params"]["request"]["url"] for m in b.events if m.get("method") == "Network.requestWillBeSent"]
    for url in requests:
        if not (url.startswith("file:") or url.startswith("data:")):
            problems.append("a request leaves the machine: " + url)
    for m in b.events:
        method, p = m.get("method"), m.get("params", {})
        if method == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
            problems.append("console error: " + json.dumps(p.get("args")))
        elif method == "Runtime.exceptionThrown":
            problems.append("exception: " + json.dumps(p.get("exceptionDetails")))
        elif method == "Log.entryAdded" and p.get("entry", {}).get("level") == "error":
            problems.append("console error: " + p["entry"].get("text", "") + " " + p["entry"].get("url", ""))
        elif method == "Network.loadingFailed":
            problems.append("a load failed: " + json.dumps(p))
    for src, complete, w, h in images:
        if not complete or w == 0 or h == 0:
            problems.append(f"an image did not load: {src}")
    for href in links:
        if not href.startswith("file:"):
            problems.append("a link leaves the machine: " + href)
        elif not pathlib.Path(urllib.parse.unquote(href[len("file://"):])).exists():
            problems.append("a link leads nowhere: " + href)
    print(f"{page}: {rows} rows, {len(images)} images loaded, {len(links)} links, {len(requests)} requests "
          f"(all on this machine), screenshot {shot}" if not problems else f"{page}: {rows} rows")
    for p in problems:
        print("  " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
