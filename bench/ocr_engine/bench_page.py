#!/usr/bin/python3
"""Page-mode time of brisnel-ocr on an A4 page at 300 dpi against the
tesseract command on the same image (Japanese and English, one text block,
LSTM engine, 300 dpi), wall time and CPU time (user + system) of the child.

usage: bench_page.py ENGINE [RUNS]
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TESSDATA = "/usr/share/tesseract-ocr/5/tessdata"
HERE = os.path.dirname(os.path.abspath(__file__))


def timed(command, stdin_path, cwd, env):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    with open(stdin_path, "rb") as stdin:
        done = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              cwd=cwd, env=env)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if done.returncode != 0:
        sys.exit("%s ended with %d" % (command[0], done.returncode))
    return wall, cpu, done.stdout


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    engine = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 3
    tesseract = shutil.which("tesseract")
    if not tesseract:
        sys.exit("the tesseract command is not installed (Debian package tesseract-ocr)")
    work = tempfile.mkdtemp(prefix="brisnel-ocr-bench-")
    try:
        for name in ("jpn.traineddata", "eng.traineddata"):
            os.symlink(os.path.join(TESSDATA, name), os.path.join(work, name))
        request, png = os.path.join(work, "page.request"), os.path.join(work, "page.png")
        subprocess.run(["/usr/bin/python3", os.path.join(HERE, "render_page.py"), request, png], check=True)

        env = {k: v for k, v in os.environ.items() if k not in ("TESSDATA_PREFIX", "OMP_THREAD_LIMIT")}
        single = dict(env, OMP_THREAD_LIMIT="1")
        cases = [
            ("brisnel-ocr", [engine], request, env),
            ("tesseract", [tesseract, png, "stdout", "--tessdata-dir", TESSDATA, "-l", "jpn+eng", "--oem", "1",
                           "--psm", "6", "--dpi", "300"], os.devnull, env),
            ("tesseract, OMP_THREAD_LIMIT=1", [tesseract, png, "stdout", "--tessdata-dir", TESSDATA, "-l",
                                               "jpn+eng", "--oem", "1", "--psm", "6", "--dpi", "300"],
             os.devnull, single),
        ]
        results = {}
        for label, command, stdin_path, run_env in cases:
            walls, cpus = [], []
            for _ in range(runs):
                wall, cpu, out = timed(command, stdin_path, work, run_env)
                walls.append(wall)
                cpus.append(cpu)
            results[label] = (statistics.median(walls), statistics.median(cpus), len(out))

        print("A4 page 2480 x 3508, median of %d runs" % runs)
        print("%-32s %9s %9s %9s" % ("", "wall s", "CPU s", "out bytes"))
        for label, (wall, cpu, size) in results.items():
            print("%-32s %9.2f %9.2f %9d" % (label, wall, cpu, size))
        ours = results["brisnel-ocr"]
        for label in list(results)[1:]:
            wall, cpu, _ = results[label]
            print("brisnel-ocr / %-28s wall %.2f  CPU %.2f" % (label, ours[0] / wall, ours[1] / cpu))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
