"""Builds the quillet extension from the repository's C++ sources.

The analyzer (lexora/), the summarizer core (summarizer/), the stemmer, the
c:\\ mapping (platform/) and the command's encoding and document helpers
(tools/quillet/) are compiled into the one extension module, so the package
needs no library from a build tree; the data files (data/) go into the
package as package data. Environment:
  QUILLET_BUILD_JOBS  compile jobs (default 2)
  QUILLET_BUILD_DIR   where setuptools builds (default: build/ beside this file)
"""
import glob
import os
import shutil

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DATA_FILES = ["DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"]
HEADER_DIRS = ["include", "lexora", "summarizer", "stemmer", "platform", "tools/quillet", "python/src"]


def repo(*parts):
    return os.path.join(ROOT, *parts)


def sources():
    found = [f for f in glob.glob(repo("lexora", "*.cpp"))]
    found += glob.glob(repo("stemmer", "*.cpp"))
    found += glob.glob(repo("platform", "*.cpp"))
    for part in ("pipeline", "reading", "sentences", "words"):
        found += glob.glob(repo("summarizer", part, "*.cpp"))
    found += [repo("summarizer", "api", "summarizer.cpp"), repo("summarizer", "api", "summary.cpp")]
    found += [repo("tools", "quillet", f) for f in ("encoding.cpp", "gbk_tables.cpp", "document.cpp", "line_segmenter.cpp")]
    found += glob.glob(repo("python", "src", "*.cpp"))
    # setuptools takes paths relative to this folder only.
    return sorted(os.path.relpath(f, HERE) for f in found)


def headers():
    found = []
    for d in HEADER_DIRS:
        found += glob.glob(repo(d, "**", "*.h"), recursive=True)
    return sorted(os.path.relpath(f, HERE) for f in found)


# The newest of the headers and of this file (which holds the flags).
NEWEST_HEADER = max([os.stat(os.path.join(HERE, h)).st_mtime for h in headers()] + [os.stat(__file__).st_mtime])


def needs_recompile(obj, src):
    """An object is remade when its source, any header or this file is newer."""
    if not os.path.exists(obj):
        return True
    made = os.stat(obj).st_mtime
    return made < os.stat(src).st_mtime or made < NEWEST_HEADER


class BuildPyWithData(build_py):
    """Copies the data files into the package as quillet/data/."""

    def run(self):
        super().run()
        target = os.path.join(self.build_lib, "quillet", "data")
        os.makedirs(target, exist_ok=True)
        for name in DATA_FILES:
            shutil.copyfile(repo("data", name), os.path.join(target, name))


ParallelCompile("QUILLET_BUILD_JOBS", default=2, needs_recompile=needs_recompile).install()

extension = Pybind11Extension(
    "quillet._core",
    sources(),
    include_dirs=[ROOT, repo("include")],
    depends=headers() + ["setup.py"],
    cxx_std=20,
    define_macros=[
        ("NDEBUG", None),
        # drive_path.cpp's defaults; the package always names its data folder.
        ("QUILLET_DRIVE_C_RELATIVE", '"."'),
        ("QUILLET_DRIVE_C_BUILD", '"."'),
        ("QUILLET_DATA_SUBDIR", '"data"'),
    ],
    extra_compile_args=["-O3", "-g0", "-Wno-unused-parameter"],
    extra_link_args=["-Wl,--version-script=" + repo("python", "src", "module.map")],
)

options = {}
build_dir = os.environ.get("QUILLET_BUILD_DIR")
if build_dir:
    os.makedirs(build_dir, exist_ok=True)
    options = {"build": {"build_base": build_dir}, "egg_info": {"egg_base": build_dir}}

setup(packages=["quillet"], ext_modules=[extension], cmdclass={"build_py": BuildPyWithData}, options=options, zip_safe=False)
