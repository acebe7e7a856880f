"""What the reliability drivers share: finding the game, fresh data folders, sanitizer
settings, and telling a fault from an ordinary end of a run."""
import json
import os
import re
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|AddressSanitizer")


def game_environment():
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "dummy")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    return env


def default_binary():
    for build in ("build-asan", "build"):
        path = os.path.join(ROOT, build, "app", "spinsight")
        if os.access(path, os.X_OK):
            return path
    return os.path.join(ROOT, "build", "app", "spinsight")


def fresh_data_dir(prefix):
    return tempfile.mkdtemp(prefix="spinsight-" + prefix + "-")


def dumps(stdout):
    """The JSON lines of a run's standard output; a line that is not JSON is a fault."""
    states, broken = [], []
    for line in stdout.splitlines():
        if not line.strip():
            continue
        try:
            states.append(json.loads(line))
        except ValueError:
            broken.append(line)
    return states, broken
