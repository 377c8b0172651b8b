"""Checks the include lines of the project's libraries against the library order.

Usage: check-layers [ROOT]     (ROOT: the source tree, by default this repository)

The libraries are the folders of ZUN_LIBRARY_FOLDERS in ROOT/CMakeLists.txt, lowest first.
A source file (.h, .cpp) belongs to the library whose folder is the longest prefix of its path
(an unlisted sub-folder, such as fiscal/dfe/services, belongs to its listed parent); tests/,
bench/, apps/, tools/ and db/ are not libraries and are not checked.

Rule 1: a file includes only headers of its own library or of libraries listed before it.
        A quoted include is looked up beside the file first, then at ROOT; one found in neither
        (a generated header of the build folder) is left alone.
Rule 2: fiscal/ uses Qt Core only: no Qt Widgets, Qt Sql, Qt Gui or Qt PrintSupport, except
        fiscal/dfe/ui (Widgets) and fiscal/nfe/danfe (Gui and PrintSupport, not Widgets);
        platform/print, the shared page model, uses no Qt Widgets and no Qt Sql.
        A Qt header counts as every module it pulls in: <QPrintDialog> is Qt PrintSupport
        and Qt Widgets.

Each fault is printed as "file:line: #include ... (why)"; the exit status is 1 when there is
any, 2 when the library order or the Qt headers cannot be read.
"""
import os
import re
import subprocess
import sys

NOT_LIBRARIES = ("tests", "bench", "apps", "tools", "db")
SOURCE_SUFFIXES = (".h", ".cpp")

# Qt modules a folder may not use; the longest listed folder decides.
QT_FORBIDDEN = {
    "fiscal": {"Widgets", "Sql", "Gui", "PrintSupport"},
    "fiscal/dfe/ui": {"Sql"},
    "fiscal/nfe/danfe": {"Widgets", "Sql"},
    "platform/print": {"Widgets", "Sql"},
}
# Modules whose headers include nothing but their own and Qt Core's: not scanned further.
QT_LEAF_MODULES = ("Core",)

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# A module's global, configuration and export headers: other modules include them for their
# macros only (QtPrintSupport's global header includes QtWidgets' one), so reaching one of
# them does not bring in that module's classes.
QT_GLOBAL_HEADER_RE = re.compile(r"^qt\w*(global|-config|exports|version)\.h$")


class Falha(Exception):
    pass


def longest_prefix(path, folders):
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def strip_cmake_comments(text):
    lines = []
    for line in text.splitlines():
        out, quoted = [], False
        for ch in line:
            if ch == '"':
                quoted = not quoted
            elif ch == "#" and not quoted:
                break
            out.append(ch)
        lines.append("".join(out))
    return "\n".join(lines)


def library_order(root):
    path = os.path.join(root, "CMakeLists.txt")
    try:
        with open(path, encoding="utf-8") as f:
            text = strip_cmake_comments(f.read())
    except OSError as e:
        raise Falha(f"não consigo ler {path}: {e.strerror}")
    m = re.search(r"\bset\s*\(\s*ZUN_LIBRARY_FOLDERS\b([^)]*)\)", text, re.IGNORECASE)
    if not m:
        raise Falha(f"{path} não tem o bloco set(ZUN_LIBRARY_FOLDERS ...)")
    folders = []
    for token in m.group(1).split():
        token = token.strip('"').strip("/")
        if "$" in token:
            raise Falha(f"ZUN_LIBRARY_FOLDERS deve listar pastas, não variáveis: {token}")
        if token and token not in folders:
            folders.append(token)
    if not folders:
        raise Falha(f"ZUN_LIBRARY_FOLDERS está vazio em {path}")
    return folders


def qt_headers_dir():
    for qmake in ("qmake6", "qmake"):
        try:
            out = subprocess.run([qmake, "-query", "QT_INSTALL_HEADERS"], capture_output=True,
                                 text=True, timeout=30).stdout.strip()
        except (OSError, subprocess.SubprocessError):
            continue
        if out and os.path.isdir(os.path.join(out, "QtCore")):
            return out
    for d in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/qt6"):
        if os.path.isdir(os.path.join(d, "QtCore")):
            return d
    raise Falha("cabeçalhos do Qt 6 não encontrados (qmake6 -query QT_INSTALL_HEADERS); "
                "rode scripts/setup")


class QtHeaders:
    """Which Qt modules a header name brings in, read from the installed Qt include folders."""

    def __init__(self, base):
        self.base = base
        # Bare names (<QWidget>, <qwidget.h>) to their module; a name present in more than one
        # module (QtWidgets keeps forwarding copies of a few QtGui headers) goes to the lowest.
        self.bare = {}
        modules = [d[2:] for d in sorted(os.listdir(base))
                   if d.startswith("Qt") and os.path.isdir(os.path.join(base, d))]
        rank = {"Core": 0, "Gui": 1, "Widgets": 3}
        for module in sorted(modules, key=lambda m: rank.get(m, 2)):
            for name in os.listdir(os.path.join(base, "Qt" + module)):
                if os.path.isfile(os.path.join(base, "Qt" + module, name)):
                    self.bare.setdefault(name, module)
        self.pulled = {}

    def locate(self, name):
        """(module, path) of an included name, or None when it is not a Qt header."""
        first, _, rest = name.partition("/")
        if first.startswith("Qt") and os.path.isdir(os.path.join(self.base, first)):
            module = first[2:]
            path = os.path.join(self.base, first, rest) if rest else None
            return module, path if path and os.path.isfile(path) else None
        if "/" not in name and name in self.bare:
            module = self.bare[name]
            return module, os.path.join(self.base, "Qt" + module, name)
        return None

    def modules(self, name):
        """Set of Qt modules that including `name` brings in (empty when it is not Qt's)."""
        found = self.locate(name)
        if found is None:
            return set()
        module, path = found
        return {module} | self._pulled_by(path, module)

    def _pulled_by(self, path, module):
        if path is None or module in QT_LEAF_MODULES:
            return set()
        if path in self.pulled:
            return self.pulled[path]
        self.pulled[path] = set()  # guards against include cycles
        result = set()
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except OSError:
            lines = []
        for line in lines:
            m = INCLUDE_RE.match(line)
            if not m:
                continue
            inc = m.group(2)
            if m.group(1) == '"' and "/" not in inc:
                inc = f"Qt{module}/{inc}"
            found = self.locate(inc)
            if found and not QT_GLOBAL_HEADER_RE.match(os.path.basename(found[1] or "")):
                result.add(found[0])
                result |= self._pulled_by(found[1], found[0])
        self.pulled[path] = result
        return result


