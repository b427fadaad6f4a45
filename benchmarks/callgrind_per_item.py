#!/usr/bin/env python3
"""Instructions per item in a callgrind profile of kivo_benchmark.

The benchmark switches collection on only around its submission path, so the
profile holds exactly that path. Usage:

    callgrind_per_item.py callgrind.out.<pid> ITEMS

ITEMS is N x measured frames. The engine's count is the program's own
instructions (the engine is linked in statically) plus the C and C++ runtime
functions the program calls directly (memcpy, sin, ...). Runtime work done on
behalf of the GL driver, and the driver itself, are listed but not counted.

With --whole-frame the profile holds whole frames (update, draws, buffer
swap); run with LP_NUM_THREADS=0 so that the software rasteriser works on the
calling thread, and "all objects" is then the whole process per item, engine
and driver together.
"""
import re
import sys
from collections import defaultdict

PROGRAM = re.compile(r"kivo_benchmark")
RUNTIME = re.compile(r"libc\.so|libstdc\+\+|libm\.so|libgcc_s")
NAME = re.compile(r"c?ob=\((\d+)\)(?: (.*))?")
FUNCTION = re.compile(r"c?fn=\((\d+)\)(?: (.*))?")
# The C library's allocator: the driver allocates and frees per frame, and how
# much searching that takes depends on the heap's history, which differs from
# run to run (by up to 5 % of the whole process). The figure without it is the
# one that repeats.
ALLOCATOR = re.compile(r"^(_int_)?(malloc|free|realloc|calloc|memalign)\b|^cfree|unlink_chunk|"
                       r"malloc_consolidate|sysmalloc|systrim|tcache|^_int_memalign")
LIBC = re.compile(r"libc\.so")
# The program's entry is called from the runtime's start-up code, whose
# inclusive cost is the whole run.
START_UP = re.compile(r"__libc_start_main|__libc_start_call_main")


def analyse(path):
    names = {}
    functions = {}
    called_function = ""
    self_cost = defaultdict(int)
    allocator = 0
    current_function = ""
    runtime_from_program = 0
    current = "?"
    callee = None
    in_call = False
    with open(path, encoding="utf-8", errors="replace") as profile:
        for line in profile:
            line = line.rstrip("\n")
            if line.startswith("ob=") or line.startswith("cob="):
                match = NAME.match(line)
                if match and match.group(2):
                    names[match.group(1)] = match.group(2)
                name = names.get(match.group(1), "?") if match else "?"
                if line.startswith("ob="):
                    current = name
                    callee = None
                else:
                    callee = name
            elif line.startswith("fn=") or line.startswith("cfn="):
                match = FUNCTION.match(line)
                if match and match.group(2):
                    functions[match.group(1)] = match.group(2)
                if line.startswith("fn="):
                    callee = None
                    current_function = functions.get(match.group(1), "") if match else ""
                else:
                    called_function = functions.get(match.group(1), "") if match else ""
            elif line.startswith("calls="):
                in_call = True
            elif line and (line[0].isdigit() or line[0] in "+-*"):
                fields = line.split()
                if len(fields) < 2:
                    continue
                cost = int(fields[1])
                if in_call:
                    # Inclusive cost of a call: counted only for program -> runtime.
                    target = callee if callee is not None else current
                    if (PROGRAM.search(current) and RUNTIME.search(target)
                            and not START_UP.search(called_function)):
                        runtime_from_program += cost
                    in_call = False
                    callee = None
                else:
                    self_cost[current] += cost
                    if LIBC.search(current) and ALLOCATOR.search(current_function):
                        allocator += cost
    return self_cost, runtime_from_program, allocator


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    items = int(sys.argv[2])
    self_cost, runtime_from_program, allocator = analyse(sys.argv[1])
    total = sum(self_cost.values())
    program = 0
    for name, ir in sorted(self_cost.items(), key=lambda kv: -kv[1]):
        program += ir if PROGRAM.search(name) else 0
        print(f"{ir:>15,d} {ir / items:10.1f}/item  {name}")
    print(f"\nall objects:                      {total / items:8.1f} instructions per item")
    print(f"all but the C allocator:          {(total - allocator) / items:8.1f}")
    print(f"program (engine) itself:          {program / items:8.1f}")
    print(f"runtime called by the program:    {runtime_from_program / items:8.1f}")
    print(f"engine total:                     {(program + runtime_from_program) / items:8.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
