"""Batches of sources that can share a compile (QB_UNITY) although each keeps
file-local names of its own.

A source's file-local names are what it declares at the top level of an
unnamed namespace, what it declares at file scope with internal linkage
(static, const) or as a type, and the macros it defines. Two sources that keep one such name cannot be in one batch; a
source with a using-directive at file scope or in its unnamed namespace
(which is one for the whole batch) is compiled alone, since the directive
would reach the sources after it.

    python3 UnityGroups.py BATCH_SIZE SOURCE...

prints one line per batched source, "GROUP SOURCE"; a source not printed is
compiled alone.
"""

import re
import sys

UNNAMED_NAMESPACE = re.compile(r"^namespace\s*(\{\s*)?$")
USING_DIRECTIVE = re.compile(r"^using namespace\b")
MACRO = re.compile(r"^#\s*define\s+(\w+)")
# At file scope, what has internal linkage or is a definition of a type.
FILE_SCOPE_LOCAL = re.compile(r"^(?:static|constexpr|const|struct|class|enum|union|typedef|using\s+\w+\s*=)\b")
# A top-level declaration inside the unnamed namespace: a type, an alias, or
# a function or object named just before its parameters, initialiser,
# bounds or end.
DECLARATIONS = (
    re.compile(r"^(?:template\s*<.*>\s*)?(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)"),
    re.compile(r"^using\s+(\w+)\s*="),
    re.compile(r"^[\w:<>,\s*&]+?\b(\w+)\s*(?:\[[^\]]*\]\s*)*(?:\(|=|\{|;)"),
)


def declared_name(line):
    for pattern in DECLARATIONS:
        found = pattern.match(line)
        if found:
            return found.group(1)
    return None


def file_local_names(path):
    """The source's file-local names, or None when it must stay alone."""
    names = set()
    depth = 0
    in_unnamed = False
    with open(path, encoding="utf-8") as source:
        for raw in source:
            line = raw.split("//")[0].rstrip()
            if (depth == 0 or in_unnamed) and USING_DIRECTIVE.match(line.lstrip()):
                return None
            macro = MACRO.match(line)
            if macro:
                names.add(macro.group(1))
                continue
            if line.startswith("#"):
                continue
            if depth == 0:
                if UNNAMED_NAMESPACE.match(line):
                    in_unnamed = True
                elif FILE_SCOPE_LOCAL.match(line):
                    name = declared_name(re.sub(r"^(?:static|typedef)\s+", "", line))
                    if name:
                        names.add(name)
            elif depth == 1 and in_unnamed and line and not line[0].isspace() and line[0] not in "{}":
                name = declared_name(line)
                if name:
                    names.add(name)
            depth += line.count("{") - line.count("}")
            if depth == 0 and in_unnamed and "}" in line:
                in_unnamed = False
    return names


def main():
    batch_size = int(sys.argv[1])
    batches = []  # [names kept by the batch, its sources]
    for path in sorted(sys.argv[2:]):
        names = file_local_names(path)
        if names is None:
            continue
        batch = next((b for b in batches if len(b[1]) < batch_size and not (b[0] & names)), None)
        if batch is None:
            batch = [set(), []]
            batches.append(batch)
        batch[0] |= names
        batch[1].append(path)
    for number, (_, sources) in enumerate(batches):
        for path in sources:
            print(f"{number} {path}")


if __name__ == "__main__":
    main()