def includes(path):
    """(line number, delimiter, name) of each include line outside block comments."""
    result = []
    in_comment = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            code = ""
            rest = line
            while rest:
                if in_comment:
                    end = rest.find("*/")
                    if end < 0:
                        rest = ""
                    else:
                        in_comment, rest = False, rest[end + 2:]
                else:
                    start = rest.find("/*")
                    line_comment = rest.find("//")
                    if start < 0 or (0 <= line_comment < start):
                        code += rest
                        rest = ""
                    else:
                        code += rest[:start] + " "
                        in_comment, rest = True, rest[start + 2:]
            m = INCLUDE_RE.match(code)
            if m:
                result.append((number, m.group(1), m.group(2)))
    return result


def source_files(root, folders):
    seen = set()
    for folder in folders:
        top = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(".")
                                 and f"{rel_dir}/{d}".split("/")[0] not in NOT_LIBRARIES)
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    rel = f"{rel_dir}/{name}"
                    if rel not in seen:
                        seen.add(rel)
                        yield rel


def resolve(root, rel_file, name, quoted):
    """Root-relative path of a project header, or None when it is not in the tree."""
    root_abs = os.path.abspath(root)
    for base in ((os.path.dirname(rel_file), "") if quoted else ("",)):
        candidate = os.path.normpath(os.path.join(root_abs, base, name))
        if candidate.startswith(root_abs + os.sep) and os.path.isfile(candidate):
            return os.path.relpath(candidate, root_abs).replace(os.sep, "/")
    return None


def check(root):
    folders = library_order(root)
    order = {folder: i for i, folder in enumerate(folders)}
    qt = QtHeaders(qt_headers_dir())
    faults = []
    files = 0
    for rel in source_files(root, folders):
        library = longest_prefix(rel, folders)
        if library is None:
            continue
        files += 1
        forbidden_key = longest_prefix(rel, QT_FORBIDDEN)
        forbidden = QT_FORBIDDEN[forbidden_key] if forbidden_key else set()
        for line, delim, name in includes(os.path.join(root, rel)):
            shown = "#include " + (f"<{name}>" if delim == "<" else f'"{name}"')
            target = resolve(root, rel, name, delim == '"') if delim == '"' or "/" in name else None
            if delim == "<" and target and longest_prefix(target, folders) is None:
                target = None  # a system header whose path happens to exist under ROOT
            if target:
                other = longest_prefix(target, folders)
                if other is None:
                    faults.append((rel, line, shown, f"a biblioteca {library} não pode incluir "
                                   f"{target}, que não é de biblioteca"))
                elif order[other] > order[library]:
                    faults.append((rel, line, shown, f"a biblioteca {library} não pode incluir "
                                   f"a biblioteca {other}, listada depois dela"))
                continue
            if forbidden:
                pulled = qt.modules(name)
                bad = sorted(pulled & forbidden)
                if bad:
                    own = qt.locate(name)[0]
                    if own in bad:  # a Widgets header pulls in Gui too: name the module itself
                        bad, via = [own], ""
                    else:
                        via = f", que {name} do Qt {own} inclui"
                    what = " nem ".join(f"Qt {m}" for m in bad)
                    faults.append((rel, line, shown, f"a biblioteca {library} não pode incluir "
                                   f"{what}{via}"))
    return folders, files, faults


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1] in ("-h", "--help")):
        print(__doc__.strip())
        return 0 if len(argv) == 2 else 2
    root = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    root = os.path.abspath(root)
    try:
        folders, files, faults = check(root)
    except Falha as e:
        print(f"check-layers: {e}", file=sys.stderr)
        return 2
    for rel, line, shown, why in faults:
        print(f"{rel}:{line}: {shown} ({why})")
    if faults:
        n, nfiles = len(faults), len({f[0] for f in faults})
        print(f"check-layers: {n} {'inclusão proibida' if n == 1 else 'inclusões proibidas'} em "
              f"{nfiles} {'arquivo' if nfiles == 1 else 'arquivos'}: cada biblioteca inclui só as "
              f"listadas antes dela em ZUN_LIBRARY_FOLDERS (CMakeLists.txt), e fiscal/ usa só o "
              f"Qt Core (fiscal/dfe/ui também o Widgets; fiscal/nfe/danfe o Gui e o PrintSupport)",
              file=sys.stderr)
        return 1
    print(f"check-layers: {files} arquivos de {len(folders)} bibliotecas incluem só bibliotecas "
          f"anteriores a eles")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
