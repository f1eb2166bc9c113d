#!/usr/bin/python3
"""Presses a push button of the Spoolex window through the accessibility bus.

Usage: atspi-press.py "<accessible name>"   (e.g. "Formular-Einstellungen")
Waits up to 20 s for the window and the button. Exit code 0 when pressed.
"""
import sys
import time

import pyatspi

TITLE = "Druckservice für FastReport"


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            yield from walk(node.getChildAtIndex(i), depth + 1)
        except Exception:
            continue


def find_button(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for node in walk(desktop):
        try:
            if node.getRoleName() == "frame" and node.name == TITLE:
                for child in walk(node):
                    if child.getRoleName() in ("push button", "toggle button", "check box") and child.name == name:
                        return child
        except Exception:
            continue
    return None


def main():
    name = sys.argv[1]
    deadline = time.time() + 20
    while time.time() < deadline:
        button = find_button(name)
        if button is not None:
            button.queryAction().doAction(0)
            return 0
        time.sleep(0.3)
    print("button not found: " + name, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
