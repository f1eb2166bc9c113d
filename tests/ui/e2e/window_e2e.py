#!/usr/bin/python3
"""Drives the running Spoolex window through the accessibility bus, as a screen reader would.

Finds the main window by its title, reads the job grid's status cells, the error button's
caption, opens the error panel with the button's action and checks the panel's text. Then sets
up a department on the page "Formular-Einstellungen": "Neu" and the name dialog, the printer for
barcode labels (list opened by its action, entry clicked with the real mouse, as a list entry has
no other way in), the form typed into its field, the designer opened on it with "Designer..." (its
controls and the sample article seen, closed again), "Speichern";
and on the page "Allgemeine Einstellungen" a polling interval of 2 seconds with "Übernehmen".
Exit code 0 when everything was seen; 1 with a message otherwise.

Arguments: the department name, the printer and the form to pick.
"""
import subprocess
import sys
import time

import pyatspi

WINDOW_TITLE = "Druckservice für FastReport"
TIMEOUT = 30.0


def walk(node, depth=0, limit=40):
    """Every accessible below node (depth first); broken nodes are skipped."""
    if node is None or depth > limit:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, limit)


def find(root, role, name=None, contains=None):
    for node in walk(root):
        try:
            if node.getRoleName() != role:
                continue
            if name is not None and node.name != name:
                continue
            if contains is not None and contains not in (node.name or "") + text_of(node):
                continue
            return node
        except Exception:
            continue
    return None


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, -1)
    except Exception:
        return ""


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def wait_for(what, probe):
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.3)
    print("not found: " + what, file=sys.stderr)
    sys.exit(1)


def main_window():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in walk(desktop, limit=1):
        if app is desktop:
            continue
        for node in walk(app, limit=2):
            try:
                if node.getRoleName() == "frame" and node.name == WINDOW_TITLE:
                    return node
            except Exception:
                continue
    return None


def main():
    window = wait_for("main window '%s'" % WINDOW_TITLE, main_window)
    grid = wait_for("job grid", lambda: find(window, "table", "Druck-Jobs"))
    printed = wait_for("a cell 'Gedruckt'", lambda: find(grid, "table cell", "Gedruckt"))
    failed = wait_for("a cell 'Fehler'", lambda: find(grid, "table cell", "Fehler"))
    note = wait_for("the failed job's note", lambda: find(grid, "table cell", "Drucker ausgeschaltet"))
    print("grid: %s, %s, note %r" % (printed.name, failed.name, note.name))

    button = wait_for("error button '1 Fehler!'", lambda: find(window, "push button", "1 Fehler!"))
    panel = find(window, "panel", "Fehler sind aufgetreten!") or find(window, "frame", "Fehler sind aufgetreten!")
    if panel is not None and showing(panel):
        print("error panel showing before the click", file=sys.stderr)
        return 1
    action = button.queryAction()
    action.doAction(0)

    def panel_shown():
        for node in walk(window):
            try:
                if node.name == "Fehler sind aufgetreten!" and showing(node):
                    return node
            except Exception:
                continue
        return None

    panel = wait_for("error panel shown", panel_shown)
    body = wait_for("error panel text",
                    lambda: find(panel, "label", contains="Es sind Fehler aufgetreten!"))
    close = find(panel, "push button", "Fehlerhinweis schließen")
    if close is None:
        print("the panel's close button has no name", file=sys.stderr)
        return 1
    print("error panel: %s" % (body.name or text_of(body))[:60].replace("\n", " "))

    # The page buttons switch pages when a screen reader presses them.
    def page_shown(name):
        def probe():
            for node in walk(window):
                try:
                    if node.getRoleName() == "filler" and node.name == name and showing(node):
                        return node
                except Exception:
                    continue
            return None
        return probe

    for button_name, page in (("Allgemeine Einstellungen", "Allgemeine Einstellungen"),
                              ("Übersicht", "Druck-Jobs Übersicht")):
        button = wait_for("page button '%s'" % button_name,
                          lambda: find(window, "check box", button_name) or find(window, "toggle button", button_name))
        button.queryAction().doAction(0)
        wait_for("page '%s' in front" % page, page_shown(page))
    print("pages switched")
    return settings(window, *sys.argv[1:4])


def press(node):
    node.queryAction().doAction(0)


