"""Shared fixtures: the built quillet program, run on the package's own data.

QUILLET_PROGRAM names the program (ctest passes build/bin/quillet); without
it, build/bin/quillet of this checkout is used when it exists, and the tests
that compare with the program are skipped otherwise.
"""
import json
import os
import subprocess

import pytest

import quillet

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SAMPLES = os.path.join(ROOT, "samples")
DATA_SUBDIR = os.path.join("Program files", "Kovado", "Kovado toolbar", "data")


def sample_text(name):
    """A sample as str: tea.txt and bicycle.html are UTF-8, water.htm GBK."""
    with open(os.path.join(SAMPLES, name), "rb") as f:
        data = f.read()
    return data.decode("gbk" if name == "water.htm" else "utf-8")


class Program:
    """The quillet program with its drive root on the package's data files."""

    def __init__(self, path, drive):
        self.path = path
        self.env = dict(os.environ, QUILLET_DRIVE_C=str(drive))

    def run(self, *args, input=None, check=True):
        return subprocess.run([self.path, *args], input=input, capture_output=True, env=self.env,
                              check=check, timeout=600)

    def summary(self, path, *options):
        """The program's JSON object for one file, without "file"."""
        out = self.run("summarize", "--format", "json", *options, path).stdout
        record = json.loads(out)
        del record["file"]
        return record

    def words(self, text):
        """`quillet segment` of a str (as UTF-8): (word, tag) pairs, all lines."""
        out = self.run("segment", "--encoding", "utf-8", input=text.encode("utf-8")).stdout.decode("utf-8")
        pairs = []
        for line in out.split("\n"):
            for item in line.rstrip("\r").split(" "):
                if item:
                    word, _, tag = item.rpartition("/")
                    pairs.append((word, tag))
        return pairs


@pytest.fixture(scope="session")
def program(tmp_path_factory):
    path = os.environ.get("QUILLET_PROGRAM") or os.path.join(ROOT, "build", "bin", "quillet")
    if not os.access(path, os.X_OK):
        pytest.skip(f"no quillet program at {path} (set QUILLET_PROGRAM)")
    drive = tmp_path_factory.mktemp("drive")
    data = drive / DATA_SUBDIR
    data.parent.mkdir(parents=True)
    data.symlink_to(quillet.DATA_DIR.rstrip(os.sep))
    return Program(path, drive)
