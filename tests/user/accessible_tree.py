#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads and works a program's windows through AT-SPI, as a screen reader does.

  accessible_tree.py ready                     exit 0 once the AT-SPI bus and registry answer
  accessible_tree.py tree PID                  the showing windows of process PID, one node a line
  accessible_tree.py press PID WINDOW CONTROL  performs the first action of an enabled control
  accessible_tree.py listen                    prints "ready", then every event on the bus, one a line

A window is printed as "window<TAB>role<TAB>name", each node under it as
"node<TAB>depth<TAB>role<TAB>name". Only what is showing is printed, and the
way a screen reader presents it: panels, fillers and layered panes without a
name stand for nothing of their own, so their children take their place; a
control's own parts (a list's items, an editor's scroll bars) are left out.
WINDOW is a window's whole name or the start of it. Texts are printed with
backslash, tab and line breaks escaped.
"""

import sys
import warnings

warnings.filterwarnings("ignore")

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# Roles whose children are shown as part of the window; any other node is a
# control and ends the walk.
CONTAINERS = {"frame", "dialog", "filler", "panel", "layered pane", "page tab", "page tab list"}
# Containers that stand for nothing of their own when they have no name.
TRANSPARENT = {"filler", "panel", "layered pane"}


def escape(text):
    return (text or "").replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def children(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def application(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue
    return None


def print_nodes(node, depth):
    for child in children(node):
        if not showing(child):
            continue
        role = child.get_role_name()
        name = child.get_name()
        if role in TRANSPARENT and not name:
            print_nodes(child, depth)
            continue
        print("node\t%d\t%s\t%s" % (depth, role, escape(name)))
        if role in CONTAINERS:
            print_nodes(child, depth + 1)


def windows(pid):
    app = application(pid)
    return [] if app is None else [window for window in children(app) if showing(window)]


def find_window(pid, title):
    for window in windows(pid):
        if (window.get_name() or "").startswith(title):
            return window
    return None


def find_control(node, name):
    for child in children(node):
        if child.get_name() == name and child.get_action_iface() is not None:
            return child
        found = find_control(child, name)
        if found is not None:
            return found
    return None


def command_ready():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    owned = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                              Gio.DBusCallFlags.NONE, 2000, None)
    if not owned.unpack()[0]:
        return 1
    Atspi.get_desktop(0).get_child_count()
    return 0


def command_tree(pid):
    for window in windows(pid):
        print("window\t%s\t%s" % (window.get_role_name(), escape(window.get_name())))
        print_nodes(window, 1)
    return 0


def command_press(pid, title, name):
    window = find_window(pid, title)
    control = find_control(window, name) if window is not None else None
    if control is None:
        print("no control %r in a window %r" % (name, title))
        return 1
    if not control.get_state_set().contains(Atspi.StateType.ENABLED):
        print("control %r in a window %r is not enabled" % (name, title))
        return 1
    control.get_action_iface().do_action(0)
    return 0


def top_window(node):
    while node is not None and node.get_role_name() not in ("frame", "dialog", "application"):
        node = node.get_parent()
    return "" if node is None else node.get_name()


def describe(node):
    if not isinstance(node, Atspi.Accessible):
        return "\t"
    return "%s\t%s" % (node.get_role_name(), escape(node.get_name()))


def command_listen():
    def report(event):
        try:
            print("event\t%s\t%s\t%s\t%s" % (event.type, describe(event.source), describe(event.any_data),
                                            escape(top_window(event.source))), flush=True)
        except GLib.Error:
            pass

    listener = Atspi.EventListener.new(report)
    for event_type in ("object:children-changed", "object:state-changed:showing", "focus:"):
        listener.register(event_type)
    print("ready", flush=True)
    Atspi.event_main()
    return 0


def main(arguments):
    if arguments[:1] == ["ready"]:
        return command_ready()
    if len(arguments) == 2 and arguments[0] == "tree":
        return command_tree(int(arguments[1]))
    if len(arguments) == 4 and arguments[0] == "press":
        return command_press(int(arguments[1]), arguments[2], arguments[3])
    if arguments == ["listen"]:
        return command_listen()
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
