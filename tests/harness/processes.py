"""The processes under a pane's shell, read from /proc."""

import os


def parent_ids():
    """{pid: parent pid} of every process that can be seen."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        parents[int(entry)] = int(fields[1])
    return parents


def process_tree(root):
    """root and every process below it."""
    below = {}
    for pid, parent in parent_ids().items():
        below.setdefault(parent, []).append(pid)
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(below.get(pid, []))
    return tree


def kernel_state(pid, tid=None):
    """The kernel's one-letter state of a process (or of one of its threads): R running, S
    asleep, D in disk I/O, T stopped, t traced, Z ended and not yet waited for; None when gone."""
    path = "/proc/%d/stat" % pid if tid is None else "/proc/%d/task/%d/stat" % (pid, tid)
    try:
        with open(path) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def executable(pid):
    try:
        return os.path.realpath("/proc/%d/exe" % pid)
    except OSError:
        return None
