#!/usr/bin/python3
"""The map thumbnails as the desktops' own thumbnail services make them.

  thumbnail-services.py tumbler|gnome THUMBNAILER_DIR DESKTOP_DIR MAP...

DESKTOP_DIR holds gravlok-viewer.thumbnailer and gravlok-viewer.xml, or is an installed share
directory (/usr/share) with them in thumbnailers/ and mime/packages/.

Runs on a private session bus (under dbus-run-session) with a private data, cache, home and
temporary directory: the data directory has our thumbnailer entry and map type, the program's
directory comes first on the search path. "tumbler" starts Thunar's service tumblerd and asks it
through org.freedesktop.thumbnails.Thumbnailer1; "gnome" asks GNOME's thumbnail factory. Each
map must get its 128-pixel thumbnail in the cache, and the temporary directory must be left as
empty as it was. Prints what is wrong and exits non-zero; exits 77 (a skip) with the reason
where the machine cannot run the service at all.
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

# GLib reads the temporary directory once, so it is imported only after the private
# environment is set (see main).
gi = None

MIME_TYPE = "application/x-gravlok-map"
TUMBLERD = "/usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd"
SERVICE = "org.freedesktop.thumbnails.Thumbnailer1"
PATH = "/org/freedesktop/thumbnails/Thumbnailer1"
WAIT_S = 60
SKIPPED = 77


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def skip_unless_sandbox_works():
    """GNOME's factory runs each thumbnailer in bwrap's sandbox, which cannot be made in every
    root (one entered with chroot, where / is no mount point; no user namespaces): there GNOME's
    own thumbnails fail too, so the test has nothing to check."""
    try:
        sandbox = subprocess.run(["bwrap", "--ro-bind", "/", "/", "true"], capture_output=True,
                                 text=True, timeout=WAIT_S, check=False)
    except FileNotFoundError:
        fail("bwrap is not installed")
    if sandbox.returncode != 0:
        print("SKIP: GNOME's thumbnail factory runs thumbnailers in bwrap, which cannot make its"
              f" sandbox here: {sandbox.stderr.strip()}")
        sys.exit(SKIPPED)


def uri_of(path):
    return "file://" + urllib.parse.quote(os.path.abspath(path), safe="/!$&'()*+,:=@")


def private_desktop(root, thumbnailer_dir, desktop_dir):
    """The directories and environment of a desktop that knows only our map type."""
    data = os.path.join(root, "data")
    os.makedirs(os.path.join(data, "thumbnailers"))
    os.makedirs(os.path.join(data, "mime", "packages"))
    def find(name, installed_under):
        here = os.path.join(desktop_dir, name)
        return here if os.path.exists(here) else os.path.join(desktop_dir, installed_under, name)
    shutil.copy(find("gravlok-viewer.thumbnailer", "thumbnailers"),
                os.path.join(data, "thumbnailers"))
    shutil.copy(find("gravlok-viewer.xml", os.path.join("mime", "packages")),
                os.path.join(data, "mime", "packages"))
    subprocess.run(["update-mime-database", os.path.join(data, "mime")], check=True)
    environment = {
        "XDG_DATA_DIRS": data + ":/usr/local/share:/usr/share",
        "XDG_CACHE_HOME": os.path.join(root, "cache"),
        "HOME": os.path.join(root, "home"),
        "TMPDIR": os.path.join(root, "tmp"),
        "PATH": thumbnailer_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
    }
    for name in ("cache", "home", "tmp"):
        os.makedirs(os.path.join(root, name))
    os.environ.update(environment)
    return environment


def thumbnail_path(uri):
    name = hashlib.md5(uri.encode()).hexdigest() + ".png"
    return os.path.join(os.environ["XDG_CACHE_HOME"], "thumbnails", "normal", name)


def check_thumbnail(map_path):
    uri = uri_of(map_path)
    path = thumbnail_path(uri)
    if not os.path.exists(path):
        fail(f"{map_path}: no thumbnail at {path}")
    from gi.repository import GdkPixbuf
    picture = GdkPixbuf.Pixbuf.new_from_file(path)
    if (picture.get_width(), picture.get_height()) != (128, 90):
        fail(f"{map_path}: the thumbnail is {picture.get_width()} x {picture.get_height()}")
    if picture.get_option("tEXt::Thumb::URI") != uri:
        fail(f"{map_path}: the thumbnail names {picture.get_option('tEXt::Thumb::URI')}")


def ask_tumbler(maps):
    from gi.repository import Gio, GLib
    service = subprocess.Popen([TUMBLERD], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        deadline = time.monotonic() + WAIT_S
        while not bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "NameHasOwner",
                                GLib.Variant("(s)", (SERVICE,)), None, 0, -1, None)[0]:
            if time.monotonic() > deadline or service.poll() is not None:
                fail("tumblerd did not take its name on the bus")
            time.sleep(0.05)
        loop = GLib.MainLoop()
        outcome = {}

        def on_signal(_connection, _sender, _path, _interface, signal, parameters):
            if signal in ("Finished", "Error", "Ready"):
                outcome.setdefault(signal, []).append(parameters.unpack())
            if signal == "Finished":
                loop.quit()

        bus.signal_subscribe(SERVICE, SERVICE, None, PATH, None, 0, on_signal)
        uris = [uri_of(path) for path in maps]
        bus.call_sync(SERVICE, PATH, SERVICE, "Queue",
                      GLib.Variant("(asasssu)", (uris, [MIME_TYPE] * len(uris), "normal",
                                                 "default", 0)),
                      None, 0, -1, None)
        GLib.timeout_add_seconds(WAIT_S, loop.quit)
        loop.run()
        if "Finished" not in outcome:
            fail("tumblerd did not finish")
        if "Error" in outcome:
            fail(f"tumblerd reported errors: {outcome['Error']}")
    finally:
        service.terminate()
        service.wait()


def ask_gnome(maps):
    skip_unless_sandbox_works()
    gi.require_version("GnomeDesktop", "3.0")
    from gi.repository import GnomeDesktop
    factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.NORMAL)
    for path in maps:
        uri = uri_of(path)
        mtime = int(os.stat(path).st_mtime)
        if not factory.can_thumbnail(uri, MIME_TYPE, mtime):
            fail(f"{path}: GNOME finds no thumbnailer for the map type")
        picture = factory.generate_thumbnail(uri, MIME_TYPE)
        if picture is None:
            fail(f"{path}: GNOME's thumbnailer made nothing")
        factory.save_thumbnail(picture, uri, mtime)


def main():
    service, thumbnailer_dir, desktop_dir, *maps = sys.argv[1:]
    maps = [os.path.abspath(path) for path in maps]
    with tempfile.TemporaryDirectory() as root:
        private_desktop(root, os.path.abspath(thumbnailer_dir), os.path.abspath(desktop_dir))
        global gi
        import gi
        gi.require_version("GdkPixbuf", "2.0")
        {"tumbler": ask_tumbler, "gnome": ask_gnome}[service](maps)
        for path in maps:
            check_thumbnail(path)
        from gi.repository import GLib
        if GLib.get_tmp_dir() != os.environ["TMPDIR"]:
            fail(f"the services use {GLib.get_tmp_dir()}, not the private temporary directory")
        left = os.listdir(os.environ["TMPDIR"])
        if left:
            fail(f"left in the temporary directory: {left}")
    print(f"{service}: {len(maps)} thumbnails")


if __name__ == "__main__":
    main()
