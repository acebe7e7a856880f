"""Browser figures of the built page (build-web/web), in headless Chromium with WebGL on
SwiftShader: bytes served (each file as a compressing host would send it, gzip -9), time from
navigation to the game's first frame, and animation frames per second on the menu and during
a walk. Prints each goal beside what was measured. Not a test: figures vary with the machine.

    python3 tools/web/bench.py [--runs N] [--web-dir build-web/web] [--native build/app/spinsight]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import aim  # noqa: E402
import cdp  # noqa: E402
import serve  # noqa: E402

BYTES_GOAL_MB = 12.0
START_GOAL_S = 2.0

# Before the page's own code: the end of the first animation frame the game's loop ran (for a
# page that sets no mark of its own), and the time each animation frame's work takes.
FIRST_FRAME_PROBE = """
(() => {
  const raf = window.requestAnimationFrame.bind(window);
  window.spinsightWorkMs = [];
  window.requestAnimationFrame = cb => raf(t => {
    const start = performance.now();
    cb(t);
    const end = performance.now();
    if (window.Module && Module.calledRun && !cb.isCount) {
      spinsightWorkMs.push(end - start);
      if (window.spinsightFirstFrameAt === undefined) window.spinsightFirstFrameAt = end;
    }
  });
})();
"""
FIRST_FRAME_AT = """
(() => {
  const mark = performance.getEntriesByName("spinsight-first-frame")[0];
  return mark ? mark.startTime : window.spinsightFirstFrameAt;
})()
"""


def frames_per_second(browser, seconds):
    """(animation frames a second, median milliseconds of the page's work in one)."""
    browser.evaluate("spinsightWorkMs.length = 0")
    fps = browser.evaluate(f"""new Promise(done => {{
      let frames = 0; const start = performance.now();
      const tick = () => {{
        frames += 1;
        const spent = performance.now() - start;
        if (spent < {seconds * 1000}) requestAnimationFrame(tick); else done(frames * 1000 / spent);
      }};
      tick.isCount = true;
      requestAnimationFrame(tick);
    }})""", await_promise=True)
    work = browser.evaluate("spinsightWorkMs.slice()")
    return fps, statistics.median(work) if work else float("nan")


def native_places(native):
    """Where level 1's spin and its grip lie at the benchmark's size, from the desktop game."""
    with tempfile.TemporaryDirectory() as scratch:
        script = os.path.join(scratch, "s")
        with open(script, "w") as f:
            f.write("set dump.places 1\nwait 2\ndump\n")
        run = subprocess.run([native, "--headless", "--size", f"{cdp.DEFAULT_SIZE[0]}x{cdp.DEFAULT_SIZE[1]}",
                              "--data-dir", os.path.join(scratch, "d"), "--script", script],
                             capture_output=True, text=True, check=True,
                             env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    dump = json.loads(next(line for line in run.stdout.splitlines() if line.startswith("{")))
    return dump["places"]["spins"]["Spin1"]


def one_visit(server, places, seconds):
    with cdp.Browser() as browser:
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_FRAME_PROBE})
        server.reset()
        browser.navigate(server.url)
        first = browser.wait_for(FIRST_FRAME_AT, timeout=60, what="the game's first frame")
        browser.wait_for("new Promise(r => setTimeout(() => r(true), 2500))", timeout=10)
        served = server.served
        # The first launch opens level 1; its spin turned starts the hero's walk.
        walk_fps = None
        if places:
            points = aim.turn_points(places["centre"], places["grab"], -90)
            browser.drag(points, step_wait=lambda: browser.evaluate(
                "new Promise(r => requestAnimationFrame(() => r(true)))", await_promise=True))
            walk_fps = frames_per_second(browser, 1.2)
        browser.wait_for("new Promise(r => setTimeout(() => r(true), 4000))", timeout=10)
        # The return visit opens the menu (the probe stays on for every new document).
        browser.reload()
        menu_first = browser.wait_for(FIRST_FRAME_AT, timeout=60, what="the menu's first frame")
        browser.wait_for("new Promise(r => setTimeout(() => r(true), 1500))", timeout=10)
        screen = json.loads(browser.evaluate("spinsight.dump()") or "{}").get("screen")
        if screen != "menu":
            print(f"  (the return visit shows '{screen}', not the menu: the walk did not win level 1)")
        menu_fps = frames_per_second(browser, seconds)
    return {"first": first / 1000, "menu_first": menu_first / 1000, "menu_fps": menu_fps,
            "walk_fps": walk_fps, "served": served}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=3.0, help="of frame counting on the menu")
    parser.add_argument("--web-dir", default=os.path.join(ROOT, "build-web", "web"))
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "app", "spinsight"))
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.web_dir, "index.html")):
        sys.exit(f"no browser build in {args.web_dir} (bash tools/web/build.sh)")
    places = native_places(args.native) if os.access(args.native, os.X_OK) else None

    with serve.Server(args.web_dir) as server:
        visits = [one_visit(server, places, args.seconds) for _ in range(args.runs)]

    served = visits[0]["served"]
    raw = sum(r for r, _ in served.values())
    packed = sum(g for _, g in served.values())
    print("bytes served on the first visit (each file gzip -9, as a compressing host sends it)")
    for name, (r, g) in sorted(served.items(), key=lambda kv: -kv[1][1]):
        print(f"  {name:28s} {r / 1e6:8.2f} MB raw {g / 1e6:8.2f} MB gzip")
    verdict = "ok" if packed / 1e6 <= BYTES_GOAL_MB else "FAIL"
    print(f"  total {raw / 1e6:.2f} MB raw, {packed / 1e6:.2f} MB gzip (goal <= {BYTES_GOAL_MB:g} MB), {verdict}")

    first = statistics.median(v["first"] for v in visits)
    menu_first = statistics.median(v["menu_first"] for v in visits)
    print(f"navigation -> first frame, median of {args.runs} fresh browsers")
    print(f"  first visit (level 1 opens)  {first:.2f} s (goal <= {START_GOAL_S:g} s), "
          f"{'ok' if first <= START_GOAL_S else 'FAIL'}")
    print(f"  return visit (the menu)      {menu_first:.2f} s (goal <= {START_GOAL_S:g} s), "
          f"{'ok' if menu_first <= START_GOAL_S else 'FAIL'}")
    print("animation frames per second (the browser paces at the display's 60), and the median work")
    print("of one (the game's rAF callback: its frame and the GL calls it hands over, not the GPU's part)")
    for label, key in (("menu", "menu_fps"), ("level 1, the hero's walk", "walk_fps")):
        values = [v[key] for v in visits if v[key]]
        fps = statistics.median(f for f, _ in values) if values else float("nan")
        work = statistics.median(w for _, w in values) if values else float("nan")
        print(f"  {label:28s} {fps:5.1f} fps, {work:5.2f} ms of work a frame (~{1000 / work:.0f} fps unpaced)")


if __name__ == "__main__":
    main()
