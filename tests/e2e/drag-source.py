#!/usr/bin/python3
# Plays a file manager for the desktop tests: `drag-source.py URI-LIST X Y` shows a small GTK
# window at X, Y of the screen, a press on which starts dragging the URI list's bytes as they are
# (text/uri-list, as file managers drag files). It runs until it is stopped, since the program
# the drop lands on reads the dragged data from it.
import os
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

URI_LIST = "text/uri-list"
SIZE = 120

uris = os.fsencode(sys.argv[1])
window = Gtk.Window(title="drag source")
window.set_default_size(SIZE, SIZE)
window.move(int(sys.argv[2]), int(sys.argv[3]))
area = Gtk.EventBox()
window.add(area)
area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new(URI_LIST, 0, 0)],
                     Gdk.DragAction.COPY)
area.connect("drag-data-get", lambda _area, _context, data, _info, _time:
             data.set(Gdk.Atom.intern(URI_LIST, False), 8, uris))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