def click_on(node, at_right=False):
    """A real mouse click on the control (xdotool on the virtual screen): in its middle, or on
    its right end where a drop-down list has its arrow."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x = extents.x + (extents.width - 8 if at_right else extents.width // 2)
    y = extents.y + extents.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def showing_node(root, role, name):
    def probe():
        for node in walk(root):
            try:
                if node.getRoleName() == role and node.name == name and showing(node):
                    return node
            except Exception:
                continue
        return None
    return probe


def pick(app, window, combo_name, entry):
    """Opens the drop-down list with its accessible action and clicks the entry with the mouse;
    whether it was taken shows in what is stored when the page is saved."""
    combo = wait_for("list '%s'" % combo_name, showing_node(window, "combo box", combo_name))
    action = combo.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("showMenu") if "showMenu" in names else 0)
    popup = wait_for("open list of '%s'" % combo_name,
                     lambda: next((n for n in walk(combo, limit=1) if n.getRoleName() == "list" and showing(n)), None))
    item = wait_for("entry '%s' of '%s'" % (entry, combo_name), showing_node(popup, "list item", entry))
    click_on(item)
    time.sleep(0.3)


def type_into(window, combo_name, text):
    """Types the text into an editable drop-down list."""
    combo = wait_for("list '%s'" % combo_name, showing_node(window, "combo box", combo_name))
    field = wait_for("text field of '%s'" % combo_name, lambda: find(combo, "text"))
    field.queryEditableText().setTextContents(text)


def settings(window, department, printer, form):
    app = window.getApplication()
    page_button = wait_for("page button 'Formular-Einstellungen'",
                           lambda: find(window, "check box", "Formular-Einstellungen")
                           or find(window, "toggle button", "Formular-Einstellungen"))
    press(page_button)
    page = wait_for("page 'Formular-Einstellungen' in front", showing_node(window, "filler", "Formular-Einstellungen"))

    press(wait_for("button 'Neu'", lambda: find(page, "push button", "Neu")))
    dialog = wait_for("name dialog", showing_node(app, "dialog", "Abteilungsname:"))
    field = wait_for("name field", lambda: find(dialog, "text"))
    field.queryEditableText().setTextContents(department)
    press(wait_for("button 'OK'", lambda: find(dialog, "push button", "OK")))
    wait_for("department '%s' listed" % department, showing_node(page, "table cell", department))
    print("department created: %s" % department)

    pick(app, window, "Etikett (Barcode): Drucker", printer)
    type_into(window, "Etikett (Barcode): Formular", form)
    print("printer and form chosen: %s, %s" % (printer, form))
    designer(app, window, form)
    press(wait_for("button 'Speichern'", lambda: find(page, "push button", "Speichern")))
    wait_for("overview in front after saving", showing_node(window, "filler", "Druck-Jobs Übersicht"))
    print("saved")

    press(wait_for("page button 'Allgemeine Einstellungen'",
                   lambda: find(window, "check box", "Allgemeine Einstellungen")
                   or find(window, "toggle button", "Allgemeine Einstellungen")))
    general = wait_for("general page", showing_node(window, "filler", "Allgemeine Einstellungen"))
    interval = wait_for("interval field", lambda: find(general, "spin button"))
    interval.queryValue().currentValue = 2
    press(wait_for("button 'Übernehmen'", lambda: find(general, "push button", "Übernehmen")))
    print("interval 2 seconds applied")
    return 0


def find_named(root, name):
    """The first showing accessible below root with this name, whatever its role."""
    for node in walk(root):
        try:
            if node.name == name and showing(node):
                return node
        except Exception:
            continue
    return None


def designer(app, window, form):
    """"Designer..." of the barcode labels opens the designer on the form with the sample article
    of the smallest inventory number; it closes unchanged without a question."""
    press(wait_for("button 'Etikett (Barcode): Designer...'",
                   lambda: find(window, "push button", "Etikett (Barcode): Designer...")))
    title = "Vorlagen-Designer"
    frame = wait_for("designer window '%s'" % title, showing_node(app, "frame", title))
    wait_for("design surface", lambda: find_named(frame, "Entwurfsfläche"))
    wait_for("properties", lambda: find_named(frame, "Eigenschaften"))
    wait_for("preview", lambda: find_named(frame, "Vorschau mit Beispieldaten"))
    fields = wait_for("field tree", lambda: find_named(frame, "Datenfelder mit Beispielwerten"))
    wait_for("sample inventory number INV-1", lambda: find_named(fields, "INV-1"))
    for tool in ("Text", "Barcode", "QR-Code", "DataMatrix", "Linie", "Rechteck", "Speichern", "Drucken"):
        wait_for("tool button '%s'" % tool, lambda: find(frame, "push button", tool))
    print("designer open with the sample article")
    close = find(frame, "menu item", "Schließen")
    if close is not None:
        press(close)
    else:
        frame.queryComponent().grabFocus()
        subprocess.run(["xdotool", "key", "ctrl+w"], check=False)
    wait_for("designer closed", lambda: showing_node(app, "frame", title)() is None)
    print("designer closed")


if __name__ == "__main__":
    sys.exit(main())
